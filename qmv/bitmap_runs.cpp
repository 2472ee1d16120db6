#include "qmv/bitmap_runs.h"

#include <algorithm>
#include <bit>

#include "platform/endian.h"
#include "qmv/byte_order.h"

namespace qmv {
namespace {

constexpr std::uint64_t TOP_PIXEL = std::uint64_t{1} << 63;

constexpr std::uint16_t to_big_endian(std::uint16_t v) {
  return std::endian::native == std::endian::little ? swap16(v) : v;
}

// Writes the record positions of the transitions in one 64-pixel word (pixel 0 in the top
// bit, at column `column0`), right to left, so that the values width - column come out in
// ascending order as the record stores them. A transition is a pixel whose colour differs
// from the one before it (`previous`, 0 or 1, for the word's first pixel): a set bit of the
// word against its copy shifted by one pixel. `valid` masks the pixels that count.
inline void put_transitions(std::uint64_t word, std::uint64_t previous, std::uint64_t valid, std::size_t column0,
                            std::uint16_t width, std::uint16_t*& out) {
  std::uint64_t edges = (word ^ ((word >> 1) | (previous << 63))) & valid;
  // Bit b of the word is column column0 + 63 - b, so width - column = base + b (counted
  // modulo 2^16: the tail word's base can lie below 0, its values never do).
  const auto base = static_cast<std::uint16_t>(std::size_t{width} - column0 - 63);
  while (edges != 0) {
    *out++ = to_big_endian(static_cast<std::uint16_t>(base + std::countr_zero(edges)));
    edges &= edges - 1;
  }
}

}  // namespace

std::size_t bitmap_to_qmv_line(const std::uint8_t* bitmap, std::uint16_t* words, std::uint16_t width,
                               int start_colour) {
  const std::uint64_t start = start_colour != 0 ? 1 : 0;
  // The colour of the pixel before the one at byte i (the start colour before column 0).
  auto before = [&](std::size_t i) -> std::uint64_t { return i == 0 ? start : bitmap[i - 1] & 1u; };
  std::uint16_t* out = words + 1;

  // The line is scanned from its right end. The last 0 to 63 pixels come from the bytes that
  // hold them only (never past the line), with one pixel of the start colour after them: a
  // run that reaches the right edge ends there, so the transitions always pair up.
  const std::size_t tail_byte = std::size_t{width} / 64 * 8;
  const unsigned tail_pixels = width % 64;
  std::uint8_t tail[8] = {};
  std::copy(bitmap + tail_byte, bitmap + (std::size_t{width} + 7) / 8, tail);
  const std::uint64_t kept = tail_pixels == 0 ? 0 : ~(~std::uint64_t{0} >> tail_pixels);
  const std::uint64_t edge_pixel = TOP_PIXEL >> tail_pixels;
  const std::uint64_t tail_word = (platform::get_be64(tail) & kept) | (start != 0 ? edge_pixel : 0);
  put_transitions(tail_word, before(tail_byte), kept | edge_pixel, 8 * tail_byte, width, out);

  for (std::size_t i = tail_byte; i > 0;) {
    i -= 8;
    put_transitions(platform::get_be64(bitmap + i), before(i), ~std::uint64_t{0}, 8 * i, width, out);
  }
  const auto positions = static_cast<std::size_t>(out - (words + 1));
  words[0] = to_big_endian(static_cast<std::uint16_t>(positions / 2));
  return positions + 1;
}

}  // namespace qmv
