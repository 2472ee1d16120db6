#include "readers/common/run_builder.h"

#include <bit>

namespace readers::common {

void RunBuilder::set_width(std::uint32_t width) {
  width_ = width;
  runs_.clear();
  runs_.reserve(width / 2 + 1);  // the most runs a line of this width can hold
}

void RunBuilder::add_bits(const std::uint8_t* bytes, std::size_t count, std::uint64_t x, int foreground_bit) {
  const std::uint8_t flip = foreground_bit ? 0x00 : 0xFF;
  for (std::size_t i = 0; i < count && x < width_; ++i, x += 8) {
    // Foreground pixels as 1 bits, shifted into the top of a 32-bit word.
    std::uint32_t bits = static_cast<std::uint32_t>(bytes[i] ^ flip) << 24;
    if (bits == 0) continue;
    if (bits == 0xFF000000u) {
      add(x, x + 8);
      continue;
    }
    unsigned at = 0;
    while (bits != 0) {
      const unsigned skip = static_cast<unsigned>(std::countl_zero(bits));
      bits <<= skip;
      const unsigned length = static_cast<unsigned>(std::countl_one(bits));
      add(x + at + skip, x + at + skip + length);
      at += skip + length;
      bits = length >= 32 ? 0 : bits << length;
    }
  }
}

}  // namespace readers::common
