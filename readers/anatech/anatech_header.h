// The Anatech header: 512 bytes, signature ".vec", a 32-bit byte-order word that reads 1 in a
// little-endian file, the scan's date and time, and the extent of the image in scanner
// coordinates, in which the data's transition columns are measured too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "readers/common/fields.h"
#include "readers/common/input_file.h"
#include "shell/status.h"

namespace readers::anatech {

inline constexpr std::size_t ANATECH_HEADER_BYTES = 512;
inline constexpr std::int64_t ANATECH_DATA_OFFSET = 512;
inline constexpr std::size_t ANATECH_DATE_BYTES = 10;  // at 12
inline constexpr std::size_t ANATECH_TIME_BYTES = 50;  // at 22, up to byte 71
inline constexpr std::uint32_t ANATECH_MAX_SPAN = 0xFFFF;

struct AnatechHeader {
  common::ByteOrder order = common::ByteOrder::little;
  std::string date;  // within its field, up to its first NUL
  std::string time;
  std::uint32_t x_start = 0;
  std::uint32_t x_end = 0;
  std::uint32_t y_start = 0;
  std::uint32_t y_end = 0;
  std::int32_t x_resolution = 0;
  std::int32_t y_resolution = 0;

  std::uint16_t width() const { return static_cast<std::uint16_t>(x_end - x_start); }
  std::uint16_t lines() const { return static_cast<std::uint16_t>(y_end - y_start); }
};

// Reads and checks the header. ERR_READ_FAILED for fewer than 512 bytes; ERR_BAD_HEADER for
// a signature other than ".vec", or a start beyond its end on either axis;
// ERR_IMAGE_TOO_LARGE for a span above 65535 on either axis.
[[nodiscard]] shell::Status read_anatech_header(common::InputFile& input, AnatechHeader& header);

}  // namespace readers::anatech
