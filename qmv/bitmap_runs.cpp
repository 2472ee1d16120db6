#include "qmv/bitmap_runs.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "qmv/byte_order.h"

namespace qmv {
namespace {

constexpr std::uint16_t to_big_endian(std::uint16_t v) {
  return std::endian::native == std::endian::little ? swap16(v) : v;
}

// Records the transitions inside one byte. `same` is the byte value that holds no transition
// for the current colour; `valid` masks the bits that belong to the line. Returns the new
// `same`.
inline std::uint8_t scan_byte(std::uint8_t byte, std::uint8_t same, std::uint8_t valid, std::size_t column0,
                              std::uint16_t* transitions, std::size_t& count) {
  unsigned differ = static_cast<unsigned>(byte ^ same) & valid;
  while (differ != 0) {
    int bit = std::countl_zero(static_cast<std::uint8_t>(differ));  // 0 = leftmost pixel
    transitions[count++] = static_cast<std::uint16_t>(column0 + static_cast<std::size_t>(bit));
    same = static_cast<std::uint8_t>(~same);
    differ = static_cast<unsigned>(byte ^ same) & valid & (0xFFu >> (bit + 1));
  }
  return same;
}

}  // namespace

std::size_t bitmap_to_qmv_line(const std::uint8_t* bitmap, std::uint16_t* words, std::uint16_t width,
                               int start_colour) {
  // The transitions are collected in ascending order where the pairs will go, then turned
  // around in place into (width - x1, width - x0), rightmost run first.
  std::uint16_t* transitions = words + 1;
  std::size_t count = 0;
  std::uint8_t same = start_colour != 0 ? 0xFF : 0x00;
  const std::size_t whole_bytes = width / 8;
  std::size_t i = 0;
  while (i < whole_bytes) {
    // Bytes of one colour hold no transition: step over them eight at a time.
    const std::uint64_t same8 = same * 0x0101010101010101ull;
    while (i + 8 <= whole_bytes) {
      std::uint64_t chunk;
      std::memcpy(&chunk, bitmap + i, 8);
      if (chunk != same8) break;
      i += 8;
    }
    while (i < whole_bytes && bitmap[i] == same) ++i;
    if (i == whole_bytes) break;
    same = scan_byte(bitmap[i], same, 0xFF, 8 * i, transitions, count);
    ++i;
  }
  if (const unsigned tail_bits = width % 8; tail_bits != 0) {
    const auto valid = static_cast<std::uint8_t>(0xFFu << (8 - tail_bits));
    scan_byte(bitmap[whole_bytes], same, valid, 8 * whole_bytes, transitions, count);
  }
  if (count % 2 != 0) transitions[count++] = width;  // the last run reaches the right edge
  std::reverse(transitions, transitions + count);
  for (std::size_t j = 0; j < count; ++j)
    transitions[j] = to_big_endian(static_cast<std::uint16_t>(width - transitions[j]));
  words[0] = to_big_endian(static_cast<std::uint16_t>(count / 2));
  return count + 1;
}

}  // namespace qmv
