/*
 * Feeds literal bytes to the run builder piece by piece, so a read that fails midway returns at
 * once and leaves the runs of the earlier pieces in place.
 */
#include "readers/common/literal_pixels.h"

#include <algorithm>
#include <array>

namespace readers::common {

Read read_literal_pixels(InputFile& input, std::size_t count, std::uint64_t x, int foreground_bit,
                         RunBuilder& runs) {
  std::array<std::uint8_t, 512> bytes;
  while (count > 0) {
    const std::size_t piece = std::min(count, bytes.size());
    if (const Read r = input.read(bytes.data(), piece); r != Read::data) return r;
    runs.add_bits(bytes.data(), piece, x, foreground_bit);
    x += 8ull * piece;
    count -= piece;
  }
  return Read::data;
}

}  // namespace readers::common
