// The QMV 1 to QMV 2 upgrade: the converter of qmvup, which works on the input in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "qmv/image_record.h"
#include "shell/status.h"

namespace qmv {

inline constexpr std::size_t MAX_RUB_RECORDS = 50;
inline constexpr std::size_t RUB_RECORD_BYTES = 168;

// Upgrades the QMV 1 file `input_path` in place: behind the unchanged raster it appends the
// ImageRecord (`image` with the header's lines and width, and the ten QmdLine fields of the
// file's .qmd when there is one), the rub records of its .rub text file (groups of four
// numbers) and a trailer listing them; then it deletes the .rub. `output_path` is emptied at
// once, since no output file is written. A file that already ends in a strict QMV 2 trailer is
// left alone (message 72 with CONVERT_VERBOSE).
//
// All or nothing: everything appended is built first and written in one step, with SIGINT,
// SIGTERM and SIGHUP held off until the file is whole or cut back to its old length. Returns
// ERR_NONE; ERR_OPEN_FAILED (with the error text); ERR_READ_FAILED for a short header or an
// unreadable .rub; ERR_BAD_DATA for a .rub of more than 50 groups (or one too long to read
// whole); ERR_WRITE_FAILED when writing fails or the grown file would not fit the trailer's
// 32-bit fields. After any failure the input and its .rub are as they were (unless the
// input cannot even be cut back: then it ends in part of the tail without a trailer).
[[nodiscard]] shell::Status convert_qmv1_to_qmv2_file(const std::string& input_path, std::string& output_path,
                                        ImageRecord& image, std::uint16_t flags);

}  // namespace qmv
