// The T.4 one-dimensional code words, held by the tests independently of the product's own
// tables, a writer of Modified Huffman bit strings, and the one Modified Huffman test encoder
// of a raster (for the Eyestar, Datacopy and GTX test files).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "raster.h"

namespace testing_support {

enum class Colour { white, black };

// The code word of a terminating run (0..63) or make-up run (64..2560, a multiple of 64) as
// '0'/'1' characters; the make-up runs 1792..2560 are shared by both colours.
std::string_view t4_code(Colour colour, int run);

inline constexpr std::string_view T4_EOL = "000000000001";

// Bits, first bit first, packed into bytes most significant bit first.
class BitString {
 public:
  void append(std::string_view bits);
  // A run of any length in the colour: make-up codes of 2560 while more than 2623 remain,
  // then one make-up code when 64 or more remain, then the terminating code.
  void append_run(Colour colour, std::uint32_t run);
  void append_zeros(std::size_t count);
  // 0 bits up to the next byte boundary.
  void align() { append_zeros((8 - bits_.size() % 8) % 8); }
  std::size_t bit_count() const { return bits_.size(); }
  const std::string& bits() const { return bits_; }
  // The bits packed most significant first; the last byte padded with 0 bits.
  std::vector<std::uint8_t> bytes() const;

 private:
  std::string bits_;
};

// The lines of one row of pixels as Modified Huffman runs: white first (a leading white run of
// 0 when the row starts black), colours alternating, the last run reaching the right edge.
void append_row_codes(BitString& out, const std::vector<bool>& row);

// The Modified Huffman codes of the raster's lines, most significant bit first, each line
// padded to a byte boundary when `byte_aligned`.
std::vector<std::uint8_t> encode_mh(const Raster& raster, bool byte_aligned);

}  // namespace testing_support
