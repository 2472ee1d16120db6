// The Vidar RLE reader: the converter of vidqmv.
//
// The code stream holds the lines one after another with no line-end code: a line ends with
// the code that brings its position to the width or beyond. Each code byte is an operation in
// its top three bits and a count in the other five, completed by the next byte in the long
// forms:
//   0 / 1  8 x n or 8 x (256 n + b) 0-pixels     6 / 7  the same counts of 1-pixels
//   4 / 5  n or 256 n + b literal bytes follow (most significant bit first, 1 = 1-pixel)
//   2, 3   refused
// The 0-pixels are the foreground.
#pragma once

#include <cstdint>
#include <string>

#include "qmv/image_record.h"
#include "readers/common/input_file.h"
#include "readers/common/run_builder.h"
#include "shell/status.h"

namespace readers::vidar {

// Decodes one line of `runs.width()` pixels from `input` into `runs` (which the caller has
// cleared). Guarantees: every code consumes at least one byte, so decoding ends; positions
// are 64-bit and runs are clipped at the width, so a code that carries the position past the
// right edge only loses the pixels beyond it. ERR_READ_FAILED where a code byte or the count
// byte of op 5 is missing; ERR_TRUNCATED_ZERO_RUN, ERR_TRUNCATED_ONE_RUN where op 1 or op 7
// lacks its second byte; ERR_TRUNCATED_LITERAL for a missing literal byte; ERR_BAD_DATA for
// op 2 or 3.
[[nodiscard]] shell::Status decode_vidar_line(common::InputFile& input, common::RunBuilder& runs);

// The converter (interface of driver::Converter). Decodes exactly the header's line count,
// so the QMV header always matches the records behind it.
[[nodiscard]] shell::Status convert_vidar_file(const std::string& input_path, std::string& output_path, qmv::ImageRecord& image,
                                 std::uint16_t flags);

}  // namespace readers::vidar
