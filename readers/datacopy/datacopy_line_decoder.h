// The Datacopy line decoder: one coded line of a Datacopy Group 3 IMG file is a sequence of
// chunks, one per started 216 bytes (1728 pixels) of the line, each a length word and T.4
// one-dimensional codes (white first) read from little-endian 16-bit words, top bit first.
// Codes are decoded by direct table lookup: 9 bits per white code, 13 per black code.
// Output bits: white 1, black 0, most significant bit first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "readers/common/input_file.h"
#include "shell/status.h"

namespace readers::datacopy {

inline constexpr std::size_t DATACOPY_CHUNK_BYTES = 216;
inline constexpr std::uint16_t DATACOPY_MIN_CHUNK_LENGTH = 2;
inline constexpr std::uint16_t DATACOPY_MAX_CHUNK_LENGTH = 1298;  // 1296 code bytes
inline constexpr std::uint8_t DATACOPY_CODE_END = 91;

// Code values: 0..63 terminating runs, 64..90 make-up runs (v - 63) * 64, 91 the end of a
// chunk's codes (seven 0 bits: EOL, an extended make-up code, or fill).
struct DatacopyTables {
  std::array<std::uint8_t, 512> datacopy_white_lookup{};   // the next 9 bits
  std::array<std::uint8_t, 92> datacopy_white_lengths{};
  std::array<std::uint8_t, 4096> datacopy_black_lookup{};  // the 12 bits after a leading 0
  std::array<std::uint8_t, 92> datacopy_black_lengths{};
};

// The tables, built once from the T.4 code tables.
const DatacopyTables& datacopy_tables();

// Decodes one chunk's code bytes into `line` from byte `start` on.
// Guarantees: bits beyond the code bytes read as 0, which ends the codes, so decoding always
// ends; nothing is written at or beyond the end of `line`; only complete bytes are stored,
// and bytes the codes do not reach keep what they held.
void decode_mh_chunk(std::span<const std::uint8_t> codes, std::span<std::uint8_t> line, std::size_t start);

// Reads and decodes every chunk of one line of `line.size()` bytes (the bytes per line).
// 0, or ERR_READ_FAILED when a chunk cannot be read in full or its length word is below 2
// or above 1298. `chunk` is scratch space reused from line to line.
[[nodiscard]] shell::Status read_datacopy_line(common::InputFile& input, std::span<std::uint8_t> line,
                                 std::vector<std::uint8_t>& chunk);

}  // namespace readers::datacopy
