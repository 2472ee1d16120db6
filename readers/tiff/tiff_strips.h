// The strip converters of uncompressed and PackBits TIFF images: each decodes exactly
// ImageLength lines (RowsPerStrip per strip, the last strip what is left) and writes each as a
// finished QMV line record, the black pixels (by PhotometricInterpretation) as the runs.
// A single uncompressed strip is read from its offset whatever its byte count says, and a
// PackBits line begun within its strip's byte count is finished past it; other reads stay
// inside the count. Data that end, in the strip or the file, before the strip's lines are
// complete are ERR_READ_FAILED. The sink must already hold the two header words.
#pragma once

#include "platform/file.h"
#include "readers/common/line_sink.h"
#include "readers/tiff/tiff_tags.h"
#include "shell/status.h"

namespace readers::tiff {

// Uncompressed strips: (ImageWidth + 7) / 8 bytes per line. 0, ERR_NO_MEMORY, ERR_READ_FAILED
// or ERR_WRITE_FAILED.
[[nodiscard]] shell::Status convert_uncompressed_strips(platform::File& input, readers::common::LineSink& sink,
                                          const TiffImageInfo& info);

// PackBits strips: every line coded on its own; bytes that a run places beyond the line are
// dropped and the next line starts with the next control byte. 0, ERR_NO_MEMORY,
// ERR_READ_FAILED or ERR_WRITE_FAILED.
[[nodiscard]] shell::Status convert_packbits_strips(platform::File& input, readers::common::LineSink& sink,
                                      const TiffImageInfo& info);

}  // namespace readers::tiff
