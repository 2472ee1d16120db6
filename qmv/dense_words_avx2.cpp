#include "qmv/dense_words_avx2.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/endian.h"
#include "qmv/bitmap_words.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QMV_HAVE_AVX2_PATH 1
#endif

namespace qmv {

#ifdef QMV_HAVE_AVX2_PATH

namespace {

using bitmap_words::put_full_words;
using bitmap_words::put_transitions_four_at_a_time;
using bitmap_words::word_base;

// Only the functions below use AVX2, so the rest of the program still runs on any x86-64.
#define QMV_AVX2 __attribute__((target("avx2,popcnt")))

// Four words whose transitions did not all fit their four slots: what is left of each word
// (0 where all fitted), the lanes where something is, and where each word's positions begin.
struct Overflow {
  __m256i rest;
  std::uint16_t* at[4];
  std::size_t first_word;
  unsigned lanes;
};

// The number of set bits of each 64-bit lane, in the lane's low 16 bits.
QMV_AVX2 inline __m256i lane_popcount(__m256i v) {
  const __m256i nibble_bits = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,  //
                                               0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i low_nibbles = _mm256_set1_epi8(0x0F);
  const __m256i low = _mm256_and_si256(v, low_nibbles);
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), low_nibbles);
  const __m256i bytes =
      _mm256_add_epi8(_mm256_shuffle_epi8(nibble_bits, low), _mm256_shuffle_epi8(nibble_bits, high));
  return _mm256_sad_epu8(bytes, _mm256_setzero_si256());
}

// The position of each lane's lowest transition (64 for none) shifted into 16-bit field
// `slot` of the lane, and that transition cleared from `edges`.
QMV_AVX2 inline __m256i take_lowest(__m256i& edges, int slot) {
  const __m256i minus_one = _mm256_add_epi64(edges, _mm256_set1_epi64x(-1));
  const __m256i below_lowest = _mm256_andnot_si256(edges, minus_one);  // the bits under it
  edges = _mm256_and_si256(edges, minus_one);
  return _mm256_sll_epi64(lane_popcount(below_lowest), _mm_cvtsi32_si128(16 * slot));
}

// Stores the four slots of the high or low lane of `two_lanes` at `o`, notes there in `at`,
// and moves `o` past the lane's real positions, as many as its word has transitions.
// (Stored through memcpy: the record's words are 16-bit, the lane is one 64-bit value.)
template <bool High>
QMV_AVX2 inline void store_lane(__m128i two_lanes, std::uint64_t word_edges, std::uint16_t*& at, std::uint16_t*& o) {
  at = o;
  const auto slots = static_cast<std::uint64_t>(High ? _mm_extract_epi64(two_lanes, 1) : _mm_cvtsi128_si64(two_lanes));
  std::memcpy(o, &slots, sizeof slots);
  o += std::popcount(word_edges);
}

}  // namespace

bool dense_words_avx2_available() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}

// Words are taken four at a time from the right, word w0 to w0 + 3 in lanes 0 to 3, so
// lane 3 comes first in the record. Each lane's first four positions are found at once (the
// lowest transition's position is the number of bits below it) and packed into one 64-bit
// lane, bytes swapped to big-endian; the lanes are stored in record order, each where the one
// before ends, so a lane's empty slots are overwritten by the next. A lane with more than four
// transitions leaves a gap behind its four; those, a few in a line, are filled afterwards,
// so the loop has no branch that depends on the pixels.
QMV_AVX2 std::uint16_t* put_dense_words_avx2(const std::uint8_t* bitmap, std::size_t words, std::uint64_t start,
                                             std::uint16_t width, std::uint16_t* out) {
  const __m256i word_bytes_reversed = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,  //
                                                       7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  const __m256i field_bytes_swapped = _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14,  //
                                                       1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
  Overflow overflows[1024 / 4];  // a line has at most 1023 full words
  std::size_t overflow_count = 0;
  std::uint16_t* o = out;
  std::size_t w = words;  // words w and up are done
  // A block needs the word before its first, so word 0 is left to the loop after this one.
  if (w >= 5) {
    std::size_t w0 = w - 4;
    const std::uint16_t b = word_base(width, 64 * w0);
    __m256i bases = _mm256_setr_epi16(
        static_cast<short>(b), static_cast<short>(b), static_cast<short>(b), static_cast<short>(b),
        static_cast<short>(b - 64), static_cast<short>(b - 64), static_cast<short>(b - 64), static_cast<short>(b - 64),
        static_cast<short>(b - 128), static_cast<short>(b - 128), static_cast<short>(b - 128),
        static_cast<short>(b - 128), static_cast<short>(b - 192), static_cast<short>(b - 192),
        static_cast<short>(b - 192), static_cast<short>(b - 192));
    const __m256i next_block_bases = _mm256_set1_epi16(256);
    for (;;) {
      const std::uint8_t* p = bitmap + 8 * w0;
      const __m256i pixels =
          _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), word_bytes_reversed);
      const __m256i before =
          _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 8)), word_bytes_reversed);
      __m256i edges =
          _mm256_xor_si256(pixels, _mm256_or_si256(_mm256_srli_epi64(pixels, 1), _mm256_slli_epi64(before, 63)));
      alignas(32) std::uint64_t lane_edges[4];
      _mm256_store_si256(reinterpret_cast<__m256i*>(lane_edges), edges);

      __m256i slots = take_lowest(edges, 0);
      slots = _mm256_or_si256(slots, take_lowest(edges, 1));
      slots = _mm256_or_si256(slots, take_lowest(edges, 2));
      slots = _mm256_or_si256(slots, take_lowest(edges, 3));
      slots = _mm256_shuffle_epi8(_mm256_add_epi16(slots, bases), field_bytes_swapped);

      const __m128i lanes01 = _mm256_castsi256_si128(slots);
      const __m128i lanes23 = _mm256_extracti128_si256(slots, 1);
      Overflow& overflow = overflows[overflow_count];
      store_lane<true>(lanes23, lane_edges[3], overflow.at[3], o);
      store_lane<false>(lanes23, lane_edges[2], overflow.at[2], o);
      store_lane<true>(lanes01, lane_edges[1], overflow.at[1], o);
      store_lane<false>(lanes01, lane_edges[0], overflow.at[0], o);
      overflow.rest = edges;
      overflow.first_word = w0;
      overflow.lanes = ~static_cast<unsigned>(_mm256_movemask_pd(
                           _mm256_castsi256_pd(_mm256_cmpeq_epi64(edges, _mm256_setzero_si256())))) & 0xFu;
      overflow_count += overflow.lanes != 0 ? 1 : 0;

      bases = _mm256_add_epi16(bases, next_block_bases);
      w = w0;
      if (w0 < 5) break;
      w0 -= 4;
    }
  }

  if (w > 0) o = put_full_words<true>(bitmap, 8 * w, platform::get_be64(bitmap + 8 * w - 8), start, width, o);

  // The gaps, once everything after them is written: four slots again, and the four
  // positions after the gap put back, since they are written over when the gap is shorter
  // (they lie within what the loops above wrote).
  for (std::size_t i = 0; i < overflow_count; ++i) {
    const Overflow& overflow = overflows[i];
    alignas(32) std::uint64_t rest[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(rest), overflow.rest);
    for (unsigned lanes = overflow.lanes; lanes != 0; lanes &= lanes - 1) {
      const int lane = std::countr_zero(lanes);
      std::uint16_t* gap = overflow.at[lane] + 4;
      std::uint16_t* after_gap = gap + std::popcount(rest[lane]);
      std::uint64_t kept_after_gap;
      std::memcpy(&kept_after_gap, after_gap, sizeof kept_after_gap);
      put_transitions_four_at_a_time(rest[lane], word_base(width, 64 * (overflow.first_word + lane)), gap);
      std::memcpy(after_gap, &kept_after_gap, sizeof kept_after_gap);
    }
  }
  return o;
}

#else

bool dense_words_avx2_available() { return false; }

std::uint16_t* put_dense_words_avx2(const std::uint8_t*, std::size_t, std::uint64_t, std::uint16_t, std::uint16_t*) {
  std::abort();  // never called: dense_words_avx2_available() is false
}

#endif

}  // namespace qmv
