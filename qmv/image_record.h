// The ImageRecord: the 208-byte description of one raster image (size, placement, resolution,
// display settings) that the driver fills, the converter completes and the side files carry.
// Stored little-endian wherever it is stored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qmv {

inline constexpr std::uint16_t IMAGE_RECORD_MAGIC = 0x4D4D;
inline constexpr std::size_t IMAGE_RECORD_BYTES = 208;
inline constexpr std::size_t IMAGE_NAME_CHARS = 144;

struct ImageRecord {
  std::uint16_t magic = 0;
  std::uint16_t version = 0;
  std::uint16_t lines = 0;
  std::uint16_t width = 0;
  double x_position = 0.0;
  double y_position = 0.0;
  double scale = 0.0;
  double density = 0.0;
  double reserved_real = 0.0;
  std::int16_t skip_factor = 0;
  std::int16_t speckle_limit = 0;
  std::int16_t rotation = 0;
  std::int16_t image_mode = 0;
  std::int16_t color = 0;
  std::int16_t reserved_short = 0;
  std::int32_t reserved_long = 0;
  std::array<char, IMAGE_NAME_CHARS> name{};  // NUL-terminated
};

// The stored form: 208 bytes, every multi-byte field little-endian, in field order.
using ImageRecordBytes = std::array<std::uint8_t, IMAGE_RECORD_BYTES>;

// The record's 208 stored bytes.
ImageRecordBytes encode_image_record(const ImageRecord& record);

// The record held in 208 stored (little-endian) bytes.
ImageRecord decode_image_record(std::span<const std::uint8_t, IMAGE_RECORD_BYTES> bytes);

}  // namespace qmv
