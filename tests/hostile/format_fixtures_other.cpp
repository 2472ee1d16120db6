// Fixtures of TIFF (written by libtiff through the fixture writer) and of the QMV inputs of
// the Group 4 export and the upgrade.
#include "fixtures.h"
#include "format_fixtures.h"
#include "harness.h"
#include "test_support.h"
#include "tools/tiffwrite/tiff_writer.h"

namespace hostile {
namespace {

tiffwrite::Bitmap drawing(std::uint32_t width, std::uint32_t height) {
  tiffwrite::Bitmap bitmap(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    if (y == 2) continue;
    bitmap.fill(0, 3 + y % 4, y);
    bitmap.fill(width - 1 - y % 3, width, y);
    bitmap.fill(10 + y, 20 + 2 * y, y);
    for (std::uint32_t x = y % 5; x < width; x += 9) bitmap.set(x, y);
  }
  return bitmap;
}

Bytes tiff_bytes(const tiffwrite::TiffOptions& options) {
  const testing_support::TempDir dir;
  const std::string path = dir.file("fixture.tif");
  // The file is read before dir goes out of scope. A failed write gives empty bytes, and the
  // fixture stays in the list under its name.
  return tiffwrite::write_tiff(path, drawing(45, 9), options) ? read_bytes(path) : Bytes{};
}

}  // namespace

std::vector<FormatFixture> tiff_fixtures() {
  tiffwrite::TiffOptions plain;
  // The drawing has 9 lines, so strips of 4 leave a last strip of a single line; the strips of 5
  // below split it 5 and 4.
  plain.rows_per_strip = 4;
  plain.x_resolution = plain.y_resolution = 300.0;
  plain.document_name = "SHEET";
  tiffwrite::TiffOptions packbits;
  packbits.compression = 32773;
  packbits.big_endian = true;
  packbits.photometric = 1;
  tiffwrite::TiffOptions huffman;
  huffman.compression = 2;
  huffman.fill_order = 2;
  huffman.rows_per_strip = 5;
  // Copied after huffman is filled in, so it keeps the compression and strip height and differs
  // only in what follows.
  tiffwrite::TiffOptions huffman_big = huffman;
  huffman_big.big_endian = true;
  huffman_big.fill_order = 1;
  huffman_big.x_position = 1.5;
  return {{"none", tiff_bytes(plain)},
          {"packbits", tiff_bytes(packbits)},
          {"huffman", tiff_bytes(huffman)},
          {"huffman-mm", tiff_bytes(huffman_big)}};
}

std::vector<FormatFixture> qmv_input_fixtures() {
  return {{"qmv1", qmv_raster(12, 60)},
          {"qmv2", qmv2_file(12, 60, sample_image_record(12, 60))},
          {"qmv1-wide", qmv_raster(3, 700)}};
}

}  // namespace hostile
