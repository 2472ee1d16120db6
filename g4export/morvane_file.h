// The Morvane Group 4 file: two big-endian header words (lines, width), the raster as T.6
// strips of 512 lines each starting at an even offset, then the ImageRecord, the
// StripDirectory, the blocks copied from the input's trailer and a QMV 2 trailer listing them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "g4export/export_state.h"
#include "shell/status.h"

namespace g4export {

inline constexpr std::uint16_t STRIP_DIRECTORY_FORMAT = 0x205;
inline constexpr std::size_t STRIP_DIRECTORY_BYTES = 1032;
// The trailer's own three entries leave this many for blocks copied from the input.
inline constexpr int COPIED_ENTRY_SLOTS = qmv::QMV_TRAILER_ENTRIES - 3;

// The StripDirectory as stored (little-endian): strip count, lines per strip, two zero words,
// then the 256 strip offsets. It gives no strip lengths.
std::array<std::uint8_t, STRIP_DIRECTORY_BYTES> encode_strip_directory(
    std::uint16_t strip_count, std::uint16_t lines_per_strip,
    const std::array<std::uint32_t, STRIP_SLOTS>& strip_offsets);

// Completes the Morvane Group 4 file open in the state's `output_handle` after its last strip
// and closes it: appends the ImageRecord, the StripDirectory and the input's other trailer
// blocks (blocks of an "MM" input converted to "II" record by record where their kind has a
// layout in the Group 4 export's table that fits their length), and the trailer. A CALS
// output is only closed. ERR_NONE; ERR_SHORT_WRITE for a short write of a record, directory
// or trailer; ERR_READ_FAILED for a block past the input's end; ERR_WRITE_FAILED for a failed
// copy or close; ERR_BAD_DATA when the input lists more blocks than the trailer can take;
// ERR_OPEN_FAILED when the input cannot be reopened; ERR_NO_MEMORY.
[[nodiscard]] shell::Status finish_morvane_group4_file(Group4ExportState& state, const std::string& input_path);

}  // namespace g4export
