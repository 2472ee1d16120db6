// The converter of qmvg4: a QMV raster written as a CCITT Group 4 image, either a Morvane
// Group 4 file (strips of 512 lines behind two header words, then the records and a QMV 2
// trailer) or a CALS Type 1 file (a 2048-byte header, then the whole image as one strip).
#pragma once

#include <cstdint>
#include <string>

#include "qmv/image_record.h"
#include "shell/status.h"

namespace g4export {

inline constexpr std::uint16_t MAX_GROUP4_WIDTH = 32767;

// The Converter of qmvg4. Refuses an existing output (messages 80-82, ERR_OUTPUT_EXISTS) and
// an empty image (message 78, ERR_ALREADY_REPORTED); codes the image strip by strip; finishes
// the output; on success deletes the ".moo" file its CALS header came from.
shell::Status convert_qmv_to_group4_file(const std::string& input_path, std::string& output_path,
                                         qmv::ImageRecord& settings, std::uint16_t flags);

// Creates the output and writes its head: the Morvane header words or the CALS header. Sets
// the strip layout and the record of the output. Returns the lines per strip (512, or every
// line for CALS), or a negative value: -1 the output was not created, -2 its head was not
// written in full (the output is then closed), ERR_UNSUPPORTED_CODING more strips than the
// directory holds.
int open_group4_output(const std::string& output_path, std::uint16_t lines, std::uint16_t width,
                       const std::string& input_path, const qmv::ImageRecord& settings);

// Strip bookkeeping (strip numbers from 1; others are ignored): begin_strip pads the output to
// an even offset and notes where the strip starts; end_strip notes its length.
void begin_strip(int strip);
void end_strip(int strip);

}  // namespace g4export
