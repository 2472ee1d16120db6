// The QmdLine, the whole text of a .QMD side file:
//   "(speckle skip mode colour rotation reserved (x y) scale density)" CR LF, then one NUL,
// the six integers as signed 16-bit decimals, the four reals in fixed notation with six
// decimals ("%lf"). One formatter and one parser, shared by every writer and reader.
#pragma once

#include <string>
#include <string_view>

#include "qmv/image_record.h"

namespace qmv {

inline constexpr int QMD_FIELDS = 10;

// The line of `record`, ending in CR LF (the NUL that follows it on disk is not included).
std::string format_qmd_line(const ImageRecord& record);

// Scans `text` with the QmdLine pattern, in which white space matches any run of white space
// (none included). The fields speckle_limit, skip_factor, image_mode, color, rotation,
// reserved_short, x_position, y_position, scale and density are stored into `record` in that
// order as they are scanned; the scan ends at the first mismatch, at an integer beyond 16 bits
// and at a real that is not finite, leaving the later fields alone. Returns how many fields
// were stored (0..10); each caller decides what that count means for the rest of the record.
int scan_qmd_line(std::string_view text, ImageRecord& record);

// scan_qmd_line over the start of the file `path` (a .QMD line is short; at most the first
// 64 KiB are read). Returns the count of fields stored, or -1 when the file cannot be read or
// is not a regular file (a named pipe of that name is never opened).
int read_qmd_file(const std::string& path, ImageRecord& record);

}  // namespace qmv
