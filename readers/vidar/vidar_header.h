// The Vidar RLE header: 128 bytes of little-endian fields in front of the code stream, in
// three variants told apart by two marks. Variant 1 stores the line count; variants 2 and 3
// store bands of lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "qmv/image_record.h"
#include "readers/common/input_file.h"
#include "shell/status.h"

namespace readers::vidar {

inline constexpr std::size_t VIDAR_HEADER_READ_BYTES = 122;  // bytes 122..127 are not read
inline constexpr std::int64_t VIDAR_DATA_OFFSET = 128;
inline constexpr std::size_t VIDAR_NAME_BYTES = 22;
inline constexpr std::uint16_t VIDAR_MAX_BYTES_PER_LINE = 8191;  // 8 x 8191 pixels fit a QMV word
inline constexpr std::uint8_t VIDAR_VARIANT_MARK = 0xAA;
inline constexpr std::uint16_t VIDAR_LINE_COUNT_MARK = 0xAAAA;
inline constexpr std::uint8_t VIDAR_RUN_LENGTH_CODING = 1;
inline constexpr double VIDAR_VARIANT1_DENSITY = 200.0;

enum class VidarVariant { line_count = 1, banded_marked = 2, banded = 3 };

struct VidarHeader {
  std::uint16_t band_count = 0;  // the line count in variant 1
  std::uint16_t bytes_per_line = 0;
  std::string name;              // up to the first NUL of its 22 bytes
  std::uint8_t coding = 0;
  std::uint8_t lines_per_band = 0;
  std::uint16_t resolution = 0;
  std::uint8_t last_band_lines = 0;
  std::uint8_t variant_mark = 0;

  VidarVariant variant() const;
};

// The header fields of the first VIDAR_HEADER_READ_BYTES bytes of a file.
VidarHeader decode_vidar_header(std::span<const std::uint8_t> bytes);

// The line count the header gives: variant 1 its word at 4; otherwise lines per band x
// (bands - 1) + lines in the last band, the two band bytes unsigned. May fall outside
// 0..65535 for a damaged banded header.
std::int64_t vidar_line_count(const VidarHeader& header);

// Reads and checks the header and completes `image`: `lines`, `width` (8 x bytes per line)
// and `density` (200 for variant 1, else the resolution; 0 keeps the density in force).
// Leaves the input at the code stream. ERR_READ_FAILED for a short header;
// ERR_IMAGE_TOO_LARGE for more than 8191 bytes per line or a line count outside 0..65535;
// ERR_UNSUPPORTED_CODING for a banded header whose coding is not 1 (the record is then
// already completed).
[[nodiscard]] shell::Status read_vidar_header(common::InputFile& input, VidarHeader& header, qmv::ImageRecord& image);

}  // namespace readers::vidar
