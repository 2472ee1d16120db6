// The pieces of a line record's search that every way of searching shares: the transitions of
// a 64-pixel word and the writing of their record positions.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/endian.h"
#include "qmv/byte_order.h"

namespace qmv::bitmap_words {

inline constexpr std::uint64_t TOP_PIXEL = std::uint64_t{1} << 63;

constexpr std::uint16_t to_big_endian(std::uint16_t v) {
  return std::endian::native == std::endian::little ? swap16(v) : v;
}

// The transitions of one 64-pixel word (pixel 0 in the top bit): the pixels whose colour
// differs from the one before them, `before` (0 or 1) for the word's first pixel.
inline std::uint64_t transitions(std::uint64_t word, std::uint64_t before) {
  return word ^ ((word >> 1) | (before << 63));
}

// The value a word's bit 0 gives in the record: bit b of the word is column
// column0 + 63 - b, so width - column = base + b with base = width - column0 - 63 (counted
// modulo 2^16: the tail word's base can lie below 0, its values never do).
inline std::uint16_t word_base(std::uint16_t width, std::size_t column0) {
  return static_cast<std::uint16_t>(std::size_t{width} - column0 - 63);
}

// Writes the record positions of a word's transitions right to left, so that the values
// width - column come out in ascending order as the record stores them.
inline void put_transitions(std::uint64_t edges, std::uint16_t base, std::uint16_t*& out) {
  while (edges != 0) {
    *out++ = to_big_endian(static_cast<std::uint16_t>(base + std::countr_zero(edges)));
    edges &= edges - 1;
  }
}

// The same for lines where nearly every word holds transitions: four slots are written
// whatever the word holds and the pointer moves past the real ones only, so that the loop
// ends where it is predicted to (a word rarely holds more than four) at the cost of the
// empty slots' stores. A slot past the last transition gets a value that the next ones
// overwrite; `out` needs room for three words beyond the record.
inline void put_transitions_four_at_a_time(std::uint64_t edges, std::uint16_t base, std::uint16_t*& out) {
  do {
    const std::uint64_t e1 = edges & (edges - 1);
    const std::uint64_t e2 = e1 & (e1 - 1);
    const std::uint64_t e3 = e2 & (e2 - 1);
    // The top pixel keeps countr_zero defined for an empty slot; it never changes a real one.
    out[0] = to_big_endian(static_cast<std::uint16_t>(base + std::countr_zero(edges | TOP_PIXEL)));
    out[1] = to_big_endian(static_cast<std::uint16_t>(base + std::countr_zero(e1 | TOP_PIXEL)));
    out[2] = to_big_endian(static_cast<std::uint16_t>(base + std::countr_zero(e2 | TOP_PIXEL)));
    out[3] = to_big_endian(static_cast<std::uint16_t>(base + std::countr_zero(e3 | TOP_PIXEL)));
    out += static_cast<int>(edges != 0) + static_cast<int>(e1 != 0) + static_cast<int>(e2 != 0) +
           static_cast<int>(e3 != 0);
    edges = e3 & (e3 - 1);
  } while (edges != 0);
}

// The full words of a line, right to left, from the one that ends at byte `end`; `left` is
// the first of them and gives the pixel before each next one, `start` the pixel before the
// line. Writes from `out` on and returns the end (by value, so that a caller's pointer is not
// kept in memory through its other loops).
template <bool FourAtATime>
std::uint16_t* put_full_words(const std::uint8_t* bitmap, std::size_t end, std::uint64_t left, std::uint64_t start,
                              std::uint16_t width, std::uint16_t* out) {
  for (std::size_t i = end; i > 0;) {
    i -= 8;
    const std::uint64_t word = left;
    left = i == 0 ? start : platform::get_be64(bitmap + i - 8);
    const std::uint64_t edges = transitions(word, left & 1u);
    const std::uint16_t base = word_base(width, 8 * i);
    if constexpr (FourAtATime) {
      put_transitions_four_at_a_time(edges, base, out);
    } else {
      put_transitions(edges, base, out);
    }
  }
  return out;
}

}  // namespace qmv::bitmap_words
