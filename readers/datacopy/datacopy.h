// The Datacopy Group 3 IMG reader: an 8-byte short header or a 512-byte long one, then the
// window's lines, plain (a 1 bit white) or coded (Modified Huffman chunks). Black pixels are
// the foreground.
#pragma once

#include <cstdint>
#include <string>

#include "qmv/image_record.h"
#include "readers/common/input_file.h"
#include "shell/status.h"

namespace readers::datacopy {

inline constexpr std::uint16_t DATACOPY_LONG_FORM_MARK = 0xFFFF;
inline constexpr std::size_t DATACOPY_SHORT_HEADER_BYTES = 8;
inline constexpr std::size_t DATACOPY_LONG_HEADER_BYTES = 512;
inline constexpr std::int32_t DATACOPY_MAX_BYTES = 432;   // left byte, right byte, bytes per line
inline constexpr std::int32_t DATACOPY_MAX_LINES = 4472;  // top line, bottom line, lines
inline constexpr std::int32_t DATACOPY_WIDTH_TOLERANCE = 16;
inline constexpr std::int16_t DATACOPY_DEFAULT_RESOLUTION = 200;

// The scanned window. Left byte, top line, lines and bytes per line come from the header;
// the rest are derived. Held wider than the file's 16 bits so no derivation can overflow.
struct DatacopyWindow {
  std::int32_t left_byte = 0;
  std::int32_t top_line = 0;
  std::int32_t right_byte = 0;
  std::int32_t bottom_line = 0;
  std::int32_t lines = 0;
  std::int32_t bytes_per_line = 0;
  std::int32_t left_pixel = 0;
  std::int32_t right_pixel = 0;
  std::int32_t width = 0;  // in pixels
};

struct DatacopyHeader {
  DatacopyWindow window;
  std::int16_t compression = 0;
  std::int16_t resolution = DATACOPY_DEFAULT_RESOLUTION;
  std::int16_t image_type = 0;
  std::string name;  // long form only
};

// Completes the window from its header values and the left pixel and width that the
// header's version gives: a width more than 16 pixels away from 8 x bytes per line becomes
// 8 x bytes per line.
void derive_datacopy_window(DatacopyWindow& window, std::int32_t left_pixel, std::int32_t width);

// Reads and checks the header and leaves the input at the first line. ERR_READ_FAILED,
// ERR_UNSUPPORTED_IMAGE_TYPE (grayscale), ERR_IMAGE_TOO_LARGE (a window beyond the limits,
// or a negative line count, bytes per line or width).
[[nodiscard]] shell::Status read_datacopy_header(common::InputFile& input, DatacopyHeader& header);

// The converter of dcqmv.
[[nodiscard]] shell::Status convert_datacopy_file(const std::string& input_path, std::string& output_path, qmv::ImageRecord& image,
                                    std::uint16_t flags);

}  // namespace readers::datacopy
