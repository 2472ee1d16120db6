// The Optigraphics header area: 1024 bytes of big-endian words, whose second half is all zero.
// Its line count includes the dummy line that opens the code stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "readers/common/input_file.h"
#include "shell/status.h"

namespace readers::optigraphics {

inline constexpr std::int64_t OPTIGRAPHICS_DATA_OFFSET = 1024;
inline constexpr std::int64_t OPTIGRAPHICS_ZERO_AREA = 512;  // bytes 512..1023
inline constexpr std::uint16_t OPTIGRAPHICS_RUN_LENGTH_CODING = 0;
inline constexpr double OPTIGRAPHICS_DEFAULT_RESOLUTION = 200.0;

struct OptigraphicsHeader {
  std::uint16_t lines = 0;  // the dummy line included
  std::uint16_t width = 0;
  std::uint16_t compression = 0;
  double resolution = 0.0;  // dots per inch, 200 when the header says 0
};

// Reads and checks the header area and leaves the input at the code words.
// ERR_READ_FAILED when a part of it cannot be read; ERR_UNSUPPORTED_CODING for a compression
// other than 0; ERR_BAD_HEADER for a line count of 0 (not even the dummy line) or a nonzero
// byte in bytes 512..1023.
[[nodiscard]] shell::Status read_optigraphics_header(common::InputFile& input, OptigraphicsHeader& header);

}  // namespace readers::optigraphics
