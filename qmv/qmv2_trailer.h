// The QMV 2 trailer: the 344-byte directory that ends a QMV 2 file. Behind the raster (which
// keeps its place at the start of the file) come blocks of little-endian records, then the
// trailer: a 16-byte signature, the byte-order mark of the trailer and its blocks, a reserved
// word -1, version 2, the entry count and 20 entries of kind, format, revision (always 2),
// count, offset and length; the entries not in use are zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file.h"
#include "qmv/image_record.h"
#include "shell/status.h"

namespace qmv {

inline constexpr std::size_t QMV_TRAILER_BYTES = 344;
inline constexpr int QMV_TRAILER_ENTRIES = 20;
inline constexpr std::uint16_t QMV_TRAILER_VERSION = 2;
inline constexpr std::uint16_t QMV_ENTRY_REVISION = 2;
inline constexpr std::array<std::uint8_t, 16> QMV_TRAILER_SIGNATURE = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1A, 0x1A, 0x55, 0x64, 0x73, 0x82, 0x43, 0x4A};

// Block kinds (also the blocks' RecordLayout kinds) and raster formats.
inline constexpr std::uint16_t QMV_KIND_RASTER = 1;
inline constexpr std::uint16_t QMV_KIND_IMAGE_RECORD = 2;
inline constexpr std::uint16_t QMV_KIND_STRIP_DIRECTORY = 3;
inline constexpr std::uint16_t QMV_KIND_RUBS = 5;
inline constexpr std::uint16_t QMV_KIND_CALS_HEADER = 16;
inline constexpr std::uint16_t QMV_RASTER_RUNS = 2;
inline constexpr std::uint16_t QMV_RASTER_GROUP4 = 5;
inline constexpr int QMV_TRAILER_KIND = -1;  // the trailer's own RecordLayout kind

// The largest file a trailer can describe: every offset and length is 32-bit.
inline constexpr std::int64_t QMV2_MAX_FILE_BYTES = 0xFFFFFFFFll;

struct QmvTrailerEntry {
  std::uint16_t kind = 0;
  std::uint16_t format = 0;
  std::uint16_t revision = 0;
  std::uint16_t count = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};

struct QmvTrailer {
  std::array<std::uint8_t, 16> signature{};
  std::uint16_t byte_order = 0;
  std::int16_t reserved_word = 0;
  std::uint16_t version = 0;
  std::uint16_t entry_count = 0;
  std::array<QmvTrailerEntry, QMV_TRAILER_ENTRIES> entries{};

  // The entries in use: entry_count of them, at most the 20 the trailer holds.
  int used_entries() const { return entry_count < QMV_TRAILER_ENTRIES ? entry_count : QMV_TRAILER_ENTRIES; }
};

using QmvTrailerBytes = std::array<std::uint8_t, QMV_TRAILER_BYTES>;

// A trailer as the writers write it: signature, "II", reserved word -1, version 2, no entries.
QmvTrailer new_qmv_trailer();

// Fills the next free entry (revision 2) and counts it; false when all 20 are in use.
bool add_trailer_entry(QmvTrailer& trailer, std::uint16_t kind, std::uint16_t format, std::uint16_t count,
                       std::uint32_t offset, std::uint32_t length);

// The first entry in use of `kind`, or nullptr.
const QmvTrailerEntry* find_trailer_entry(const QmvTrailer& trailer, std::uint16_t kind);

// The trailer's 344 bytes in host order ("II"), and back.
QmvTrailerBytes encode_qmv_trailer(const QmvTrailer& trailer);
QmvTrailer decode_qmv_trailer(std::span<const std::uint8_t, QMV_TRAILER_BYTES> bytes);

// The one trailer finder of every reader: reads the last 344 bytes of `file`, brings them into
// host order by their byte-order mark and returns them when all 16 signature bytes match.
// Nothing when the file is shorter than 344 bytes, cannot be read, or the signature differs.
// The file position afterwards is unspecified.
std::optional<QmvTrailer> find_qmv_trailer(platform::File& file);

// The stricter test of a file already upgraded: version 2, reserved word -1 and mark "II".
bool is_strict_qmv2_trailer(const QmvTrailer& trailer);

// What a QMV 2 file holds behind its raster of `raster_length` (>= 0) bytes, in host order, into
// `tail`: the ImageRecord, then the `rub_count` rub records `rubs` when there are any, then the
// trailer listing the raster and each of them. ERR_NONE; ERR_WRITE_FAILED when the grown file
// would be too large for the trailer's 32-bit fields; ERR_LAYOUT_REFUSED when a record cannot
// be brought into host order.
[[nodiscard]] shell::Status build_qmv2_tail(std::int64_t raster_length, const ImageRecord& image, std::span<const std::uint8_t> rubs,
                              std::uint16_t rub_count, std::vector<std::uint8_t>& tail);

// Appends the ImageRecord and a trailer listing the raster and the record to the raster
// `output_path` just written (the name is not changed). ERR_NONE; ERR_OPEN_FAILED with the
// error text when the raster cannot be opened; ERR_WRITE_FAILED with the error text after a
// failed write or close, or when the grown file would be too large for the trailer's 32-bit
// fields (nothing is written then).
[[nodiscard]] shell::Status append_qmv2_trailer(std::string& output_path, const ImageRecord& image);

}  // namespace qmv
