// The converter of qmvg4: a QMV raster written as a CCITT Group 4 image, either a Morvane
// Group 4 file (strips of 512 lines behind two header words, then the records and a QMV 2
// trailer) or a CALS Type 1 file (a 2048-byte header, then the whole image as one strip).
#pragma once

#include <cstdint>
#include <string>

#include "g4export/export_state.h"
#include "qmv/image_record.h"
#include "shell/status.h"

namespace g4export {

inline constexpr std::uint16_t MAX_GROUP4_WIDTH = 32767;

// The conversion of qmvg4 into `export_format`. Refuses an existing output (messages 80-82,
// ERR_OUTPUT_EXISTS) and an empty image (message 78, ERR_ALREADY_REPORTED); codes the image
// strip by strip; finishes the output; on success deletes the ".moo" file its CALS header
// came from.
[[nodiscard]] shell::Status convert_qmv_to_group4_file(const std::string& input_path, std::string& output_path,
                                                       qmv::ImageRecord& settings, std::uint16_t flags,
                                                       std::int16_t export_format);

// A converter as the driver calls it: one output kind each.
using Group4Converter = shell::Status (*)(const std::string& input_path, std::string& output_path,
                                          qmv::ImageRecord& settings, std::uint16_t flags);

// The converter into the output kind export_format_of(`input_format`) gives.
Group4Converter group4_converter(std::int16_t input_format);

// The converter of a qmvg4 run, from its configuration.
Group4Converter group4_run_converter(const shell::ConfigRecord& config);

// The same conversion through a state made for it (a Group4ExportState just constructed with
// the output kind), which shows afterwards what the conversion left.
[[nodiscard]] shell::Status convert_qmv_to_group4(const std::string& input_path, std::string& output_path,
                                    qmv::ImageRecord& settings, std::uint16_t flags,
                                    Group4ExportState& state);

// The failures of open_group4_output besides ERR_UNSUPPORTED_CODING.
inline constexpr int OUTPUT_NOT_CREATED = -1;
inline constexpr int OUTPUT_HEAD_NOT_WRITTEN = -2;  // also: the position behind it not set
inline constexpr int OUTPUT_HEAD_UNREADABLE = -3;   // the input or the source of a CALS header
inline constexpr int OUTPUT_NAME_TAKEN = -4;        // an entry came to the output's name

// Creates the output, only where no entry has its name, and writes its head: the Morvane
// header words or the CALS header (the output then stands behind it). Sets the strip layout
// and the record of the output. Returns the lines per strip (512, or every line for CALS), or
// a negative value: one of the four above (the output is then closed) or
// ERR_UNSUPPORTED_CODING (more strips than the directory holds).
int open_group4_output(Group4ExportState& state, const std::string& output_path, std::uint16_t lines, std::uint16_t width,
                       const std::string& input_path, const qmv::ImageRecord& settings);

// Strip bookkeeping (strip numbers from 1; others are ignored): begin_strip pads the output to
// an even offset and notes where the strip starts; end_strip notes its length. False when the
// output's position cannot be had or the pad byte is not written: the strip directory would
// point at the wrong bytes.
[[nodiscard]] bool begin_strip(Group4ExportState& state, int strip);
[[nodiscard]] bool end_strip(Group4ExportState& state, int strip);

}  // namespace g4export
