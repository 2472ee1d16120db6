/*
 * Builds the 2048-byte text header of a CALS Group 4 file and writes it to the output.
 * write_cals_header tries its sources in order; an unreadable stored block or a short .moo file
 * ends the search with an error instead of leading to the next source. The stored and the default
 * header are filled in memory and share rewrite_cals_image_records, so orientation, size and
 * density describe the image in hand. The path of a .moo file is handed back only after its copy
 * has succeeded, since the caller deletes that file later.
 */
#include "g4export/cals_header.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "g4export/file_copy.h"
#include "qmv/qmv2_trailer.h"
#include "shell/paths.h"

namespace g4export {
namespace {

// Puts keyword and value at the start of record `index`, blanks behind them.
void put_record(CalsHeader& header, std::size_t index, std::string_view keyword,
                std::string_view value) {
  // Records count from 0 to 15; record 9, for example, starts at byte 1152.
  std::uint8_t* record = header.data() + index * CALS_RECORD_BYTES;
  // Blanking all 128 bytes first removes what a stored header had here; a shorter new value would
  // otherwise leave the tail of the old one.
  std::memset(record, ' ', CALS_RECORD_BYTES);
  std::string text = std::string(keyword) + std::string(value);
  // No terminating null is copied, and text beyond 128 bytes is cut so that it cannot run into the
  // next record.
  std::memcpy(record, text.data(), std::min(text.size(), CALS_RECORD_BYTES));
}

bool write_header(platform::File& output, const CalsHeader& header) {
  return output.write_all(header.data(), header.size());
}

// Source 1: the first stored header of the input's trailer that starts with "CALS".
// Nothing when there is none; a status when its block cannot be read.
std::optional<shell::Status> stored_header(platform::File& input, std::uint16_t lines,
                                           std::uint16_t width, const qmv::ImageRecord& record,
                                           CalsHeader& header) {
  std::optional<qmv::QmvTrailer> trailer = qmv::find_qmv_trailer(input);
  // Having no trailer is not an error: the empty optional sends the caller on to the .moo file.
  if (!trailer) return std::nullopt;
  for (int i = 0; i < trailer->used_entries(); ++i) {
    const qmv::QmvTrailerEntry& entry = trailer->entries[static_cast<std::size_t>(i)];
    if (entry.kind != qmv::QMV_KIND_CALS_HEADER) continue;
    if (!input.seek(entry.offset)) return shell::ERR_OPEN_FAILED;
    std::array<std::uint8_t, STORED_CALS_HEADER_BYTES> block;
    if (input.read(block.data(), block.size()) != static_cast<long long>(block.size())) {
      return shell::ERR_BAD_SLOT;
    }
    if (std::memcmp(block.data(), "CALS", 4) != 0) continue;
    // Bytes 6 to 2053 of the block are the header, exactly the 2048 that CalsHeader holds.
    std::copy_n(block.begin() + STORED_CALS_HEADER_START, header.size(), header.begin());
    rewrite_cals_image_records(header, lines, width, record);
    return shell::ERR_NONE;
  }
  return std::nullopt;
}

}  // namespace

std::int16_t get_cals_density_class(double density) {
  // A NaN (from a damaged stored record) exceeds no bound. It is told by its bits: comparing a
  // signalling NaN would raise the invalid-operation trap the programs run with.
  std::uint64_t bits;
  std::memcpy(&bits, &density, sizeof bits);
  // All exponent bits set with a nonzero fraction is a NaN. Infinities have a zero fraction and go
  // on to the loop, where the positive one ends as 1200 and the negative one as 200.
  if ((bits & 0x7FF0000000000000u) == 0x7FF0000000000000u && (bits & 0x000FFFFFFFFFFFFFu) != 0) return 200;
  // The bounds must stay in ascending order, as the first one not exceeded wins: 300.0 gives 300,
  // 300.5 gives 400 and 601 gives 1200.
  for (int bound : {200, 240, 300, 400, 600}) {
    if (!(density > bound)) return static_cast<std::int16_t>(bound);
  }
  return 1200;
}

std::string cals_orientation_value(std::int16_t rotation) {
  // Only the first number follows the rotation, in steps of 90; 0 and any value outside 1 to 3
  // give "000".
  switch (rotation) {
    case 1: return "090,270";
    case 2: return "180,270";
    case 3: return "270,270";
    default: return "000,270";
  }
}

std::string cals_size_value(std::uint16_t width, std::uint16_t lines) {
  char text[32];
  // Width comes first in the text, although most functions here take lines first. A 16-bit value
  // has at most five digits, so six places always hold it.
  std::snprintf(text, sizeof text, "%06u,%06u", static_cast<unsigned>(width),
                static_cast<unsigned>(lines));
  return text;
}

std::string cals_density_value(double density) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", static_cast<int>(get_cals_density_class(density)));
  return text;
}

CalsHeader default_cals_header(std::uint16_t lines, std::uint16_t width,
                               const qmv::ImageRecord& record) {
  CalsHeader header;
  // Records 11 to 15 are not set below, so this fill is what makes them blank.
  header.fill(' ');
  put_record(header, 0, "srcdocid: ", "NONE");
  put_record(header, 1, "dstdocid: ", "NONE");
  put_record(header, 2, "txtfilid: ", "NONE");
  put_record(header, 3, "figid: ", "NONE");
  put_record(header, 4, "srcgph: ", "NONE");
  put_record(header, 5, "doccls: ", "UNCLASS");
  put_record(header, 6, "rtype: ", "1");
  rewrite_cals_image_records(header, lines, width, record);
  put_record(header, 10, "notes: ", "NONE");
  return header;
}

void rewrite_cals_image_records(CalsHeader& header, std::uint16_t lines, std::uint16_t width,
                                const qmv::ImageRecord& record) {
  put_record(header, 7, "rorient: ", cals_orientation_value(record.rotation));
  put_record(header, 8, "rpelcnt: ", cals_size_value(width, lines));
  put_record(header, 9, "rdensty: ", cals_density_value(record.density));
}

std::string moo_file_name(const std::string& input_path) {
  std::string name = input_path;
  shell::set_extension(name, ".moo");
  // Without this test an input that itself ends in .moo would be taken as its own header and later
  // deleted.
  if (shell::is_same_file(name, input_path)) return {};
  return name;
}

shell::Status write_cals_header(platform::File& output, const std::string& input_path,
                                std::uint16_t lines, std::uint16_t width,
                                const qmv::ImageRecord& record, std::string& used_moo_path) {
  used_moo_path.clear();
  platform::File input = platform::File::open_read(input_path);
  if (!input.is_open()) return shell::ERR_OPEN_FAILED;

  CalsHeader header;
  // The optional is engaged for an error as well as for success; only an empty one leads on to the
  // .moo file.
  if (std::optional<shell::Status> stored = stored_header(input, lines, width, record, header)) {
    if (*stored != shell::ERR_NONE) return *stored;
    return write_header(output, header) ? shell::ERR_NONE : shell::ERR_SHORT_WRITE;
  }

  const std::string moo_path = moo_file_name(input_path);
  if (!moo_path.empty() && platform::is_regular_file(moo_path)) {
    platform::File moo = platform::File::open_read(moo_path);
    if (moo.is_open()) {
      shell::Status status = copy_file_bytes(output, moo, static_cast<std::int64_t>(header.size()));
      // The header fits in one copy chunk, so a .moo file that is too short has put nothing into
      // the output by now, and used_moo_path is still empty.
      if (status == shell::ERR_READ_FAILED) return shell::ERR_BAD_SLOT;
      if (status != shell::ERR_NONE) return shell::ERR_SHORT_WRITE;
      used_moo_path = moo_path;
      return shell::ERR_NONE;
    }
  }

  header = default_cals_header(lines, width, record);
  return write_header(output, header) ? shell::ERR_NONE : shell::ERR_SHORT_WRITE;
}

}  // namespace g4export
