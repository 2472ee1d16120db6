// Field access on records held in memory, in the byte order the file declares, giving host
// values. A field that would reach past the bytes held reads as 0, so a short or damaged
// record can never make a reader look outside its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace readers::common {

enum class ByteOrder { little, big };

// The host value of the 16-bit word stored at `p` in `order`.
inline std::uint16_t load16(const std::uint8_t* p, ByteOrder order) {
  return order == ByteOrder::little ? static_cast<std::uint16_t>(p[0] | (p[1] << 8))
                                    : static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The host value of the 32-bit word stored at `p` in `order`.
inline std::uint32_t load32(const std::uint8_t* p, ByteOrder order) {
  const std::uint32_t b0 = p[0], b1 = p[1], b2 = p[2], b3 = p[3];
  return order == ByteOrder::little ? b0 | (b1 << 8) | (b2 << 16) | (b3 << 24)
                                    : (b0 << 24) | (b1 << 16) | (b2 << 8) | b3;
}

// A record's bytes seen as fields at fixed offsets.
class Fields {
 public:
  Fields(std::span<const std::uint8_t> bytes, ByteOrder order) : bytes_(bytes), order_(order) {}

  ByteOrder order() const { return order_; }
  void set_order(ByteOrder order) { order_ = order; }
  std::size_t size() const { return bytes_.size(); }

  std::uint8_t u8(std::size_t at) const { return fits(at, 1) ? bytes_[at] : 0; }
  std::int8_t s8(std::size_t at) const { return static_cast<std::int8_t>(u8(at)); }
  std::uint16_t u16(std::size_t at) const { return fits(at, 2) ? load16(&bytes_[at], order_) : 0; }
  std::int16_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
  std::uint32_t u32(std::size_t at) const { return fits(at, 4) ? load32(&bytes_[at], order_) : 0; }
  std::int32_t s32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }

  // The text of the field of `length` bytes at `at`, up to its first NUL byte (the whole
  // field when it holds none).
  std::string text(std::size_t at, std::size_t length) const;

  // True when the bytes at `at` are exactly `expected` (letter case counts).
  bool equals(std::size_t at, std::string_view expected) const;

 private:
  bool fits(std::size_t at, std::size_t length) const {
    return at <= bytes_.size() && length <= bytes_.size() - at;
  }
  std::span<const std::uint8_t> bytes_;
  ByteOrder order_;
};

}  // namespace readers::common
