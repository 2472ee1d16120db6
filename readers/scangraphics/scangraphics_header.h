// The ScanGraphics RLE header: 42 bytes of 16-bit words in the byte order its mark at byte 14
// declares, naming where the data start and how they are coded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "readers/common/fields.h"
#include "readers/common/input_file.h"
#include "shell/status.h"

namespace readers::scangraphics {

inline constexpr std::size_t SCANGRAPHICS_HEADER_BYTES = 42;
inline constexpr std::uint16_t SCANGRAPHICS_MARK = 0xFFFF;
inline constexpr std::uint16_t SCANGRAPHICS_TRANSITION_CODING = 0x0100;
inline constexpr std::uint32_t SCANGRAPHICS_BLOCK_BYTES = 512;
inline constexpr std::uint16_t SCANGRAPHICS_BLOCK_WORDS = 256;
// Words 1 and 2 of every block after the first are not data.
inline constexpr std::uint16_t SCANGRAPHICS_LATER_BLOCK_FIRST_WORD = 3;

struct ScanGraphicsHeader {
  common::ByteOrder order = common::ByteOrder::little;
  std::uint16_t resolution = 0;   // dots per inch, 0 when not given
  std::uint16_t lines = 0;
  std::uint16_t width = 0;
  std::uint16_t first_block = 0;  // counted from 1
  std::uint16_t first_word = 0;   // counted from 1, within the first block
  std::uint16_t coding = 0;

  // The file offset of the first data block.
  std::int64_t first_block_offset() const {
    return (std::int64_t{first_block} - 1) * SCANGRAPHICS_BLOCK_BYTES;
  }
};

// Reads and checks the header. ERR_READ_FAILED for fewer than 42 bytes; ERR_BAD_HEADER when
// the mark at 12 or the byte-order mark at 14 is wrong, the first data block is 0, or the
// first data word is outside 2..256 (word 1 of the first block holds the leading empty-line
// count); ERR_UNSUPPORTED_CODING for a coding other than 0x0100.
[[nodiscard]] shell::Status read_scangraphics_header(common::InputFile& input, ScanGraphicsHeader& header);

}  // namespace readers::scangraphics
