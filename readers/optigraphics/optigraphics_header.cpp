/*
 * Reads the header in ascending file order and accepts it only when the coding, the line count and
 * the zero area pass. On success the input stands at the data offset, so the caller can start on
 * the code words at once; on failure the header may be partly filled.
 */
#include "readers/optigraphics/optigraphics_header.h"

#include <algorithm>
#include <array>

#include "readers/common/fields.h"

namespace readers::optigraphics {

shell::Status read_optigraphics_header(common::InputFile& input, OptigraphicsHeader& header) {
  constexpr auto big = common::ByteOrder::big;
  std::array<std::uint8_t, 24> start{};
  if (input.read(start.data(), start.size()) != common::Read::data) return shell::ERR_READ_FAILED;
  const common::Fields f(start, big);
  header.compression = f.u16(20);
  if (header.compression != OPTIGRAPHICS_RUN_LENGTH_CODING) return shell::ERR_UNSUPPORTED_CODING;
  header.lines = f.u16(4);
  header.width = f.u16(6);
  // The reader subtracts the dummy line from this count, and 0 less one would become 65535 in 16
  // bits.
  if (header.lines == 0) return shell::ERR_BAD_HEADER;

  std::array<std::uint8_t, 12> unused{};  // bytes 24..35
  if (input.read(unused.data(), unused.size()) != common::Read::data) return shell::ERR_READ_FAILED;

  std::uint16_t resolution = 0;
  if (input.seek(54) != shell::ERR_NONE || input.read_u16(resolution, big) != common::Read::data)
    return shell::ERR_READ_FAILED;
  header.resolution = resolution == 0 ? OPTIGRAPHICS_DEFAULT_RESOLUTION : resolution;

  std::array<std::uint8_t, OPTIGRAPHICS_ZERO_AREA> zero_area{};
  // The constant is both the offset and the size of the area, so the read ends at byte 1024.
  if (input.seek(OPTIGRAPHICS_ZERO_AREA) != shell::ERR_NONE ||
      input.read(zero_area.data(), zero_area.size()) != common::Read::data)
    return shell::ERR_READ_FAILED;
  if (std::any_of(zero_area.begin(), zero_area.end(), [](std::uint8_t b) { return b != 0; }))
    return shell::ERR_BAD_HEADER;
  return input.seek(OPTIGRAPHICS_DATA_OFFSET);
}

}  // namespace readers::optigraphics
