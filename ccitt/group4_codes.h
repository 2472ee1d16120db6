// Code tables of the Group 4 (T.6) coder: white and black run lengths (the T.4 codes) and the
// T.6 mode codes, built at run time from their '0'/'1' code strings. A built table is indexed
// directly by value, so every lookup of the coder costs one array access.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "ccitt/t4_tables.h"

namespace ccitt {

inline constexpr std::int16_t CODE_PASS = 32000;
inline constexpr std::int16_t CODE_HORIZONTAL = 32001;

// The longest make-up value of the run tables; longer runs repeat it.
inline constexpr std::int32_t MAX_MAKEUP_RUN = 2560;

// Slot of a value in a table's index: 0..63 (runs, and the vertical differences 0..3),
// make-up values 64..2560 (multiples of 64), the vertical differences -3..-1, pass and
// horizontal. -1 for a value with no slot.
inline constexpr int CODE_SLOTS = 109;
constexpr int code_slot(std::int32_t value) {
  if (value >= 0 && value <= 63) return value;
  if (value >= 64 && value <= MAX_MAKEUP_RUN && value % 64 == 0) return 63 + value / 64;
  if (value >= -3 && value <= -1) return 107 + value;
  if (value == CODE_PASS) return 107;
  if (value == CODE_HORIZONTAL) return 108;
  return -1;
}

class CodeTable {
 public:
  // The code of `value` (PackedCode of T.4: right-aligned, first bit most significant), or
  // nullptr when the table has none.
  const PackedCode* find(std::int32_t value) const {
    int slot = code_slot(value);
    if (slot < 0 || index_[slot].length == 0) return nullptr;
    return &index_[slot];
  }
  // The code in a slot known to be filled (the coder's run and mode lookups).
  const PackedCode& at_slot(int slot) const { return index_[static_cast<std::size_t>(slot)]; }

 private:
  friend CodeTable build_code_table(std::span<const MhCode> sources);
  std::array<PackedCode, CODE_SLOTS> index_{};  // length 0: no code
};

// Builds a table from code strings of '0' and '1' (at most 16 each). A string holding any
// other character, a longer one, or a value without a slot leaves that value without a code.
CodeTable build_code_table(std::span<const MhCode> sources);

// The T.6 mode codes, in the order pass, horizontal, V0, VR1-VR3, VL1-VL3.
std::span<const MhCode> group4_mode_codes();

// The three tables of the coder, and the mode codes the line coder puts most.
struct Group4CodeTables {
  CodeTable white;
  CodeTable black;
  CodeTable modes;
  PackedCode pass;
  PackedCode horizontal;
  std::array<PackedCode, 7> vertical;  // a1 - b1 = -3..3 at index a1 - b1 + 3
};

// Builds the white and black run tables from the T.4 code strings and the mode table.
Group4CodeTables build_group4_tables();

// The tables of the coder, built once at the first call and kept for the run.
const Group4CodeTables& group4_tables();

}  // namespace ccitt
