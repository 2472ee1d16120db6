// The writers that record the ImageRecord beside a finished QMV raster, one per output format:
// 1 the .QMD text side file, 2 the .QMX binary side file, 3 the QMV 2 trailer appended to the
// raster (qmv2_trailer.h), 4 the .QH binary side file. Each takes the driver's `output_path`,
// which names the raster; the writers of separate files give it their extension in place, so
// afterwards it names the side file that a failure leaves for the driver to delete. Each
// creates its file through the shell's current-output record and returns ERR_NONE,
// ERR_OPEN_FAILED or ERR_WRITE_FAILED (after a short write or a failed close), printing the
// system's error text with the file's name for both failures.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "qmv/image_record.h"
#include "qmv/qmv2_trailer.h"
#include "shell/status.h"

namespace qmv {

inline constexpr std::size_t QMX_RECORD_BYTES = 80;
using QmxRecordBytes = std::array<std::uint8_t, QMX_RECORD_BYTES>;

// The QmxRecord: the ten QmdLine fields as little-endian doubles, in the QmdLine's order.
QmxRecordBytes encode_qmx_record(const ImageRecord& image);

// Output format 1: the QmdLine, CR LF and a NUL in "<raster>.qmd".
[[nodiscard]] shell::Status write_qmd_file(std::string& output_path, const ImageRecord& image);

// Output format 2: the 80-byte QmxRecord in "<raster>.qmx".
[[nodiscard]] shell::Status write_qmx_file(std::string& output_path, const ImageRecord& image);

// Output format 4: the 208 bytes of the ImageRecord in "<raster>.qh".
[[nodiscard]] shell::Status write_qh_file(std::string& output_path, const ImageRecord& image);

}  // namespace qmv
