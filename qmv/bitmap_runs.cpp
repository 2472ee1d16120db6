#include "qmv/bitmap_runs.h"

#include <algorithm>

#include "platform/endian.h"
#include "qmv/bitmap_words.h"
#include "qmv/dense_words_avx2.h"

namespace qmv {
namespace {

using bitmap_words::put_full_words;
using bitmap_words::put_transitions;
using bitmap_words::to_big_endian;
using bitmap_words::TOP_PIXEL;
using bitmap_words::transitions;
using bitmap_words::word_base;

}  // namespace

DenseSearch fastest_dense_search() {
  return dense_words_avx2_available() ? DenseSearch::four_words : DenseSearch::four_slots;
}

std::size_t bitmap_to_qmv_line(const std::uint8_t* bitmap, std::uint16_t* words, std::uint16_t width,
                               int start_colour, std::size_t previous_words, DenseSearch dense) {
  const std::uint64_t start = start_colour != 0 ? 1 : 0;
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
  const std::uint64_t left = tail_byte == 0 ? start : platform::get_be64(bitmap + tail_byte - 8);
  put_transitions(transitions(tail_word, left & 1u) & (kept | edge_pixel), word_base(width, 8 * tail_byte), out);

  // Lines resemble the line before them: after one with more than about 1.6 transitions a
  // word, mispredicted ends of the word loop cost more than the empty slots of four at a time.
  if (previous_words <= std::size_t{width} / 40) {
    out = put_full_words<false>(bitmap, tail_byte, left, start, width, out);
  } else if (dense == DenseSearch::four_words && dense_words_avx2_available()) {
    out = put_dense_words_avx2(bitmap, tail_byte / 8, start, width, out);
  } else {
    out = put_full_words<true>(bitmap, tail_byte, left, start, width, out);
  }
  const auto positions = static_cast<std::size_t>(out - (words + 1));
  words[0] = to_big_endian(static_cast<std::uint16_t>(positions / 2));
  return positions + 1;
}

}  // namespace qmv
