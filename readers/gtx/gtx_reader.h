// The GTX raster reader: the converter of gtxqmv. It reads the header and hands the one
// block of Modified Huffman data, as a single strip with black as the foreground, to the
// Modified Huffman image conversion, which checks the block against the file, writes the
// QMV output and shows the progress. GTX run-lengths and Group 4 data are refused.
#pragma once

#include <cstdint>
#include <string>

#include "readers/strips/mh_image.h"
#include "qmv/image_record.h"
#include "readers/gtx/gtx_header.h"
#include "shell/status.h"

namespace readers::gtx {

// The layout the decoder works from: one strip of all lines at the data offset.
strips::MhImage gtx_mh_image(const GtxRasterHeader& header);

// The converter (interface of driver::Converter). Sizes QMV cannot hold (a width of 0, or a
// width or line count above 65535) are ERR_IMAGE_TOO_LARGE; data reaching past the end of
// the file are ERR_READ_FAILED; both before the output is created.
[[nodiscard]] shell::Status convert_gtx_file(const std::string& input_path, std::string& output_path, qmv::ImageRecord& image,
                               std::uint16_t flags);

}  // namespace readers::gtx
