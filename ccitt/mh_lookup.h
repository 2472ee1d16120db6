// The Modified Huffman code lookup of the decoder in mh_decoder.h (TIFF, GTX and Eyestar codes);
// the Datacopy line decoder keeps its own tables.
// A code is found from the next bits by two table lookups (8 bits, then 13 bits) and, for the
// long EOL codes after fill zeros, by counting the leading zeros; the tables are made when
// the program is compiled. The answers are those of walking a tree of the codes bit by bit,
// including where the bits run out.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "ccitt/t4_tables.h"

namespace ccitt {

// A code found at the head of the bits, or why there is none.
struct MhMatch {
  std::int16_t value;   // the code's value; MH_NO_CODE or MH_END_OF_DATA when length is 0
  std::uint8_t length;  // the code's bits; 0 when no code was found
};

// One entry of a lookup table: the code the table's bits begin with, or the bits that show
// they begin no code.
struct MhLookupEntry {
  std::int16_t value = 0;   // the code's value, or MH_NO_CODE
  std::uint8_t length = 0;  // the code's bits; 0 for MH_NO_CODE
  std::uint8_t needed = 0;  // bits that decide the entry; 0: the table's bits do not
};

inline constexpr int MH_SHORT_LOOKUP_BITS = 8;
inline constexpr int MH_LONG_LOOKUP_BITS = MH_MAX_RUN_CODE_BITS;

struct MhLookup {
  std::array<MhLookupEntry, std::size_t{1} << MH_SHORT_LOOKUP_BITS> short_codes;
  std::array<MhLookupEntry, std::size_t{1} << MH_LONG_LOOKUP_BITS> long_codes;
};

// The lookups of both colours, indexed by CodeColour.
extern const std::array<MhLookup, 2> mh_lookups;

// The code of `colour` that starts at the most significant bit of `bits`, where only the
// first `available` bits (0..64) are data and the rest are 0: the code when all its bits are
// available; MH_NO_CODE when the available bits begin no code (19 zeros included);
// MH_END_OF_DATA when they are the beginning of a code that needs more.
inline MhMatch match_mh_code(CodeColour colour, std::uint64_t bits, int available) {
  const MhLookup& lookup = mh_lookups[static_cast<std::size_t>(colour)];
  MhLookupEntry entry = lookup.short_codes[bits >> (64 - MH_SHORT_LOOKUP_BITS)];
  if (entry.needed == 0) entry = lookup.long_codes[bits >> (64 - MH_LONG_LOOKUP_BITS)];
  if (entry.needed == 0) {
    // Thirteen zeros: an EOL after fill zeros ("000000000001" after up to 7 zeros), or no code
    // once 19 zeros have gone by.
    const std::uint64_t data = available >= 64 ? bits : bits & ~(~std::uint64_t{0} >> available);
    const int zeros = std::countl_zero(data);
    if (zeros >= MH_MAX_CODE_BITS) {
      return {available >= MH_MAX_CODE_BITS ? MH_NO_CODE : MH_END_OF_DATA, 0};
    }
    if (zeros >= available) return {MH_END_OF_DATA, 0};
    return {static_cast<std::int16_t>(10 - zeros), static_cast<std::uint8_t>(zeros + 1)};
  }
  if (entry.needed > available) return {MH_END_OF_DATA, 0};
  return {entry.value, entry.length};
}

}  // namespace ccitt
