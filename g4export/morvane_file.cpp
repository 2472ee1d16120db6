/*
 * Appends the closing part of a Morvane Group 4 file behind its coded strips and closes the
 * output. Each block is written at the output's current position and then listed in the state's
 * trailer with the offset it got, so the trailer itself can be encoded only after the last block.
 * Offsets are held in 64 bits and checked against the QMV 2 size limit before they are narrowed to
 * the 32 bits an entry holds. The first failure stops the appending and travels up as a status,
 * but the output is closed all the same.
 */
#include "g4export/morvane_file.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "g4export/file_copy.h"
#include "qmv/byte_order.h"
#include "qmv/qmv2_trailer.h"

namespace g4export {
namespace {

// Records converted per read while copying an "MM" block.
constexpr std::size_t kRecordsPerChunk = 64;

// These kinds are written afresh for the output. Copying the input's as well would list them
// twice, with a record and a strip directory that describe the input's raster.
bool is_own_kind(std::uint16_t kind) {
  return kind == qmv::QMV_KIND_RASTER || kind == qmv::QMV_KIND_IMAGE_RECORD ||
         kind == qmv::QMV_KIND_STRIP_DIRECTORY;
}

// Copies `count` records of `record_bytes` each, converting each from the order `mark` names.
[[nodiscard]] shell::Status copy_converted_records(platform::File& output, platform::File& input,
                                     std::size_t count, std::size_t record_bytes,
                                     std::uint16_t mark, int kind) {
  // The buffer is no larger than the block needs: 150 records go through it as 64, 64 and 22,
  // while 10 records allocate room for 10. With a count of zero the loop does not run.
  const std::size_t chunk_records = std::min(count, kRecordsPerChunk);
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[chunk_records * record_bytes]);
  if (!buffer) return shell::ERR_NO_MEMORY;
  while (count > 0) {
    const std::size_t n = std::min(count, chunk_records);
    const std::size_t bytes = n * record_bytes;
    // A short read fails the whole copy, so a record that came in only partly is never converted
    // or written.
    if (input.read(buffer.get(), bytes) != static_cast<long long>(bytes)) return shell::ERR_READ_FAILED;
    for (std::size_t i = 0; i < n; ++i) {
      qmv::convert_record_order({buffer.get() + i * record_bytes, record_bytes}, mark, kind,
                                qmv::LayoutTable::group4_export);
    }
    if (!output.write_all(buffer.get(), bytes)) return shell::ERR_WRITE_FAILED;
    count -= n;
  }
  return shell::ERR_NONE;
}

// Copies one block of the input's trailer to the end of the output and lists it.
[[nodiscard]] shell::Status copy_block(platform::File& output, platform::File& input, std::int64_t input_size,
                         const qmv::QmvTrailerEntry& entry, std::uint16_t mark,
                         qmv::QmvTrailer& trailer) {
  // The offset is widened first, so that a large offset plus a length cannot wrap around 32 bits
  // and pass as lying inside the input.
  if (static_cast<std::int64_t>(entry.offset) + entry.length > input_size) {
    return shell::ERR_READ_FAILED;
  }
  // Taken before anything is written, because this is where the block starts and what its trailer
  // entry must point at.
  const std::int64_t placed = output.tell();
  if (placed < 0 || placed + entry.length > qmv::QMV2_MAX_FILE_BYTES) return shell::ERR_WRITE_FAILED;
  if (!input.seek(entry.offset)) return shell::ERR_READ_FAILED;

  const std::size_t record_bytes = qmv::record_layout_bytes(entry.kind, qmv::LayoutTable::group4_export);
  shell::Status status;
  // Converting needs a known layout and a length that is exactly count times record size. With
  // 8-byte records, a count of 3 and a length of 24 are converted; a length of 26 is copied byte
  // for byte, as is a block already in host order.
  if (mark != qmv::HOST_BYTE_ORDER && record_bytes > 0 &&
      static_cast<std::uint64_t>(entry.count) * record_bytes == entry.length) {
    status = copy_converted_records(output, input, entry.count, record_bytes, mark, entry.kind);
  } else {
    status = copy_file_bytes(output, input, entry.length);
  }
  if (status != shell::ERR_NONE) return status;
  qmv::add_trailer_entry(trailer, entry.kind, entry.format, entry.count,
                         static_cast<std::uint32_t>(placed), entry.length);
  // add_trailer_entry takes no revision, so it is carried over into the entry just added, which is
  // the last one.
  trailer.entries[trailer.entry_count - 1u].revision = entry.revision;
  return shell::ERR_NONE;
}

// Appends the blocks of the input's trailer other than its raster, ImageRecord and strip
// directory, in the order of its entries. An input without a trailer has none.
[[nodiscard]] shell::Status copy_input_blocks(platform::File& output, const std::string& input_path,
                                qmv::QmvTrailer& trailer) {
  platform::File input = platform::File::open_read(input_path);
  if (!input.is_open()) return shell::ERR_OPEN_FAILED;
  const std::int64_t input_size = input.size();
  std::optional<qmv::QmvTrailer> input_trailer = qmv::find_qmv_trailer(input);
  if (!input_trailer) return shell::ERR_NONE;

  std::vector<qmv::QmvTrailerEntry> blocks;
  for (int i = 0; i < input_trailer->used_entries(); ++i) {
    const qmv::QmvTrailerEntry& entry = input_trailer->entries[static_cast<std::size_t>(i)];
    if (!is_own_kind(entry.kind)) blocks.push_back(entry);
  }
  // Checked before the first copy, so too long a list fails without a block being written. The
  // input's own raster, record and directory were filtered out above and do not count.
  if (blocks.size() > static_cast<std::size_t>(COPIED_ENTRY_SLOTS)) return shell::ERR_BAD_DATA;
  for (const qmv::QmvTrailerEntry& entry : blocks) {
    shell::Status status =
        copy_block(output, input, input_size, entry, input_trailer->byte_order, trailer);
    if (status != shell::ERR_NONE) return status;
  }
  return shell::ERR_NONE;
}

// Writes `bytes` at the end of the output and lists them. ERR_SHORT_WRITE on a short write.
template <std::size_t N>
[[nodiscard]] shell::Status append_listed(platform::File& output, const std::array<std::uint8_t, N>& bytes,
                            std::uint16_t kind, std::uint16_t format, std::uint16_t count,
                            qmv::QmvTrailer& trailer) {
  const std::int64_t at = output.tell();
  if (at < 0 || at + static_cast<std::int64_t>(N) > qmv::QMV2_MAX_FILE_BYTES) {
    return shell::ERR_SHORT_WRITE;
  }
  if (!output.write_all(bytes.data(), N)) return shell::ERR_SHORT_WRITE;
  qmv::add_trailer_entry(trailer, kind, format, count, static_cast<std::uint32_t>(at),
                         static_cast<std::uint32_t>(N));
  return shell::ERR_NONE;
}

[[nodiscard]] shell::Status append_records(Group4ExportState& state, const std::string& input_path) {
  platform::File& output = state.output_handle;
  qmv::QmvTrailer& trailer = state.output_trailer;
  trailer = qmv::new_qmv_trailer();

  // The end of the output is where the raster stops, wherever the last write or seek left the
  // position.
  if (!output.seek_end(0)) return shell::ERR_SHORT_WRITE;
  const std::int64_t raster_length = output.tell();
  if (raster_length < 0 || raster_length > qmv::QMV2_MAX_FILE_BYTES) return shell::ERR_SHORT_WRITE;
  // The raster entry starts at offset 0, so its length also takes in the two header words and the
  // pad bytes between strips.
  qmv::add_trailer_entry(trailer, qmv::QMV_KIND_RASTER, qmv::QMV_RASTER_GROUP4, 0, 0,
                         static_cast<std::uint32_t>(raster_length));

  state.export_record.magic = qmv::IMAGE_RECORD_MAGIC;
  state.export_record.version = 1;
  shell::Status status = append_listed(output, qmv::encode_image_record(state.export_record),
                                       qmv::QMV_KIND_IMAGE_RECORD, 0, 1, trailer);
  if (status != shell::ERR_NONE) return status;
  // Reads the strip count and offsets from the state, so these must still be those of the finished
  // image here.
  status = append_listed(output,
                         encode_strip_directory(state.strip_count, state.lines_per_strip,
                                                state.strip_offsets),
                         qmv::QMV_KIND_STRIP_DIRECTORY, STRIP_DIRECTORY_FORMAT, 0, trailer);
  if (status != shell::ERR_NONE) return status;

  status = copy_input_blocks(output, input_path, trailer);
  if (status != shell::ERR_NONE) return status;

  const qmv::QmvTrailerBytes bytes = qmv::encode_qmv_trailer(trailer);
  if (!output.write_all(bytes.data(), bytes.size())) return shell::ERR_SHORT_WRITE;
  return shell::ERR_NONE;
}

}  // namespace

std::array<std::uint8_t, STRIP_DIRECTORY_BYTES> encode_strip_directory(
    std::uint16_t strip_count, std::uint16_t lines_per_strip,
    const std::array<std::uint32_t, STRIP_SLOTS>& strip_offsets) {
  // Zero-filled at the start, which leaves bytes 4 to 7 as the two zero words.
  std::array<std::uint8_t, STRIP_DIRECTORY_BYTES> bytes{};
  qmv::put_le16(bytes.data(), strip_count);
  qmv::put_le16(bytes.data() + 2, lines_per_strip);
  for (std::size_t i = 0; i < strip_offsets.size(); ++i) {
    // Index 0 lands at byte 8 and index 255 at byte 1028, which ends exactly at 1032. Slots beyond
    // the strip count are written as they stand in the array.
    qmv::put_le32(bytes.data() + 8 + 4 * i, strip_offsets[i]);
  }
  return bytes;
}

shell::Status finish_morvane_group4_file(Group4ExportState& state, const std::string& input_path) {
  shell::Status status = shell::ERR_NONE;
  if (state.export_format != GROUP4_FORMAT_CALS && state.output_handle.is_open()) {
    status = append_records(state, input_path);
  }
  // close() comes before the status test in this condition, so the output is closed after a failed
  // append too; a failed close is reported only when nothing failed earlier.
  if (state.output_handle.is_open() && !state.output_handle.close() && status == shell::ERR_NONE) {
    status = shell::ERR_WRITE_FAILED;
  }
  state.output_handle = platform::File();
  // Cleared only after append_records has stored the count in the strip directory.
  state.strip_count = 0;
  return status;
}

}  // namespace g4export
