// Fixtures of the Modified Huffman tests: bit streams put together code by code, the code
// trees of both colours, and the streams every decoding must refuse.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>


#include <gtest/gtest.h>

#include "code_tree.h"
#include "ccitt/t4_tables.h"
#include "shell/status.h"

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

// The white and black code trees, built from the tables.
struct Trees {
  testing_support::CodeTreeNode white, black;
  Trees() {
    EXPECT_EQ(testing_support::build_code_tree(ccitt::mh_code_table(ccitt::CodeColour::white), white), 0);
    EXPECT_EQ(testing_support::build_code_tree(ccitt::mh_code_table(ccitt::CodeColour::black), black), 0);
  }
  const testing_support::CodeTreeNode& of(ccitt::CodeColour c) const { return c == ccitt::CodeColour::white ? white : black; }
};

// A strip whose first line of width 10 cannot be decoded, and the status that says why.
struct BadStream {
  const char* name;
  std::vector<std::uint8_t> data;
  shell::Status expected;
};

inline std::vector<BadStream> bad_streams() {
  const auto W = ccitt::CodeColour::white;
  return {
      {"19 zeros", MhBits().raw(std::string(19, '0') + "1").line({10}).bytes(), shell::ERR_BAD_CCITT_CODE},
      {"eight zeros then a one", MhBits().raw("000000001000").align().bytes(), shell::ERR_BAD_CCITT_CODE},
      {"data ends inside a line", MhBits().run(W, 2).align().bytes(), shell::ERR_READ_FAILED},
      {"data ends inside a code", {0x00}, shell::ERR_READ_FAILED},
      {"no data at all", {}, shell::ERR_READ_FAILED},
      {"only make-up codes", MhBits().code(W, 64).code(W, 64).code(W, 64).align().bytes(), shell::ERR_READ_FAILED},
      {"only EOLs", MhBits().code(W, -1).code(W, -1).code(W, -1).align().bytes(), shell::ERR_READ_FAILED},
  };
}

}  // namespace mh_test
