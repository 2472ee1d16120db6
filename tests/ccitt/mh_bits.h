// A Modified Huffman bit stream put together code by code, for the decoder tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ccitt/t4_tables.h"

namespace mh_test {

class MhBits {
 public:
  MhBits& code(ccitt::CodeColour colour, int value) {
    bits_ += ccitt::find_mh_code(colour, value)->bits;
    return *this;
  }
  // A run as the encoders write it: make-up codes (2560 at most each), then a terminating code.
  MhBits& run(ccitt::CodeColour colour, int length) {
    while (length > 2560 + 63) {
      code(colour, 2560);
      length -= 2560;
    }
    if (length > 63) {
      code(colour, length / 64 * 64);
      length %= 64;
    }
    return code(colour, length);
  }
  // One line: runs alternating white, black, white, ... from the first given.
  MhBits& line(std::initializer_list<int> runs) {
    ccitt::CodeColour colour = ccitt::CodeColour::white;
    for (int r : runs) {
      run(colour, r);
      colour = ccitt::other_colour(colour);
    }
    return align();
  }
  MhBits& raw(const std::string& bits) {
    bits_ += bits;
    return *this;
  }
  MhBits& align() {
    while (bits_.size() % 8 != 0) bits_ += '0';
    return *this;
  }
  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> out((bits_.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits_.size(); ++i)
      if (bits_[i] == '1') out[i / 8] = static_cast<std::uint8_t>(out[i / 8] | (0x80 >> (i % 8)));
    return out;
  }

 private:
  std::string bits_;
};

}  // namespace mh_test
