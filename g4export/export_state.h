// Group4ExportState: the record of one conversion of the Group 4 export, made for it by its
// caller and gone with it. It holds the conversion's output kind, the output being written
// with its strip layout and progress counts, the records appended to it, and the coder's part
// (mirror flag, bit order, the two transition lists).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ccitt/group4_encoder.h"
#include "platform/file.h"
#include "qmv/image_record.h"
#include "qmv/qmv2_trailer.h"
#include "shell/trailer.h"

namespace g4export {

using shell::GROUP4_FORMAT_CALS;
using shell::GROUP4_FORMAT_MORVANE;

inline constexpr std::uint16_t LINES_PER_STRIP = 512;
inline constexpr int STRIP_SLOTS = 256;
inline constexpr std::int64_t CALS_HEADER_BYTES = 2048;

struct Group4ExportState : ccitt::Group4CoderState {
  // A conversion into `export_format` (see export_format_of), with its bit order.
  explicit Group4ExportState(std::int16_t export_format);

  // GROUP4_FORMAT_MORVANE or GROUP4_FORMAT_CALS, fixed for the conversion.
  std::int16_t export_format = GROUP4_FORMAT_MORVANE;
  platform::File output_handle;   // the output being written
  std::uint16_t current_strip = 0;   // from 1
  std::uint16_t lines_per_strip = 0;
  std::uint16_t total_lines = 0;     // of the image being converted
  std::uint16_t strip_count = 0;  // strips of the current output; 0 when none is pending
  std::array<std::uint32_t, STRIP_SLOTS> strip_offsets{};
  std::array<std::uint32_t, STRIP_SLOTS> strip_byte_counts{};
  qmv::ImageRecord export_record;  // the record of the current output
  qmv::QmvTrailer output_trailer;  // the trailer being assembled
  // A ".moo" file whose header the current output took; deleted once the conversion is done.
  std::string used_moo_path;
};

// The output kind of a run whose ConfigRecord holds `input_format`: 9 is CALS; any other
// value (4, or what only a damaged program file holds) is Morvane Group 4.
std::int16_t export_format_of(std::int16_t input_format);

}  // namespace g4export
