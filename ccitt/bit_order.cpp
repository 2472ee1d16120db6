/*
 * Both functions look bytes up in a 256-entry table computed at compile time, so reversing costs
 * one array read per byte.
 */
#include "ccitt/bit_order.h"

#include <array>

namespace ccitt {
namespace {

constexpr std::array<std::uint8_t, 256> make_bit_reverse_table() {
  std::array<std::uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned r = 0;
    // Bit i moves to place 7 - i: 0x06 becomes 0x60.
    for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1u) << (7 - i);
    table[b] = static_cast<std::uint8_t>(r);
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> bit_reverse_table = make_bit_reverse_table();

}  // namespace

std::uint8_t reversed_bits(std::uint8_t byte) { return bit_reverse_table[byte]; }

void reverse_bit_order(std::span<std::uint8_t> bytes) {
  for (std::uint8_t& b : bytes) b = bit_reverse_table[b];
}

}  // namespace ccitt
