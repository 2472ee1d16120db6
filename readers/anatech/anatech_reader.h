// The Anatech reader: the converter of anaqmv.
//
// From byte 512 on, the data are 16-bit words in the header's byte order: per line the
// columns at which the colour changes (alternately the first column of a foreground run and
// the column just behind it), closed by 0xFFF0 0xFFF0; 0xFFF0 0xFFF2 ends the image. A column
// equal to the one before it is taken as one more (so a run can start at the first column of
// a line); a smaller one is refused. Columns are measured like the header's x start and x end.
#pragma once

#include <cstdint>
#include <string>

#include "qmv/image_record.h"
#include "shell/status.h"

namespace readers::anatech {

inline constexpr std::uint16_t ANATECH_ESCAPE = 0xFFF0;
inline constexpr std::uint16_t ANATECH_END_OF_LINE = 0xFFF0;  // after the escape
inline constexpr std::uint16_t ANATECH_END_OF_IMAGE = 0xFFF2;  // after the escape

// The converter (interface of driver::Converter). Every line the data hold is written; the
// QMV header and the ImageRecord's `lines` get the number of lines written. Guarantees on bad
// data: columns outside x start .. x end are ERR_BAD_DATA, so no position passes the line;
// more than 65535 lines are ERR_IMAGE_TOO_LARGE.
[[nodiscard]] shell::Status convert_anatech_file(const std::string& input_path, std::string& output_path, qmv::ImageRecord& image,
                                   std::uint16_t flags);

}  // namespace readers::anatech
