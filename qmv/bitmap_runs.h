// One line of a 1-bit bitmap to a finished QMV line record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qmv {

// Words a line record of `width` pixels can need at most (every pixel a transition), and
// three more that bitmap_to_qmv_line may write past the record's end.
constexpr std::size_t max_line_record_words(std::uint16_t width) { return std::size_t{width} + 5; }

// How the full words of a line after a dense one are searched. Every way gives the same record.
enum class DenseSearch {
  four_slots,   // one word at a time, four positions written whatever the word holds
  four_words,   // four words at a time in 256-bit vectors (x86-64 processors with AVX2)
};

// The fastest way this processor has: four_words where it can run them, else four_slots.
DenseSearch fastest_dense_search();

// Turns the first `width` pixels of `bitmap` ((width + 7) / 8 bytes, pixel 0 in bit 7 of the
// first byte; bits beyond the width are ignored) into a QMV line record in `words`, each word
// already big-endian in memory. Pixels whose bit differs from `start_colour` (0 or 1; any
// other value counts as 1) are foreground. `words` must have room for
// max_line_record_words(width) words. Returns the number of words written, 1 for an empty
// line, else 1 + 2 * runs; the caller writes 2 * that many bytes. `previous_words`, what
// this returned for the line before (0 for none), and `dense` only choose the faster way to
// search the line: the record is the same whatever they say (four_words where the processor
// cannot run it is four_slots).
std::size_t bitmap_to_qmv_line(const std::uint8_t* bitmap, std::uint16_t* words, std::uint16_t width,
                               int start_colour, std::size_t previous_words = 0,
                               DenseSearch dense = fastest_dense_search());

}  // namespace qmv
