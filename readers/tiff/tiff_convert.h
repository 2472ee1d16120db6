// The converter of tifqmv: a bilevel TIFF file (uncompressed, Modified Huffman or PackBits)
// to a QMV raster whose runs are the image's black pixels.
#pragma once

#include <cstdint>
#include <string>

#include "qmv/image_record.h"
#include "shell/status.h"

namespace readers::tiff {

// Reads the header and tags of `input_path`, prints the image details (with CONVERT_VERBOSE),
// completes `image` (lines, width, position, and the density when both resolutions agree),
// and writes `output_path` by the compression. Unsupported compressions create no output;
// messages 52 and 53 name Group 3 and Group 4. Returns 0 or the first failure's status.
[[nodiscard]] shell::Status convert_tiff_file(const std::string& input_path, std::string& output_path,
                                qmv::ImageRecord& image, std::uint16_t flags);

}  // namespace readers::tiff
