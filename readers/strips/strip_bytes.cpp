#include "readers/strips/strip_bytes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>

#include "ccitt/bit_order.h"

namespace readers::strips {

using ccitt::reverse_bit_order;

shell::Status StripBytes::allocate() {
  try {
    window_.resize(WINDOW_BYTES);
  } catch (const std::bad_alloc&) {
    return shell::ERR_NO_MEMORY;
  }
  return shell::ERR_NONE;
}

void StripBytes::start(std::uint64_t offset, std::uint64_t byte_count) {
  strip_left_ = byte_count;
  if (offset >= window_offset_ && offset <= window_offset_ + held_) {
    // Already in the window: the strips follow each other, so the next read is a whole window.
    pos_ = static_cast<std::size_t>(offset - window_offset_);
  } else {
    window_offset_ = offset;
    held_ = pos_ = 0;
    first_read_ = true;
  }
}

// Refills the window from the file at the byte after the window's last: the strip's next
// bytes and, where the file has them, the bytes that follow, up to the window's size.
shell::Status StripBytes::load() {
  const std::uint64_t at = window_offset_ + held_;
  if (file_pos_ != static_cast<std::int64_t>(at)) {
    if (!input_.seek(static_cast<std::int64_t>(at))) return shell::ERR_READ_FAILED;
  }
  const std::size_t want = first_read_ ? FIRST_READ_BYTES : window_.size();
  first_read_ = false;
  const long long got = input_.read(window_.data(), want);
  if (got <= 0) {
    file_pos_ = -1;
    return shell::ERR_READ_FAILED;  // a read error, or the file ends inside the strip
  }
  const auto n = static_cast<std::size_t>(got);
  if (reverse_) reverse_bit_order(std::span(window_.data(), n));
  window_offset_ = at;
  held_ = n;
  pos_ = 0;
  file_pos_ = static_cast<std::int64_t>(at + n);
  return shell::ERR_NONE;
}

shell::Status StripBytes::take(std::size_t most, const std::uint8_t*& data, std::size_t& size) {
  size = 0;
  if (strip_left_ == 0 || most == 0) return shell::ERR_NONE;
  if (pos_ == held_) {
    if (shell::Status s = load(); s != shell::ERR_NONE) return s;
  }
  size = static_cast<std::size_t>(std::min<std::uint64_t>({most, held_ - pos_, strip_left_}));
  data = window_.data() + pos_;
  pos_ += size;
  strip_left_ -= size;
  return shell::ERR_NONE;
}

shell::Status StripBytes::read(std::uint8_t* out, std::size_t n) {
  while (n > 0) {
    const std::uint8_t* p = nullptr;
    std::size_t got = 0;
    if (shell::Status s = take(n, p, got); s != shell::ERR_NONE) return s;
    if (got == 0) return shell::ERR_READ_FAILED;  // the strip ends first
    if (out != nullptr) {
      std::memcpy(out, p, got);
      out += got;
    }
    n -= got;
  }
  return shell::ERR_NONE;
}

}  // namespace readers::strips
