// Small valid files for the hostile suites that need no format encoder: QMV rasters with and
// without a QMV 2 trailer, a .QMD line, a program file with its trailer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conversion_check.h"
#include "qmv/image_record.h"

namespace hostile {

// A QMV raster of `lines` lines `width` pixels wide with a few runs on every line.
Bytes qmv_raster(std::uint16_t lines, std::uint16_t width);

// The raster followed by `image` and a QMV 2 trailer listing both, as the converters'
// default output format leaves it.
Bytes qmv2_file(std::uint16_t lines, std::uint16_t width, const qmv::ImageRecord& image);

// An ImageRecord with every field set to something recognisable.
qmv::ImageRecord sample_image_record(std::uint16_t lines, std::uint16_t width);

// The .QMD text side file of `image` (its line, CR LF and the NUL).
Bytes qmd_file(const qmv::ImageRecord& image);

// A program file: `image_size` bytes of program image, then the delivered trailer with a
// configured ConfigRecord (the unconfigured defaults stored).
Bytes program_file(std::size_t image_size);

}  // namespace hostile
