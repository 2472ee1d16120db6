/*
 * Serves a strip's bytes from a window the caller owns: start() sets the strip's limits, and
 * read() calls fill() whenever the window runs dry.
 */
#include "readers/tiff/strip_reader.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "ccitt/bit_order.h"

namespace readers::tiff {

shell::Status StripReader::start(std::uint64_t offset, std::uint64_t byte_count) {
  // An empty window makes the next read fetch from the new strip instead of using leftover bytes.
  pos_ = end_ = 0;
  unread_ = byte_count;
  return input_.seek(static_cast<std::int64_t>(offset)) ? shell::ERR_NONE : shell::ERR_READ_FAILED;
}

shell::Status StripReader::fill() {
  if (unread_ == 0) return shell::ERR_READ_FAILED;  // the strip's data end here
  if (window_.size() < WINDOW_BYTES) window_.resize(WINDOW_BYTES);
  // The request never exceeds the strip's remaining bytes, so a shorter read means the file ended
  // early.
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(unread_, window_.size()));
  if (input_.read(window_.data(), n) != static_cast<long long>(n)) return shell::ERR_READ_FAILED;
  if (reverse_) ccitt::reverse_bit_order(std::span(window_.data(), n));
  unread_ -= n;
  pos_ = 0;
  end_ = n;
  return shell::ERR_NONE;
}

shell::Status StripReader::read(std::uint8_t* out, std::size_t n) {
  // Each pass takes what the window still holds, so `n` may exceed the window size.
  while (n > 0) {
    if (pos_ == end_) {
      if (shell::Status s = fill(); s != shell::ERR_NONE) return s;
    }
    const std::size_t take = std::min(n, end_ - pos_);
    if (out != nullptr) {
      std::memcpy(out, window_.data() + pos_, take);
      out += take;
    }
    pos_ += take;
    n -= take;
  }
  return shell::ERR_NONE;
}

}  // namespace readers::tiff
