/*
 * Decodes the fixed-offset fields of a Vidar header and turns them into the size and density of
 * the image record. read_vidar_header reads the bytes, decodes them, and takes the line count from
 * vidar_line_count, which asks variant() whether the count is stored or must be worked out from
 * bands. The input is moved to the code stream only when the checks have passed.
 */
#include "readers/vidar/vidar_header.h"

#include <array>

#include "readers/common/fields.h"

namespace readers::vidar {

VidarVariant VidarHeader::variant() const {
  if (variant_mark != VIDAR_VARIANT_MARK) return VidarVariant::banded;
  return resolution == VIDAR_LINE_COUNT_MARK ? VidarVariant::line_count : VidarVariant::banded_marked;
}

VidarHeader decode_vidar_header(std::span<const std::uint8_t> bytes) {
  const common::Fields f(bytes, common::ByteOrder::little);
  VidarHeader h;
  h.band_count = f.u16(4);
  h.bytes_per_line = f.u16(6);
  h.name = f.text(8, VIDAR_NAME_BYTES);
  h.coding = f.u8(30);
  h.lines_per_band = f.u8(31);
  h.resolution = f.u16(32);
  h.last_band_lines = f.u8(35);
  h.variant_mark = f.u8(36);
  return h;
}

// Ten bands of 64 lines with 20 in the last give 64 x 9 + 20 = 596. Signed arithmetic lets a band
// count of 0 come out negative, which read_vidar_header refuses, rather than wrap.
std::int64_t vidar_line_count(const VidarHeader& header) {
  if (header.variant() == VidarVariant::line_count) return header.band_count;
  return std::int64_t{header.lines_per_band} * (std::int64_t{header.band_count} - 1) + header.last_band_lines;
}

shell::Status read_vidar_header(common::InputFile& input, VidarHeader& header, qmv::ImageRecord& image) {
  std::array<std::uint8_t, VIDAR_HEADER_READ_BYTES> bytes{};
  if (input.read(bytes.data(), bytes.size()) != common::Read::data) return shell::ERR_READ_FAILED;
  header = decode_vidar_header(bytes);

  const std::int64_t lines = vidar_line_count(header);
  if (lines < 0 || lines > 0xFFFF || header.bytes_per_line > VIDAR_MAX_BYTES_PER_LINE)
    return shell::ERR_IMAGE_TOO_LARGE;
  image.lines = static_cast<std::uint16_t>(lines);
  image.width = static_cast<std::uint16_t>(8 * header.bytes_per_line);

  const bool banded = header.variant() != VidarVariant::line_count;
  // In this variant resolution holds the mark, not a density.
  if (!banded) {
    image.density = VIDAR_VARIANT1_DENSITY;
  } else if (header.resolution != 0) {
    image.density = header.resolution;
  }
  if (banded && header.coding != VIDAR_RUN_LENGTH_CODING) return shell::ERR_UNSUPPORTED_CODING;
  return input.seek(VIDAR_DATA_OFFSET);
}

}  // namespace readers::vidar
