/*
 * Builds, encodes, finds and checks the directory at the end of a QMV 2 file. On the writing side
 * a trailer starts without entries, gains one for each block, and is encoded into one byte vector
 * behind the image record and the rubs, which append_qmv2_trailer then writes after the raster. On
 * the reading side the last bytes of a file are converted to host order, decoded and kept when the
 * signature matches. No state survives between calls.
 */
#include "qmv/qmv2_trailer.h"

#include <cerrno>
#include <cstring>

#include "qmv/byte_order.h"
#include "qmv/file_error.h"
#include "shell/output.h"

namespace qmv {
namespace {

// The signature and four 16-bit words make 24 bytes; 20 entries of 16 bytes add 320, which gives
// the 344 of QMV_TRAILER_BYTES.
constexpr std::size_t TRAILER_HEADER_BYTES = 24;
constexpr std::size_t TRAILER_ENTRY_BYTES = 16;

}  // namespace

QmvTrailer new_qmv_trailer() {
  QmvTrailer t;
  t.signature = QMV_TRAILER_SIGNATURE;
  t.byte_order = HOST_BYTE_ORDER;
  t.reserved_word = -1;
  t.version = QMV_TRAILER_VERSION;
  return t;
}

bool add_trailer_entry(QmvTrailer& t, std::uint16_t kind, std::uint16_t format, std::uint16_t count,
                       std::uint32_t offset, std::uint32_t length) {
  // entry_count doubles as the index of the next free entry, so 19 still fits and 20 is refused
  // before the array is overrun.
  if (t.entry_count >= QMV_TRAILER_ENTRIES) return false;
  t.entries[t.entry_count++] = QmvTrailerEntry{kind, format, QMV_ENTRY_REVISION, count, offset, length};
  return true;
}

const QmvTrailerEntry* find_trailer_entry(const QmvTrailer& t, std::uint16_t kind) {
  // used_entries caps a count that came from a file: a stored 500 still searches 20 entries. The
  // pointer returned leads into `t` and is valid only as long as `t` is.
  for (int i = 0; i < t.used_entries(); ++i)
    if (t.entries[static_cast<std::size_t>(i)].kind == kind) return &t.entries[static_cast<std::size_t>(i)];
  return nullptr;
}

QmvTrailerBytes encode_qmv_trailer(const QmvTrailer& t) {
  QmvTrailerBytes b{};
  std::memcpy(b.data(), t.signature.data(), 16);
  put_le16(&b[16], t.byte_order);
  put_le16(&b[18], static_cast<std::uint16_t>(t.reserved_word));
  put_le16(&b[20], t.version);
  put_le16(&b[22], t.entry_count);
  // Unused entries are written too, so the size is fixed; entry 2 starts at byte 24 + 32 = 56.
  for (std::size_t i = 0; i < t.entries.size(); ++i) {
    std::uint8_t* p = &b[TRAILER_HEADER_BYTES + TRAILER_ENTRY_BYTES * i];
    const QmvTrailerEntry& e = t.entries[i];
    put_le16(p, e.kind);
    put_le16(p + 2, e.format);
    put_le16(p + 4, e.revision);
    put_le16(p + 6, e.count);
    put_le32(p + 8, e.offset);
    put_le32(p + 12, e.length);
  }
  return b;
}

QmvTrailer decode_qmv_trailer(std::span<const std::uint8_t, QMV_TRAILER_BYTES> b) {
  QmvTrailer t;
  std::memcpy(t.signature.data(), b.data(), 16);
  t.byte_order = get_le16(&b[16]);
  // The cast brings back the sign: a stored 0xFFFF becomes the -1 that is_strict_qmv2_trailer
  // expects.
  t.reserved_word = static_cast<std::int16_t>(get_le16(&b[18]));
  t.version = get_le16(&b[20]);
  t.entry_count = get_le16(&b[22]);
  for (std::size_t i = 0; i < t.entries.size(); ++i) {
    const std::uint8_t* p = &b[TRAILER_HEADER_BYTES + TRAILER_ENTRY_BYTES * i];
    t.entries[i] = QmvTrailerEntry{get_le16(p), get_le16(p + 2), get_le16(p + 4), get_le16(p + 6),
                                   get_le32(p + 8), get_le32(p + 12)};
  }
  return t;
}

std::optional<QmvTrailer> find_qmv_trailer(platform::File& file) {
  const std::int64_t length = file.size();
  // Keeps the seek target below from going under zero, and turns away a negative size as well.
  if (length < static_cast<std::int64_t>(QMV_TRAILER_BYTES)) return std::nullopt;
  QmvTrailerBytes bytes;
  if (!file.seek(length - static_cast<std::int64_t>(QMV_TRAILER_BYTES)) ||
      file.read(bytes.data(), bytes.size()) != static_cast<long long>(bytes.size()))
    return std::nullopt;
  // The mark reads the same in either order.
  if (!convert_record_order(bytes, get_le16(&bytes[16]), QMV_TRAILER_KIND)) return std::nullopt;
  // byte_order still holds the file's own mark after the conversion; readers need it to convert
  // the blocks listed here.
  QmvTrailer trailer = decode_qmv_trailer(bytes);
  if (trailer.signature != QMV_TRAILER_SIGNATURE) return std::nullopt;
  return trailer;
}

bool is_strict_qmv2_trailer(const QmvTrailer& t) {
  // The signature is not tested, so pass a trailer that find_qmv_trailer returned.
  return t.version == QMV_TRAILER_VERSION && t.reserved_word == -1 && t.byte_order == HOST_BYTE_ORDER;
}

shell::Status build_qmv2_tail(std::int64_t raster_length, const ImageRecord& image, std::span<const std::uint8_t> rubs,
                              std::uint16_t rub_count, std::vector<std::uint8_t>& tail) {
  const auto appended = static_cast<std::int64_t>(IMAGE_RECORD_BYTES + rubs.size() + QMV_TRAILER_BYTES);
  // Subtracting on the right keeps the sum from overflowing. Without rubs 208 + 344 = 552 bytes
  // are added, so a raster of up to 4294966743 bytes passes; the 32-bit casts below then lose
  // nothing.
  if (raster_length > QMV2_MAX_FILE_BYTES - appended) return shell::ERR_WRITE_FAILED;
  const auto record_offset = static_cast<std::uint32_t>(raster_length);
  QmvTrailer trailer = new_qmv_trailer();
  // At most three entries go into an empty trailer, so the results need no check. Behind a raster
  // of 1000 bytes the record is listed at 1000 and the rubs at 1208.
  add_trailer_entry(trailer, QMV_KIND_RASTER, QMV_RASTER_RUNS, 0, 0, record_offset);
  add_trailer_entry(trailer, QMV_KIND_IMAGE_RECORD, 0, 1, record_offset, IMAGE_RECORD_BYTES);
  if (rub_count > 0)
    add_trailer_entry(trailer, QMV_KIND_RUBS, 0, rub_count,
                      record_offset + static_cast<std::uint32_t>(IMAGE_RECORD_BYTES),
                      static_cast<std::uint32_t>(rubs.size()));
  ImageRecordBytes record = encode_image_record(image);
  QmvTrailerBytes trailer_bytes = encode_qmv_trailer(trailer);
  if (!convert_record_order(record, HOST_BYTE_ORDER, QMV_KIND_IMAGE_RECORD) ||
      !convert_record_order(trailer_bytes, HOST_BYTE_ORDER, QMV_TRAILER_KIND))
    return shell::ERR_LAYOUT_REFUSED;
  // Touched only after both conversions succeed, so a failure leaves the old contents. The order
  // of the blocks must match the offsets entered above.
  tail.assign(record.begin(), record.end());
  tail.insert(tail.end(), rubs.begin(), rubs.end());
  tail.insert(tail.end(), trailer_bytes.begin(), trailer_bytes.end());
  return shell::ERR_NONE;
}

shell::Status append_qmv2_trailer(std::string& output_path, const ImageRecord& image) {
  platform::File file = platform::File::open_read_write(output_path);
  if (!file.is_open()) {
    print_file_error(output_path, file.error());
    return shell::ERR_OPEN_FAILED;
  }
  shell::record_current_output(output_path);
  const std::int64_t raster_bytes = file.size();
  if (raster_bytes < 0) {
    print_file_error(output_path, file.error());
    return shell::ERR_WRITE_FAILED;
  }
  std::vector<std::uint8_t> tail;
  if (shell::Status status = build_qmv2_tail(raster_bytes, image, {}, 0, tail); status != shell::ERR_NONE) {
    // This status comes from the size check, before any write, so the file has no error of its own
    // to print and EFBIG is given instead.
    if (status == shell::ERR_WRITE_FAILED) print_file_error(output_path, EFBIG);
    return status;
  }

  // The record and the trailer go out in one write.
  if (!file.seek(raster_bytes) || !file.write_all(tail.data(), tail.size()) || !file.close()) {
    print_file_error(output_path, file.error());
    return shell::ERR_WRITE_FAILED;
  }
  return shell::ERR_NONE;
}

}  // namespace qmv
