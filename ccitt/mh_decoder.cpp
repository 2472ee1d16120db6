#include "ccitt/mh_decoder.h"

#include <limits>

namespace ccitt {

shell::Status MhDecoder::refill() {
  // Bytes come from the source in as large pieces as it has; the accumulator takes eight at
  // a time where it can.
  constexpr std::size_t most = std::numeric_limits<std::size_t>::max();
  while (held_ <= 56) {
    if (next_ == end_) {
      std::size_t n = 0;
      if (shell::Status s = source_.take(most, next_, n); s != shell::ERR_NONE) return s;
      if (n == 0) break;  // every byte of the strip is held
      end_ = next_ + n;
    }
    if (end_ - next_ >= 8) {
      take_word();
      break;
    }
    acc_ |= std::uint64_t{*next_++} << (56 - held_);
    held_ += 8;
  }
  return shell::ERR_NONE;
}

}  // namespace ccitt
