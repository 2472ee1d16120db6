// The full words of a dense line searched four at a time with AVX2, for bitmap_to_qmv_line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qmv {

// Whether this processor runs put_dense_words_avx2 (x86-64 with AVX2 and POPCNT).
bool dense_words_avx2_available();

// Writes the record positions of the transitions in the first `words` 64-bit words of
// `bitmap`, right to left, from `out` on and returns the end of them: the same values as the
// word loop of bitmap_to_qmv_line, whose `start` (0 or 1) is the pixel before the line. Up to
// three slots past the last position get values that mean nothing. Only where
// dense_words_avx2_available(). (The pointer goes in and out by value so that the caller's
// stays in a register through its own loops.)
std::uint16_t* put_dense_words_avx2(const std::uint8_t* bitmap, std::size_t words, std::uint64_t start,
                                    std::uint16_t width, std::uint16_t* out);

}  // namespace qmv
