/*
 * Grows a binary tree of codes in which only internal nodes have children. build_code_tree empties
 * the root and inserts the table's codes one by one; an insertion splits the empty nodes it
 * passes, and decoding later follows the same branches. Refusing every conflict keeps any code
 * from being the start of another.
 */
#include "code_tree.h"

#include <new>
#include <utility>

namespace testing_support {

shell::Status code_tree_split(CodeTreeNode& node) {
  // Both children are allocated before the node is touched, so running out of memory leaves it
  // empty and not half split.
  std::unique_ptr<CodeTreeNode> one(new (std::nothrow) CodeTreeNode);
  std::unique_ptr<CodeTreeNode> zero(new (std::nothrow) CodeTreeNode);
  if (!one || !zero) return shell::ERR_NO_MEMORY;
  node.one = std::move(one);
  node.zero = std::move(zero);
  node.kind = NodeKind::internal;
  return shell::ERR_NONE;
}

shell::Status code_tree_insert(std::string_view bits, std::int16_t value, CodeTreeNode& node) {
  CodeTreeNode* at = &node;
  for (char c : bits) {
    if (c != '0' && c != '1') return shell::ERR_BAD_CCITT_CODE;
    if (at->kind == NodeKind::leaf) return shell::ERR_CODE_CONFLICT;
    if (at->kind == NodeKind::empty) {
      if (shell::Status s = code_tree_split(*at); s != shell::ERR_NONE) return s;
    }
    at = c == '1' ? at->one.get() : at->zero.get();
  }
  // A code that ends where a code already ends, or where longer codes pass, conflicts too.
  if (at->kind != NodeKind::empty) return shell::ERR_CODE_CONFLICT;
  at->kind = NodeKind::leaf;
  at->value = value;
  return shell::ERR_NONE;
}

std::int16_t code_tree_decode(std::span<const std::uint8_t> bytes, int bit_index,
                              const CodeTreeNode& node) {
  const CodeTreeNode* at = &node;
  std::size_t byte = 0;
  for (;;) {
    // The node is judged before another bit is asked for, so a code that ends on the very last bit
    // still returns its value and not MH_END_OF_DATA.
    if (at->kind == NodeKind::leaf) return at->value;
    if (at->kind == NodeKind::empty) return ccitt::MH_NO_CODE;
    if (byte >= bytes.size()) return ccitt::MH_END_OF_DATA;
    const bool bit = (bytes[byte] >> bit_index) & 1;
    at = bit ? at->one.get() : at->zero.get();
    if (--bit_index < 0) {
      bit_index = 7;
      ++byte;
    }
  }
}

void code_tree_free(CodeTreeNode& node) {
  // Resetting a child destroys its whole subtree through the unique_ptrs.
  node.one.reset();
  node.zero.reset();
  node.kind = NodeKind::empty;
}

shell::Status build_code_tree(const ccitt::MhCodeTable& table, CodeTreeNode& root) {
  code_tree_free(root);
  for (const ccitt::MhCode& code : table) {
    if (shell::Status s = code_tree_insert(code.bits, code.value, root); s != shell::ERR_NONE) {
      code_tree_free(root);
      return s;
    }
  }
  return shell::ERR_NONE;
}

}  // namespace testing_support
