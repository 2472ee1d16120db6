// The Intergraph/IVS PCK reader. The file has no header: it is a sequence of line records,
// each 0x82, a little-endian length N, N data bytes (run-length entries and one final byte
// that is not one) and 'V'. The line count is the number of records and the width the total
// of the first line that has one, so the QMV header words are written at the end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "qmv/image_record.h"
#include "readers/common/input_file.h"
#include "readers/common/run_builder.h"
#include "shell/status.h"

namespace readers::pck {

inline constexpr std::uint8_t PCK_LINE_START = 0x82;
inline constexpr std::uint8_t PCK_LINE_END = 'V';
inline constexpr std::uint8_t PCK_ESCAPE = 0xFF;  // a 16-bit little-endian length follows

// One byte of the input: data, the end of the file, or a read error.
common::Read read_pck_byte(common::InputFile& input, std::uint8_t& byte);

// The transition columns of one record's data: the running sums t0, t1, ... of its entries,
// read for as long as an entry starts before the last data byte. ERR_BAD_DATA when an
// escape would take a length byte from beyond the data. Sums cannot wrap: N bytes hold at
// most N / 3 entries of 65535.
[[nodiscard]] shell::Status decode_pck_transitions(std::span<const std::uint8_t> data, std::vector<std::uint32_t>& transitions);

// Adds a line's foreground runs [t1, t2), [t3, t4), ... to `runs`; with an even number of
// entries the last one is trailing background. The builder clips them at its width.
void add_pck_runs(const std::vector<std::uint32_t>& transitions, common::RunBuilder& runs);

// The converter of pckqmv.
[[nodiscard]] shell::Status convert_pck_file(const std::string& input_path, std::string& output_path, qmv::ImageRecord& image,
                               std::uint16_t flags);

}  // namespace readers::pck
