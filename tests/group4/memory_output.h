// The Group 4 coder's output in memory: the bytes written, and a limit past which a write
// stores nothing and fails (a full disk).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "ccitt/group4_bit_writer.h"
#include "test_support.h"

namespace group4_test {

struct MemoryOutput final : ccitt::Group4Output {
  testing_support::Bytes bytes;
  std::size_t room = std::numeric_limits<std::size_t>::max();
  int writes = 0;  // calls, failed ones included

  bool write_all(const std::uint8_t* data, std::size_t count) override {
    ++writes;
    if (count > room - bytes.size()) return false;
    bytes.insert(bytes.end(), data, data + count);
    return true;
  }
};

}  // namespace group4_test
