// Fixtures of the Eyestar, Datacopy, camera image and PCK formats, from the reader tests' encoders.
#include "format_fixtures.h"
#include "readers/support/encoders.h"

namespace hostile {
namespace {

using reader_test::make_row;

// A small drawing: edge pixels, a long run, single dots and an empty line.
reader_test::Raster drawing(unsigned width, unsigned lines) {
  reader_test::Raster raster(static_cast<int>(width), 0);
  for (unsigned y = 0; y < lines; ++y) {
    raster.add_row(make_row(width, [&](unsigned x) {
      if (y == 2) return false;
      if (y == 0) return x < 30;
      // The inner run grows with the line: y = 1 sets columns 11 to 14, y = 7 sets 11 to 20. The
      // (x + y) % 7 dots move one column left per line, so neighbouring lines differ.
      return x == 0 || x + 1 == width || (x + y) % 7 == 0 || (x > 10 && x < 14 + y);
    }));
  }
  return raster;
}

}  // namespace

std::vector<FormatFixture> eyestar_fixtures() {
  // 45 pixels are five whole bytes and five bits, so a row packed at one bit per pixel ends inside
  // a byte.
  const auto raster = drawing(45, 8);
  reader_test::EyestarOptions bitmap;
  bitmap.lines = reader_test::EyestarLines::bitmap;
  reader_test::EyestarOptions mixed;
  mixed.lines = reader_test::EyestarLines::mixed;
  mixed.end_with_eol = true;
  return {{"coded", reader_test::encode_eyestar(raster)},
          {"bitmap", reader_test::encode_eyestar(raster, bitmap)},
          {"mixed", reader_test::encode_eyestar(raster, mixed)}};
}

std::vector<FormatFixture> datacopy_fixtures() {
  const auto raster = drawing(48, 8);  // the short form stores whole bytes
  reader_test::DatacopyOptions long_plain;
  long_plain.long_form = true;
  long_plain.name = "SHEET";
  // Copied from long_plain after its fields are set, so it keeps the long form and the name and
  // differs in the coding alone.
  reader_test::DatacopyOptions long_coded = long_plain;
  long_coded.coded = true;
  return {{"short", reader_test::encode_datacopy(raster)},
          {"long", reader_test::encode_datacopy(raster, long_plain)},
          {"coded", reader_test::encode_datacopy(raster, long_coded)}};
}

std::vector<FormatFixture> camera_fixtures() {
  const auto raster = drawing(45, 8);
  reader_test::CameraOptions long_ops;
  long_ops.long_operations = true;
  return {{"short-ops", reader_test::encode_camera(raster)}, {"long-ops", reader_test::encode_camera(raster, long_ops)}};
}

std::vector<FormatFixture> pck_fixtures() {
  const auto raster = drawing(45, 8);
  reader_test::PckOptions escaped;
  escaped.escape_every_entry = true;
  return {{"plain", reader_test::encode_pck(raster)}, {"escaped", reader_test::encode_pck(raster, escaped)}};
}

}  // namespace hostile
