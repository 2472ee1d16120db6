// The bytes of one strip, read in order through a window and never past the strip's byte
// count; with FillOrder 2 each byte is bit-reversed as it enters the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file.h"
#include "shell/status.h"

namespace readers::tiff {

class StripReader {
 public:
  static constexpr std::size_t WINDOW_BYTES = 65536;

  StripReader(platform::File& input, std::vector<std::uint8_t>& window, bool reverse_bits)
      : input_(input), window_(window), reverse_(reverse_bits) {}

  // Goes to a strip. ERR_READ_FAILED when the seek fails.
  shell::Status start(std::uint64_t offset, std::uint64_t byte_count);

  // The next byte. ERR_READ_FAILED at the end of the strip or when the file cannot be read.
  shell::Status next(std::uint8_t& byte) {
    if (pos_ == end_) {
      if (shell::Status s = fill(); s != shell::ERR_NONE) return s;
    }
    byte = window_[pos_++];
    return shell::ERR_NONE;
  }

  // Copies the next `n` bytes to `out` (or skips them when `out` is null). ERR_READ_FAILED when
  // the strip ends first.
  shell::Status read(std::uint8_t* out, std::size_t n);

 private:
  shell::Status fill();

  platform::File& input_;
  std::vector<std::uint8_t>& window_;
  bool reverse_;
  std::uint64_t unread_ = 0;
  std::size_t pos_ = 0, end_ = 0;
};

}  // namespace readers::tiff
