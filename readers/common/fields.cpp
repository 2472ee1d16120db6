/*
 * Copies and compares text inside a record in memory, limiting each range to the bytes held before
 * touching them.
 */
#include "readers/common/fields.h"

#include <algorithm>

namespace readers::common {

std::string Fields::text(std::size_t at, std::size_t length) const {
  std::string result;
  if (at >= bytes_.size()) return result;
  // Clamps the length before adding, so a huge length cannot wrap the sum.
  const std::size_t end = at + std::min(length, bytes_.size() - at);
  for (std::size_t i = at; i < end && bytes_[i] != 0; ++i) result.push_back(static_cast<char>(bytes_[i]));
  return result;
}

bool Fields::equals(std::size_t at, std::string_view expected) const {
  if (!fits(at, expected.size())) return false;
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (bytes_[at + i] != static_cast<std::uint8_t>(expected[i])) return false;
  return true;
}

}  // namespace readers::common
