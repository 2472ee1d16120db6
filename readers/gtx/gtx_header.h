// The GTX raster header: a 10-byte file header and a 60-byte raster header, big-endian, in
// front of one block of coded image data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/file.h"
#include "shell/status.h"

namespace readers::gtx {

inline constexpr std::size_t GTX_FILE_HEADER_BYTES = 10;
inline constexpr std::size_t GTX_RASTER_HEADER_BYTES = 60;
inline constexpr std::uint8_t GTX_COMPRESSION_RUN_LENGTHS = 0;
inline constexpr std::uint8_t GTX_COMPRESSION_GROUP3 = 1;  // any other value: Group 4
inline constexpr std::uint8_t GTX_GROUP3_DATA_TYPE = 3;

struct GtxFileHeader {
  std::uint8_t compression = 0;  // byte 4
  std::uint8_t data_type = 0;    // byte 6: 3 for Group 3 data
};

struct GtxRasterHeader {
  std::uint32_t data_offset = 0;
  std::uint32_t data_length = 0;
  std::int32_t x_resolution = 0;  // tenths of a dot per inch
  std::int32_t y_resolution = 0;
  std::uint32_t lines = 0;
  std::uint32_t width = 0;
  std::uint8_t packed_lines = 0;  // byte 43: 0 when every line starts on a byte boundary
  std::uint8_t reverse_bits = 0;  // byte 44: nonzero when each byte's first bit is its lowest
};

GtxFileHeader decode_gtx_file_header(std::span<const std::uint8_t, GTX_FILE_HEADER_BYTES> bytes);
GtxRasterHeader decode_gtx_raster_header(std::span<const std::uint8_t, GTX_RASTER_HEADER_BYTES> bytes);

// Reads both headers and seeks the input to the coded data. ERR_READ_FAILED when either
// header is short or the seek fails.
[[nodiscard]] shell::Status read_gtx_header(platform::File& input, GtxFileHeader& file_header, GtxRasterHeader& raster_header);

}  // namespace readers::gtx
