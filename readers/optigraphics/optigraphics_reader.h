// The Optigraphics run-length reader: the converter of optqmv.
//
// From byte 1024 on, big-endian code words: an operation in the top four bits, a count n in
// the other twelve.
//   0  nothing              1  16 n background pixels     2  16 n foreground pixels
//   3  n literal words follow (16 n pixels, most significant bit first, 1 = foreground)
//   5  end of the image     7  end of the line            any other: refused
// The first line of the stream is a dummy line, counted by the header.
#pragma once

#include <cstdint>
#include <string>

#include "qmv/image_record.h"
#include "readers/common/input_file.h"
#include "readers/common/run_builder.h"
#include "shell/status.h"

namespace readers::optigraphics {

// What ended a line's codes.
enum class LineEnd { end_of_line, end_of_image };

// Decodes the codes of one line into `runs` (cleared by the caller) up to its end-of-line or
// end-of-image code. Guarantees: every code consumes its word, so decoding ends; positions are
// 64-bit and runs are clipped at the width, so codes that carry the position past the right
// edge only lose the pixels beyond it. ERR_READ_FAILED when a code word or a literal byte
// cannot be read; ERR_BAD_DATA for op 4, 6 or 8 to 15.
[[nodiscard]] shell::Status decode_optigraphics_line(common::InputFile& input, common::RunBuilder& runs, LineEnd& end);

// The converter (interface of driver::Converter). Drops the dummy line and writes exactly the
// header's line count less one: lines the data do not reach are empty, data beyond the count
// are not read.
[[nodiscard]] shell::Status convert_optigraphics_file(const std::string& input_path, std::string& output_path,
                                        qmv::ImageRecord& image, std::uint16_t flags);

}  // namespace readers::optigraphics
