#include "ccitt/mh_lookup.h"

#include <limits>

#include "ccitt/mh_codes.h"

namespace ccitt {
namespace {

// The code tree of one colour down to MH_LONG_LOOKUP_BITS levels, one node kind per prefix:
// the k-bit prefix p at index 2^k + p.
constexpr std::int16_t NODE_EMPTY = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t NODE_INTERNAL = NODE_EMPTY + 1;  // anything else: a leaf's value

using Levels = std::array<std::int16_t, std::size_t{2} << MH_LONG_LOOKUP_BITS>;

constexpr Levels levels_of(const MhCodeTable& table) {
  Levels node{};
  for (std::int16_t& n : node) n = NODE_EMPTY;
  for (const MhCode& code : table) {
    const PackedCode packed = pack_code(code.bits);
    const int depth = packed.length < MH_LONG_LOOKUP_BITS ? packed.length : MH_LONG_LOOKUP_BITS;
    for (int k = 1; k <= depth; ++k) {
      const std::uint32_t prefix = packed.bits >> (packed.length - k);
      node[(std::size_t{1} << k) + prefix] = k == packed.length ? code.value : NODE_INTERNAL;
    }
  }
  return node;
}

// The entry of each `bits`-bit pattern: its first prefix that is a leaf (a code) or that no
// code passes through (no code); undecided when every prefix is internal.
template <std::size_t N>
constexpr void fill(const Levels& node, int bits, std::array<MhLookupEntry, N>& table) {
  for (std::uint32_t p = 0; p < N; ++p) {
    MhLookupEntry entry;
    for (int k = 1; k <= bits; ++k) {
      const std::int16_t kind = node[(std::size_t{1} << k) + (p >> (bits - k))];
      if (kind == NODE_INTERNAL) continue;
      entry.needed = static_cast<std::uint8_t>(k);
      if (kind == NODE_EMPTY) {
        entry.value = MH_NO_CODE;
      } else {
        entry.value = kind;
        entry.length = static_cast<std::uint8_t>(k);
      }
      break;
    }
    table[p] = entry;
  }
}

constexpr MhLookup lookup_of(CodeColour colour) {
  const Levels node = levels_of(mh_codes(colour));
  MhLookup lookup{};
  fill(node, MH_SHORT_LOOKUP_BITS, lookup.short_codes);
  fill(node, MH_LONG_LOOKUP_BITS, lookup.long_codes);
  return lookup;
}

}  // namespace

// Made when the program is compiled: building them at start-up took most of the start-up
// of every program, whether it decoded a code or not.
constinit const std::array<MhLookup, 2> mh_lookups = {lookup_of(CodeColour::white), lookup_of(CodeColour::black)};

}  // namespace ccitt
