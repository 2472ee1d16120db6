/*
 * Builds small files in memory from fixed patterns, so equal arguments give equal bytes. The QMV
 * files are layered: a raster of run records comes first, and the QMV 2 form appends an encoded
 * ImageRecord and a trailer whose offsets depend on the raster's length. The .QMD and program
 * files stand apart and take their layout from the qmv and shell encoders.
 */
#include "fixtures.h"

#include <cstring>

#include "qmv/byte_order.h"
#include "qmv/qmd_line.h"
#include "qmv/qmv2_trailer.h"
#include "shell/trailer.h"

namespace hostile {
namespace {

// Stores the high byte first, so 0x0102 becomes 01 02.
void put_word(Bytes& bytes, std::uint16_t word) {
  bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  bytes.push_back(static_cast<std::uint8_t>(word));
}

}  // namespace

Bytes qmv_raster(std::uint16_t lines, std::uint16_t width) {
  Bytes bytes;
  put_word(bytes, lines);
  put_word(bytes, width);
  for (std::uint16_t y = 0; y < lines; ++y) {
    // Runs [x, x + len) from the left, stored mirrored against the width, rightmost first.
    std::vector<std::pair<unsigned, unsigned>> runs;
    for (unsigned x = y % 5; x + 2 < width; x += 7 + y % 3) runs.push_back({x, x + 2 + y % 2});
    if (y % 4 == 3) runs.clear();
    put_word(bytes, static_cast<std::uint16_t>(runs.size()));
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
      put_word(bytes, static_cast<std::uint16_t>(width - it->second));
      put_word(bytes, static_cast<std::uint16_t>(width - it->first));
    }
  }
  return bytes;
}

qmv::ImageRecord sample_image_record(std::uint16_t lines, std::uint16_t width) {
  qmv::ImageRecord image = default_image_record();
  image.magic = qmv::IMAGE_RECORD_MAGIC;
  image.version = 2;
  image.lines = lines;
  image.width = width;
  image.x_position = 12.5;
  image.y_position = -3.25;
  image.density = 400.0;
  image.speckle_limit = 3;
  image.rotation = 1;
  std::strcpy(image.name.data(), "SHEET-7");
  return image;
}

Bytes qmv2_file(std::uint16_t lines, std::uint16_t width, const qmv::ImageRecord& image) {
  Bytes bytes = qmv_raster(lines, width);
  // Taken before anything is appended, because it is both the length of the raster's entry and the
  // offset of the ImageRecord's.
  const auto raster_length = static_cast<std::uint32_t>(bytes.size());
  const qmv::ImageRecordBytes record = qmv::encode_image_record(image);
  bytes.insert(bytes.end(), record.begin(), record.end());
  qmv::QmvTrailer trailer = qmv::new_qmv_trailer();
  qmv::add_trailer_entry(trailer, qmv::QMV_KIND_RASTER, qmv::QMV_RASTER_RUNS, 0, 0, raster_length);
  qmv::add_trailer_entry(trailer, qmv::QMV_KIND_IMAGE_RECORD, 0, 1, raster_length, qmv::IMAGE_RECORD_BYTES);
  const qmv::QmvTrailerBytes trailer_bytes = qmv::encode_qmv_trailer(trailer);
  bytes.insert(bytes.end(), trailer_bytes.begin(), trailer_bytes.end());
  return bytes;
}

Bytes qmd_file(const qmv::ImageRecord& image) {
  const std::string line = qmv::format_qmd_line(image);
  Bytes bytes(line.begin(), line.end());
  // The string's range leaves out its terminating NUL, so it is added by hand.
  bytes.push_back(0);
  return bytes;
}

Bytes program_file(std::size_t image_size) {
  Bytes file(image_size, 0x90);
  Bytes trailer = shell::delivered_trailer(image_size, shell::CatalogEdition::standard);
  shell::ConfigRecord config = shell::delivered_config_record(static_cast<std::uint32_t>(image_size));
  shell::store_unconfigured_defaults(config);
  const auto record = shell::encode_config_record(config);
  // Overwrites the delivered ConfigRecord behind the message block in place, so the trailer keeps
  // its length.
  std::memcpy(trailer.data() + shell::MESSAGE_BLOCK_BYTES, record.data(), record.size());
  file.insert(file.end(), trailer.begin(), trailer.end());
  return file;
}

}  // namespace hostile
