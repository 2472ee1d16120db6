/*
 * Reads the fixed-size header in one call, settles its byte order from the mark inside it, and
 * only then takes out the fields that tell the reader where the data start.
 */
#include "readers/scangraphics/scangraphics_header.h"

#include <array>

namespace readers::scangraphics {

shell::Status read_scangraphics_header(common::InputFile& input, ScanGraphicsHeader& header) {
  std::array<std::uint8_t, SCANGRAPHICS_HEADER_BYTES> bytes{};
  if (input.read(bytes.data(), bytes.size()) != common::Read::data) return shell::ERR_READ_FAILED;
  common::Fields f(bytes, common::ByteOrder::little);
  // 0xFFFF reads the same in either byte order, so it can be tested before the order is known.
  if (f.u16(12) != SCANGRAPHICS_MARK) return shell::ERR_BAD_HEADER;
  // The byte-order mark 0xFFFE: FE FF in a little-endian file, FF FE in a big-endian one.
  if (bytes[14] == 0xFE && bytes[15] == 0xFF) {
    f.set_order(common::ByteOrder::little);
  } else if (bytes[14] == 0xFF && bytes[15] == 0xFE) {
    f.set_order(common::ByteOrder::big);
  } else {
    return shell::ERR_BAD_HEADER;
  }
  header.order = f.order();
  header.resolution = f.u16(2);
  header.lines = f.u16(6);
  header.width = f.u16(10);
  header.first_block = f.u16(16);
  header.first_word = f.u16(18);
  header.coding = f.u16(22);
  if (header.coding != SCANGRAPHICS_TRANSITION_CODING) return shell::ERR_UNSUPPORTED_CODING;
  // Block 0 would make first_block_offset() -512; a first word of 2..256 gives in-block offsets of
  // 2..510.
  if (header.first_block == 0 || header.first_word < 2 || header.first_word > SCANGRAPHICS_BLOCK_WORDS)
    return shell::ERR_BAD_HEADER;
  return shell::ERR_NONE;
}

}  // namespace readers::scangraphics
