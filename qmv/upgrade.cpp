#include "qmv/upgrade.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/file.h"
#include "platform/signals.h"
#include "qmv/byte_order.h"
#include "qmv/file_error.h"
#include "qmv/qmd_line.h"
#include "qmv/qmv2_trailer.h"
#include "shell/message_ids.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "shell/output.h"
#include "shell/paths.h"

namespace qmv {
namespace {

// A .rub text longer than this cannot hold 50 groups of sensible numbers; one whose groups
// run past it is refused rather than read in part.
constexpr std::size_t RUB_READ_LIMIT = 1 << 20;

using RubGroup = std::array<double, 4>;

struct RubScan {
  std::vector<RubGroup> groups;  // at most MAX_RUB_RECORDS + 1: one more means too many
  bool cut_short = false;        // the scan ran into the end of a text that was not read whole
};

// Reads groups of four numbers ("%lf %lf %lf %lf\n" over and over) until a group does not
// yield four finite numbers, the text ends, or there are more than MAX_RUB_RECORDS groups.
RubScan scan_rub_text(std::string_view text, bool whole) {
  RubScan scan;
  std::size_t at = 0;
  while (scan.groups.size() <= MAX_RUB_RECORDS) {
    RubGroup group;
    for (double& value : group) {
      std::string_view rest = text.substr(at);
      std::size_t length = shell::real_prefix_length(rest);
      bool at_end = length == rest.size() || rest.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
      if (!whole && at_end) {
        scan.cut_short = true;
        return scan;
      }
      if (length == 0) return scan;
      value = shell::read_real(rest.substr(0, length));
      if (!std::isfinite(value)) return scan;
      at += length;
    }
    scan.groups.push_back(group);
  }
  return scan;
}

// The rub records of the .rub file `path` in stored form, or a failure status. A path that
// is not a regular file gives no records.
[[nodiscard]] shell::Status read_rub_records(const std::string& path, std::vector<std::uint8_t>& records) {
  records.clear();
  if (!platform::is_regular_file(path)) return shell::ERR_NONE;
  platform::File file = platform::File::open_read(path);
  if (!file.is_open()) return shell::ERR_NONE;
  const std::int64_t size = file.size();
  if (size < 0) return shell::ERR_READ_FAILED;
  std::string text(static_cast<std::size_t>(std::min<std::int64_t>(size, RUB_READ_LIMIT)) + 1, '\0');
  long long got = file.read(text.data(), text.size());
  if (got < 0) return shell::ERR_READ_FAILED;
  const bool whole = static_cast<std::size_t>(got) <= RUB_READ_LIMIT;
  text.resize(whole ? static_cast<std::size_t>(got) : RUB_READ_LIMIT);
  RubScan scan = scan_rub_text(text, whole);
  if (scan.cut_short || scan.groups.size() > MAX_RUB_RECORDS) return shell::ERR_BAD_DATA;

  records.assign(RUB_RECORD_BYTES * scan.groups.size(), 0);
  for (std::size_t i = 0; i < scan.groups.size(); ++i) {
    std::span<std::uint8_t> record(&records[RUB_RECORD_BYTES * i], RUB_RECORD_BYTES);
    put_le16(&record[2], QMV_ENTRY_REVISION);
    for (std::size_t k = 0; k < 4; ++k) put_le_double(&record[8 + 8 * k], scan.groups[i][k]);
    if (!convert_record_order(record, HOST_BYTE_ORDER, QMV_KIND_RUBS)) return shell::ERR_LAYOUT_REFUSED;
  }
  return shell::ERR_NONE;
}

// Cuts the file back to `length` and makes that durable, through its descriptor or, when that
// is gone or fails, by its name. When neither works the file keeps what was written.
void cut_back(platform::File& file, const std::string& path, std::int64_t length) {
  if (file.is_open() && file.truncate(length) && file.sync()) return;
  platform::truncate_file(path, length);
}

// Writes `tail` at `length`, makes it durable and closes the file; on any failure the file is
// cut back to `length`. False after a failure. A file that cannot even be cut back ends in
// part of the tail without a trailer, which a later run upgrades again.
[[nodiscard]] bool append_whole(platform::File& file, const std::string& path, std::int64_t length,
                                const std::vector<std::uint8_t>& tail) {
  if (file.seek(length) && file.write_all(tail.data(), tail.size()) && file.sync() && file.close()) return true;
  // The write failure is reported whether or not the file could be cut back.
  cut_back(file, path, length);
  return false;
}

void print_statistics(const ImageRecord& image, const std::string& input_path) {
  shell::print_text(shell::Stream::out, "\n");
  shell::print_message(shell::Stream::out, shell::MSG_STATISTICS);
  shell::print_message(shell::Stream::out, shell::MSG_SIZE_PIXELS,
                      {static_cast<unsigned>(image.lines), static_cast<unsigned>(image.width)});
  shell::print_message(shell::Stream::out, shell::MSG_RESOLUTION_DPI, {image.density});
  shell::print_message(shell::Stream::out, shell::MSG_IMAGE_NAME, {input_path});
}

// The side-file name of the input with `extension`, or nothing when that name is the input.
std::optional<std::string> side_file_name(const std::string& input_path, std::string_view extension) {
  shell::PathParts parts = shell::split_path(input_path);
  std::string name = parts.drive + parts.directory + parts.name + std::string(extension);
  if (shell::is_same_file(name, input_path)) return std::nullopt;
  return name;
}

}  // namespace

shell::Status convert_qmv1_to_qmv2_file(const std::string& input_path, std::string& output_path,
                                        ImageRecord& image, std::uint16_t flags) {
  // Converted in place: there is no output for the driver or the abort path to delete.
  output_path.clear();
  shell::clear_current_output();

  platform::File file = platform::File::open_read_write(input_path);
  if (!file.is_open()) {
    print_file_error(input_path, file.error());
    return shell::ERR_OPEN_FAILED;
  }
  std::uint8_t header[4];
  if (file.read(header, sizeof header) != static_cast<long long>(sizeof header)) return shell::ERR_READ_FAILED;

  if (std::optional<QmvTrailer> trailer = find_qmv_trailer(file); trailer && is_strict_qmv2_trailer(*trailer)) {
    if (flags & shell::CONVERT_VERBOSE) shell::print_message(shell::Stream::out, shell::MSG_ALREADY_QMV2, {input_path});
    return shell::ERR_NONE;
  }
  const std::int64_t raster_length = file.size();
  if (raster_length < 0) return shell::ERR_READ_FAILED;

  const std::optional<std::string> qmd_path = side_file_name(input_path, ".qmd");
  const std::optional<std::string> rub_path = side_file_name(input_path, ".rub");
  if (qmd_path && read_qmd_file(*qmd_path, image) == QMD_FIELDS) {  // regular files only
    image.reserved_real = 0.0;
    image.name.fill('\0');
  }
  std::vector<std::uint8_t> rubs;
  if (rub_path) {
    if (shell::Status status = read_rub_records(*rub_path, rubs); status != shell::ERR_NONE) return status;
  }
  const std::size_t rub_count = rubs.size() / RUB_RECORD_BYTES;

  image.lines = get_be16(header);
  image.width = get_be16(header + 2);
  if (flags & shell::CONVERT_VERBOSE) print_statistics(image, input_path);

  // Everything appended is built first.
  std::vector<std::uint8_t> tail;
  if (shell::Status status = build_qmv2_tail(raster_length, image, rubs, static_cast<std::uint16_t>(rub_count), tail);
      status != shell::ERR_NONE)
    return status;

  // Then written in one step that ends with the file whole or as it was, Ctrl-C held off.
  const platform::TerminationSignalsHeld held(true);
  if (!append_whole(file, input_path, raster_length, tail)) return shell::ERR_WRITE_FAILED;
  if (rub_path) platform::remove_file(*rub_path);
  return shell::ERR_NONE;
}

}  // namespace qmv
