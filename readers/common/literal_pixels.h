// Literal bitmap bytes inside a run-length stream: several formats mix runs with a count of
// bytes that hold eight pixels each, most significant bit first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "readers/common/input_file.h"
#include "readers/common/run_builder.h"

namespace readers::common {

// Reads `count` literal bytes from `input` and adds their foreground pixels to `runs` from
// column `x` on; `foreground_bit` is the bit value of a foreground pixel. Pixels at or beyond
// the width are dropped. Reads through a small fixed buffer, so no count from the file sizes
// a buffer. Read::data, or how the read failed.
Read read_literal_pixels(InputFile& input, std::size_t count, std::uint64_t x, int foreground_bit,
                         RunBuilder& runs);

}  // namespace readers::common
