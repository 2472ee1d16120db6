// The binary code tree of the T.4 codes: one node per bit, a leaf where a code ends. Built
// from an MhCodeTable, it decodes one code at any bit position by walking one node per bit.
// It is the plain definition of decoding a code, which the tests hold the programs' code
// lookup (ccitt/mh_lookup.h) to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "ccitt/t4_tables.h"
#include "shell/status.h"

namespace testing_support {

enum class NodeKind : std::int16_t { empty = 0, leaf = 1, internal = 2 };

struct CodeTreeNode {
  NodeKind kind = NodeKind::empty;
  std::unique_ptr<CodeTreeNode> one;   // child for bit 1, set when internal
  std::unique_ptr<CodeTreeNode> zero;  // child for bit 0, set when internal
  std::int16_t value = 0;              // of a leaf: the code's value
};

// Gives an empty node two empty children and makes it internal. 0 or ERR_NO_MEMORY.
[[nodiscard]] shell::Status code_tree_split(CodeTreeNode& node);

// Inserts the code `bits` ('0'/'1', first bit first) with its value below `node`.
// 0; ERR_CODE_CONFLICT when the code runs through or ends on another code;
// ERR_BAD_CCITT_CODE for a character other than '0' and '1'; ERR_NO_MEMORY.
// A failed insertion may leave new empty nodes behind; they decode as MH_NO_CODE.
[[nodiscard]] shell::Status code_tree_insert(std::string_view bits, std::int16_t value, CodeTreeNode& node);

// Decodes the code that starts at bit `bit_index` (7 = most significant) of bytes[0]: its
// value, MH_NO_CODE when the bits lead to an empty node, or MH_END_OF_DATA when the code
// would need bits beyond `bytes`. Reads only the bits of the code; moves nothing.
std::int16_t code_tree_decode(std::span<const std::uint8_t> bytes, int bit_index,
                              const CodeTreeNode& node);

// Frees everything below `node` and makes it empty.
void code_tree_free(CodeTreeNode& node);

// Builds the tree of a whole table into `root` (emptied first). 0, or the status of the
// insertion that failed (the tree is then emptied again).
[[nodiscard]] shell::Status build_code_tree(const ccitt::MhCodeTable& table, CodeTreeNode& root);

}  // namespace testing_support
