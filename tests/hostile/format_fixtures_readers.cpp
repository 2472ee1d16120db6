// Fixtures of the nine scanner formats, from the reader tests' encoders.
#include "format_fixtures.h"
#include "readers/support/encoders.h"

namespace hostile {
namespace {

using reader_test::make_row;

// A small drawing: edge pixels, a long run, single dots and an empty line.
reader_test::Raster dotted_drawing(unsigned width, unsigned lines) {
  // Starts with no lines; each add_row below appends one.
  reader_test::Raster raster(static_cast<int>(width), 0);
  for (unsigned y = 0; y < lines; ++y) {
    raster.add_row(make_row(width, [&](unsigned x) {
      if (y == 2) return false;
      if (y == 0) return x < 30;
      return x == 0 || x + 1 == width || (x + y) % 7 == 0 || (x > 10 && x < 14 + y);
    }));
  }
  return raster;
}

// Edge runs, with sparse long runs added on the odd lines and line 2 empty.
reader_test::Raster edges_drawing(int width, int lines) {
  reader_test::Raster raster = reader_test::make_raster("edges", width, lines, 3);
  const reader_test::Raster random = reader_test::make_raster("sparse", width, lines, 5);
  for (int y = 0; y < lines; ++y)
    for (int x = 0; x < width; ++x)
      if (y == 2) raster.at(x, y) = 0;
      else if (y % 2) raster.at(x, y) = static_cast<std::uint8_t>(raster.at(x, y) | random.at(x, y));
  return raster;
}

}  // namespace

std::vector<FormatFixture> eyestar_fixtures() {
  // 45 is not a multiple of 8: five whole bytes and 5 pixels over, so a line packed into bytes
  // ends in a partly used one.
  const auto raster = dotted_drawing(45, 8);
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
  const auto raster = dotted_drawing(48, 8);  // the short form stores whole bytes
  reader_test::DatacopyOptions long_plain;
  long_plain.long_form = true;
  long_plain.name = "SHEET";
  // Takes over the long form and the name from long_plain, so the two fixtures differ only in the
  // coding. Set the shared options before this copy.
  reader_test::DatacopyOptions long_coded = long_plain;
  long_coded.coded = true;
  return {{"short", reader_test::encode_datacopy(raster)},
          {"long", reader_test::encode_datacopy(raster, long_plain)},
          {"coded", reader_test::encode_datacopy(raster, long_coded)}};
}

std::vector<FormatFixture> camera_fixtures() {
  const auto raster = dotted_drawing(45, 8);
  reader_test::CameraOptions long_ops;
  long_ops.long_operations = true;
  return {{"short-ops", reader_test::encode_camera(raster)}, {"long-ops", reader_test::encode_camera(raster, long_ops)}};
}

std::vector<FormatFixture> pck_fixtures() {
  const auto raster = dotted_drawing(45, 8);
  // Same raster as the plain variant, so any difference between the two files comes from the
  // escapes.
  reader_test::PckOptions escaped;
  escaped.escape_every_entry = true;
  return {{"plain", reader_test::encode_pck(raster)}, {"escaped", reader_test::encode_pck(raster, escaped)}};
}

std::vector<FormatFixture> gtx_fixtures() {
  const auto raster = edges_drawing(45, 8);
  // Both options change together here; the aligned variant keeps the encoder's defaults.
  reader_test::GtxOptions packed;
  packed.byte_aligned = false;
  packed.reverse_bits = true;
  return {{"aligned", reader_test::encode_gtx(raster)}, {"packed", reader_test::encode_gtx(raster, packed)}};
}

std::vector<FormatFixture> scangraphics_fixtures() {
  const auto raster = edges_drawing(45, 8);
  reader_test::ScanGraphicsOptions big;
  big.big_endian = true;
  big.skip_empty_lines = true;
  big.leading_empty = 1;
  return {{"little", reader_test::encode_scangraphics(raster)},
          {"big", reader_test::encode_scangraphics(raster, big)}};
}

std::vector<FormatFixture> vidar_fixtures() {
  // 48 pixels fill six bytes exactly, unlike the 45 of most other drawings here.
  const auto raster = edges_drawing(48, 8);
  reader_test::VidarOptions counted;
  counted.variant = 1;
  counted.long_forms = true;
  reader_test::VidarOptions banded;
  // Bands of 3 do not divide the 8 lines, so the last band is left with 2.
  banded.lines_per_band = 3;
  banded.literals_only = false;
  reader_test::VidarOptions literals;
  literals.variant = 2;
  literals.literals_only = true;
  return {{"counted", reader_test::encode_vidar(raster, counted)},
          {"banded", reader_test::encode_vidar(raster, banded)},
          {"literals", reader_test::encode_vidar(raster, literals)}};
}

std::vector<FormatFixture> anatech_fixtures() {
  const auto raster = edges_drawing(45, 8);
  // Only the byte order is changed; raster and remaining options match the little variant.
  reader_test::AnatechOptions big;
  big.big_endian = true;
  return {{"little", reader_test::encode_anatech(raster)}, {"big", reader_test::encode_anatech(raster, big)}};
}

std::vector<FormatFixture> optigraphics_fixtures() {
  const auto raster = edges_drawing(45, 8);
  // Three options are combined in one file, so a failure on it alone does not tell which of them
  // is the cause.
  reader_test::OptigraphicsOptions literals;
  literals.literals_only = true;
  literals.no_ops = true;
  literals.dummy_pixels = true;
  return {{"runs", reader_test::encode_optigraphics(raster)},
          {"literals", reader_test::encode_optigraphics(raster, literals)}};
}

}  // namespace hostile
