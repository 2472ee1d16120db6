/*
 * Translates an image record between its in-memory struct and its fixed 208-byte stored form. Both
 * directions place each field at an explicit offset, so neither struct padding nor the host's byte
 * order affects the result. The two functions mirror each other, and a changed offset or width
 * must be changed in both.
 */
#include "qmv/image_record.h"

#include <cstring>

#include "qmv/byte_order.h"

namespace qmv {

ImageRecordBytes encode_image_record(const ImageRecord& r) {
  ImageRecordBytes b{};
  std::uint8_t* p = b.data();
  put_le16(p + 0, r.magic);
  put_le16(p + 2, r.version);
  put_le16(p + 4, r.lines);
  put_le16(p + 6, r.width);
  put_le_double(p + 8, r.x_position);
  put_le_double(p + 16, r.y_position);
  put_le_double(p + 24, r.scale);
  put_le_double(p + 32, r.density);
  put_le_double(p + 40, r.reserved_real);
  // Signed fields are stored as their two's-complement bit pattern: -1 becomes 0xFFFF here and
  // decodes to -1 again.
  put_le16(p + 48, static_cast<std::uint16_t>(r.skip_factor));
  put_le16(p + 50, static_cast<std::uint16_t>(r.speckle_limit));
  put_le16(p + 52, static_cast<std::uint16_t>(r.rotation));
  put_le16(p + 54, static_cast<std::uint16_t>(r.image_mode));
  put_le16(p + 56, static_cast<std::uint16_t>(r.color));
  put_le16(p + 58, static_cast<std::uint16_t>(r.reserved_short));
  put_le32(p + 60, static_cast<std::uint32_t>(r.reserved_long));
  // The name fills bytes 64 to 207, which completes the 208. All 144 characters are copied,
  // including whatever follows the NUL.
  std::memcpy(p + 64, r.name.data(), IMAGE_NAME_CHARS);
  return b;
}

ImageRecord decode_image_record(std::span<const std::uint8_t, IMAGE_RECORD_BYTES> bytes) {
  const std::uint8_t* p = bytes.data();
  ImageRecord r;
  // The magic is passed on as found, without a check; judging it is left to the caller.
  r.magic = get_le16(p + 0);
  r.version = get_le16(p + 2);
  r.lines = get_le16(p + 4);
  r.width = get_le16(p + 6);
  r.x_position = get_le_double(p + 8);
  r.y_position = get_le_double(p + 16);
  r.scale = get_le_double(p + 24);
  r.density = get_le_double(p + 32);
  r.reserved_real = get_le_double(p + 40);
  r.skip_factor = static_cast<std::int16_t>(get_le16(p + 48));
  r.speckle_limit = static_cast<std::int16_t>(get_le16(p + 50));
  r.rotation = static_cast<std::int16_t>(get_le16(p + 52));
  r.image_mode = static_cast<std::int16_t>(get_le16(p + 54));
  r.color = static_cast<std::int16_t>(get_le16(p + 56));
  r.reserved_short = static_cast<std::int16_t>(get_le16(p + 58));
  r.reserved_long = static_cast<std::int32_t>(get_le32(p + 60));
  // No NUL is added, so the name is terminated only if the stored bytes contain one.
  std::memcpy(r.name.data(), p + 64, IMAGE_NAME_CHARS);
  return r;
}

}  // namespace qmv
