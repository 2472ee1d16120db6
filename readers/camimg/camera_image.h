// The Houston Instrument/Eikonix CAD/camera IMG reader: a 38-byte header, then a stream of
// operation bytes (runs of 8-pixel units, literal bitmap bytes, end of line, end of image).
// Set pixels are the foreground. Lines end by codes in the data, so the output counts them.
#pragma once

#include <cstdint>
#include <string>

#include "qmv/image_record.h"
#include "readers/common/input_file.h"
#include "readers/common/line_sink.h"
#include "readers/common/progress.h"
#include "readers/common/run_builder.h"
#include "shell/status.h"

namespace readers::camimg {

inline constexpr std::size_t CAMERA_HEADER_BYTES = 38;
inline constexpr std::string_view CAMERA_SIGNATURE = "CAD/camera image 1.0";
inline constexpr std::size_t CAMERA_NAME_CHARS = 27;
inline constexpr std::uint8_t CAMERA_COMPRESSED = 2;

struct CameraImageHeader {
  std::string name;  // the header text up to its first NUL, less its last character
  std::uint16_t width = 0;
  std::uint16_t lines = 0;
  std::uint16_t word32 = 0;  // converted, not used
  std::uint8_t compression = 0;
};

// Reads and checks the 38-byte header. ERR_READ_FAILED (fewer bytes), ERR_BAD_HEADER (the
// signature differs, letter case counting).
[[nodiscard]] shell::Status read_camera_image_header(common::InputFile& input, CameraImageHeader& header);

// Decodes the operation stream up to its end-of-image operation, writing one line record per
// end-of-line operation. Guarantees: every count is used as read, but positions stop at the
// width (a run is clipped there and later pixels of the line are dropped), so nothing wraps
// or overruns; every operation consumes input, so decoding ends. ERR_NONE at the end of the
// image (after an empty line on standard output); ERR_PREMATURE_EOF (likewise after an empty
// line) when no operation byte can be read; ERR_READ_FAILED for a missing count or literal
// byte; ERR_BAD_DATA for an undefined operation; the sink's statuses.
[[nodiscard]] shell::Status decode_camera_image_stream(common::InputFile& input, common::LineSink& sink, common::RunBuilder& runs,
                                         common::ProgressMeter& progress);

// The converter of camqmv.
[[nodiscard]] shell::Status convert_camera_image_file(const std::string& input_path, std::string& output_path,
                                        qmv::ImageRecord& image, std::uint16_t flags);

}  // namespace readers::camimg
