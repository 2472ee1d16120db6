// The bytes of one strip at a time, read from the input through a window. Strips that follow
// each other in the file are served from the same large reads, so a file of thousands of
// small strips costs few system calls. Only the current strip's own bytes are ever handed
// out: a decoder that asks for more gets ERR_READ_FAILED. With `reverse_bits` every byte is
// bit-reversed as it enters the window (the first pixel in the least significant bit).
// It is the byte source of the Modified Huffman decoder, and the TIFF strip converters read
// through it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ccitt/mh_decoder.h"
#include "platform/file.h"
#include "shell/status.h"

namespace readers::strips {

class StripBytes final : public ccitt::MhByteSource {
 public:
  static constexpr std::size_t WINDOW_BYTES = 65536;
  // The first read for a strip: enough for the strip and a few small neighbours, but not so
  // much that strips scattered over a large file cost a whole window each.
  static constexpr std::size_t FIRST_READ_BYTES = 16384;

  StripBytes(platform::File& input, bool reverse_bits) : input_(input), reverse_(reverse_bits) {}

  // Takes the window. ERR_NO_MEMORY when it cannot be had.
  [[nodiscard]] shell::Status allocate();

  // Makes the strip of `byte_count` bytes at `offset` the current one.
  void start(std::uint64_t offset, std::uint64_t byte_count);

  // The strip's bytes not yet taken, up to `most`: sets `data` and `size` and moves past
  // them; `size` 0 at the end of the strip. ERR_READ_FAILED when the file cannot be read
  // or ends inside the strip.
  [[nodiscard]] shell::Status take(std::size_t most, const std::uint8_t*& data, std::size_t& size) override;

  // The next byte, or ERR_READ_FAILED at the end of the strip.
  [[nodiscard]] shell::Status next(std::uint8_t& byte) {
    if (pos_ < held_ && strip_left_ > 0) {
      byte = window_[pos_++];
      --strip_left_;
      return shell::ERR_NONE;
    }
    const std::uint8_t* p = nullptr;
    std::size_t n = 0;
    if (shell::Status s = take(1, p, n); s != shell::ERR_NONE) return s;
    if (n == 0) return shell::ERR_READ_FAILED;
    byte = *p;
    return shell::ERR_NONE;
  }

  // Copies the next `n` bytes of the strip to `out` (or passes over them when `out` is null).
  // ERR_READ_FAILED when the strip ends first.
  [[nodiscard]] shell::Status read(std::uint8_t* out, std::size_t n);

 private:
  [[nodiscard]] shell::Status load();

  platform::File& input_;
  bool reverse_;
  std::vector<std::uint8_t> window_;
  std::uint64_t window_offset_ = 0;  // file offset of window_[0]
  std::size_t held_ = 0;             // bytes in the window
  std::size_t pos_ = 0;              // the next byte of the strip, within the window
  std::uint64_t strip_left_ = 0;
  std::int64_t file_pos_ = -1;       // where the next read starts; -1 when unknown
  bool first_read_ = true;           // the window was just moved to a strip: its first read is short
};

}  // namespace readers::strips
