// The Microtek Eyestar reader: a 256-byte header, then one record per line, top line first,
// each either T.4 one-dimensional (Modified Huffman) codes or a plain bitmap; black pixels
// are the foreground. Output through the QMV word file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "qmv/image_record.h"
#include "readers/common/input_file.h"
#include "readers/common/record_builder.h"
#include "shell/status.h"

namespace readers::eyestar {

inline constexpr std::size_t EYESTAR_HEADER_BYTES = 256;
inline constexpr std::string_view EYESTAR_SIGNATURE = "MICROTEK SCANNER300";
inline constexpr std::uint8_t EYESTAR_LINE_CODED = 0x20;  // flags bit: the data are codes
inline constexpr double EYESTAR_RESOLUTION = 300.0;

struct EyestarHeader {
  std::string name;  // the signature, which is also the image name
  std::uint16_t lines = 0;
  std::uint16_t width = 0;
  double resolution = EYESTAR_RESOLUTION;
};

// Reads and checks the header and leaves the input at the first line record.
// ERR_READ_FAILED (too short), ERR_BAD_DATA (wrong signature or type, a failed seek).
[[nodiscard]] shell::Status read_eyestar_header(common::InputFile& input, EyestarHeader& header);

// Bytes of zero fill that a coded record's data must be followed by in memory: codes that
// run past the record read zeros, and zeros form no code, so the line ends there.
inline constexpr std::size_t EYESTAR_CODE_FILL = 4;

// Decodes one coded line of `width` pixels into `record` (its black runs, left to right)
// through the Modified Huffman code lookup. `data` holds the record's bytes followed by
// EYESTAR_CODE_FILL zero bytes.
// Guarantees: reads stay inside `data`; every code consumes bits, so decoding ends; the line
// ends at bits that form no code, at an EOL, or at a run longer than the pixels left (that
// run is dropped); runs never pass the width. Make-up codes in a row add up; a terminating
// code ends the pending make-up.
void decode_eyestar_line(std::span<const std::uint8_t> data, std::uint32_t width, common::RecordBuilder& record);

// The converter of eyeqmv.
[[nodiscard]] shell::Status convert_eyestar_file(const std::string& input_path, std::string& output_path, qmv::ImageRecord& image,
                                   std::uint16_t flags);

}  // namespace readers::eyestar
