/*
 * Reads the two headers back to back, decodes them from fixed byte offsets and moves the input to
 * the coded data. The decode functions work on byte spans alone, and read_gtx_header calls them
 * only when both reads were complete, so a short file leaves the caller's structs unchanged.
 */
#include "readers/gtx/gtx_header.h"

#include <array>

#include "readers/common/fields.h"

namespace readers::gtx {

GtxFileHeader decode_gtx_file_header(std::span<const std::uint8_t, GTX_FILE_HEADER_BYTES> bytes) {
  GtxFileHeader h;
  h.compression = bytes[4];
  h.data_type = bytes[6];
  return h;
}

GtxRasterHeader decode_gtx_raster_header(std::span<const std::uint8_t, GTX_RASTER_HEADER_BYTES> bytes) {
  const common::Fields f(bytes, common::ByteOrder::big);
  GtxRasterHeader h;
  h.data_offset = f.u32(0);
  h.data_length = f.u32(4);
  h.x_resolution = f.s32(8);
  h.y_resolution = f.s32(12);
  h.lines = f.u32(16);
  h.width = f.u32(20);
  h.packed_lines = f.u8(43);
  h.reverse_bits = f.u8(44);
  return h;
}

shell::Status read_gtx_header(platform::File& input, GtxFileHeader& file_header, GtxRasterHeader& raster_header) {
  std::array<std::uint8_t, GTX_FILE_HEADER_BYTES> file_bytes{};
  std::array<std::uint8_t, GTX_RASTER_HEADER_BYTES> raster_bytes{};
  if (input.read(file_bytes.data(), file_bytes.size()) != static_cast<long long>(file_bytes.size()) ||
      input.read(raster_bytes.data(), raster_bytes.size()) != static_cast<long long>(raster_bytes.size()))
    return shell::ERR_READ_FAILED;
  file_header = decode_gtx_file_header(file_bytes);
  raster_header = decode_gtx_raster_header(raster_bytes);
  // Both structs are already filled when this seek fails.
  if (!input.seek(raster_header.data_offset)) return shell::ERR_READ_FAILED;
  return shell::ERR_NONE;
}

}  // namespace readers::gtx
