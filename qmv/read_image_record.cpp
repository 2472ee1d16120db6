/*
 * Looks for stored image settings first in the trailer at the end of the file, then in the text
 * side file. An empty optional from the trailer lookup is what sends control to the side file.
 */
#include "qmv/read_image_record.h"

#include <optional>

#include "platform/file.h"
#include "qmv/byte_order.h"
#include "qmv/qmd_line.h"
#include "qmv/qmv2_trailer.h"
#include "shell/paths.h"

namespace qmv {
namespace {

// The ImageRecord block of the file's trailer, when the trailer lists one and it reads whole.
std::optional<ImageRecord> stored_image_record(const std::string& path) {
  platform::File file = platform::File::open_read(path);
  if (!file.is_open()) return std::nullopt;
  std::optional<QmvTrailer> trailer = find_qmv_trailer(file);
  if (!trailer) return std::nullopt;
  const QmvTrailerEntry* entry = find_trailer_entry(*trailer, QMV_KIND_IMAGE_RECORD);
  if (entry == nullptr) return std::nullopt;
  ImageRecordBytes bytes;
  if (!file.seek(entry->offset) || file.read(bytes.data(), bytes.size()) != static_cast<long long>(bytes.size()))
    return std::nullopt;
  // The block is still in the file's own byte order here, and decoding expects little-endian
  // bytes, so this must come first.
  if (!convert_record_order(bytes, trailer->byte_order, QMV_KIND_IMAGE_RECORD)) return std::nullopt;
  return decode_image_record(bytes);
}

}  // namespace

void read_image_record(const std::string& path, ImageRecord& record) {
  if (std::optional<ImageRecord> stored = stored_image_record(path)) {
    record = *stored;
  } else {
    std::string qmd_path = path;
    shell::set_extension(qmd_path, ".qmd");
    // A line broken off after "(1 2 3" replaces only speckle_limit, skip_factor and image_mode.
    if (!shell::is_same_file(qmd_path, path)) read_qmd_file(qmd_path, record);  // any count will do
  }
  record.magic = 0;
  record.version = 1;
}

}  // namespace qmv
