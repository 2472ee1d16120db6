/*
 * Encodes an image record as text, as ten doubles or as the packed record, and writes it to a file
 * beside the raster. Each writer builds its bytes in memory first, then hands them to
 * write_side_file, which changes the caller's path, creates the file, writes and closes it.
 */
#include "qmv/side_files.h"

#include "platform/file.h"
#include "qmv/byte_order.h"
#include "qmv/file_error.h"
#include "qmv/qmd_line.h"
#include "shell/output.h"
#include "shell/paths.h"

namespace qmv {
namespace {

// Gives `output_path` the extension, creates the file and writes `bytes` to it.
shell::Status write_side_file(std::string& output_path, std::string_view extension, const void* bytes,
                              std::size_t length) {
  shell::set_extension(output_path, extension);
  platform::File file = shell::create_output_file(output_path);
  if (!file.is_open()) {
    print_file_error(output_path, file.error());
    return shell::ERR_OPEN_FAILED;
  }
  // The close counts as part of the write, since a delayed write error may show up only there.
  if (!file.write_all(bytes, length) || !file.close()) {
    print_file_error(output_path, file.error());
    return shell::ERR_WRITE_FAILED;
  }
  return shell::ERR_NONE;
}

}  // namespace

QmxRecordBytes encode_qmx_record(const ImageRecord& r) {
  // The order of this list is the file layout: value i lands at byte 8 * i, so density, the tenth,
  // fills bytes 72 to 79.
  const double values[] = {static_cast<double>(r.speckle_limit), static_cast<double>(r.skip_factor),
                           static_cast<double>(r.image_mode),    static_cast<double>(r.color),
                           static_cast<double>(r.rotation),      static_cast<double>(r.reserved_short),
                           r.x_position,                         r.y_position,
                           r.scale,                              r.density};
  QmxRecordBytes b{};
  for (std::size_t i = 0; i < std::size(values); ++i) put_le_double(&b[8 * i], values[i]);
  return b;
}

shell::Status write_qmd_file(std::string& output_path, const ImageRecord& image) {
  std::string text = format_qmd_line(image);
  // Pushed into the string itself so that size() counts it and it is written with the line.
  text.push_back('\0');
  return write_side_file(output_path, ".qmd", text.data(), text.size());
}

shell::Status write_qmx_file(std::string& output_path, const ImageRecord& image) {
  QmxRecordBytes record = encode_qmx_record(image);
  return write_side_file(output_path, ".qmx", record.data(), record.size());
}

shell::Status write_qh_file(std::string& output_path, const ImageRecord& image) {
  ImageRecordBytes record = encode_image_record(image);
  // Converted before write_side_file is called, so a refusal creates no file and leaves
  // output_path as it was.
  if (!convert_record_order(record, HOST_BYTE_ORDER, QMV_KIND_IMAGE_RECORD)) return shell::ERR_LAYOUT_REFUSED;
  return write_side_file(output_path, ".qh ", record.data(), record.size());
}

}  // namespace qmv
