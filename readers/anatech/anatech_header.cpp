/*
 * Reads the 512 header bytes in one go and takes the byte order from them before any other number
 * is read. The order is kept in the header because the data words are read with it too.
 */
#include "readers/anatech/anatech_header.h"

#include <array>

namespace readers::anatech {

shell::Status read_anatech_header(common::InputFile& input, AnatechHeader& header) {
  std::array<std::uint8_t, ANATECH_HEADER_BYTES> bytes{};
  if (input.read(bytes.data(), bytes.size()) != common::Read::data) return shell::ERR_READ_FAILED;
  common::Fields f(bytes, common::ByteOrder::little);
  if (!f.equals(0, ".vec")) return shell::ERR_BAD_HEADER;
  // Any byte-order word but a little-endian 1 makes the file big-endian.
  if (f.u32(4) != 1) f.set_order(common::ByteOrder::big);
  header.order = f.order();
  header.date = f.text(12, ANATECH_DATE_BYTES);
  header.time = f.text(22, ANATECH_TIME_BYTES);
  header.x_start = f.u32(72);
  header.x_end = f.u32(76);
  header.y_start = f.u32(84);
  header.y_end = f.u32(88);
  header.x_resolution = f.s32(144);
  header.y_resolution = f.s32(148);
  // Must come before the span test, whose unsigned subtractions would wrap for a start beyond its
  // end.
  if (header.x_start > header.x_end || header.y_start > header.y_end) return shell::ERR_BAD_HEADER;
  // A span of 65535 passes; 65536 would become 0 in the 16-bit width() or lines().
  if (header.x_end - header.x_start > ANATECH_MAX_SPAN || header.y_end - header.y_start > ANATECH_MAX_SPAN)
    return shell::ERR_IMAGE_TOO_LARGE;
  return shell::ERR_NONE;
}

}  // namespace readers::anatech
