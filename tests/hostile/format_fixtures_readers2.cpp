// Fixtures of the formats whose encoders live with the second reader suites.
#include "format_fixtures.h"
#include "readers2/encoders.h"

namespace hostile {
namespace {

readers2_test::Raster drawing(int width, int lines) {
  readers2_test::Raster raster = readers2_test::make_raster("edges", width, lines, 3);
  // It must have the size of the first raster, because both are read at the same x and y below.
  const readers2_test::Raster random = readers2_test::make_raster("sparse", width, lines, 5);
  for (int y = 0; y < lines; ++y)
    for (int x = 0; x < width; ++x)
      if (y == 2) raster.at(x, y) = 0;
      else if (y % 2) raster.at(x, y) = static_cast<std::uint8_t>(raster.at(x, y) | random.at(x, y));
  return raster;
}

}  // namespace

std::vector<FormatFixture> gtx_fixtures() {
  const auto raster = drawing(45, 8);
  // Both options change together, so a fault seen in this fixture alone may come from either one.
  readers2_test::GtxOptions packed;
  packed.byte_aligned = false;
  packed.reverse_bits = true;
  return {{"aligned", readers2_test::encode_gtx(raster)}, {"packed", readers2_test::encode_gtx(raster, packed)}};
}

std::vector<FormatFixture> scangraphics_fixtures() {
  const auto raster = drawing(45, 8);
  readers2_test::ScanGraphicsOptions big;
  big.big_endian = true;
  big.skip_empty_lines = true;
  big.leading_empty = 1;
  return {{"little", readers2_test::encode_scangraphics(raster)},
          {"big", readers2_test::encode_scangraphics(raster, big)}};
}

std::vector<FormatFixture> vidar_fixtures() {
  // 48 pixels fill six bytes exactly, unlike the 45 of the other fixtures here.
  const auto raster = drawing(48, 8);
  readers2_test::VidarOptions counted;
  counted.variant = 1;
  counted.long_forms = true;
  readers2_test::VidarOptions banded;
  // Eight lines do not divide into bands of three, so the bands cannot all be full.
  banded.lines_per_band = 3;
  banded.literals_only = false;
  readers2_test::VidarOptions literals;
  literals.variant = 2;
  literals.literals_only = true;
  return {{"counted", readers2_test::encode_vidar(raster, counted)},
          {"banded", readers2_test::encode_vidar(raster, banded)},
          {"literals", readers2_test::encode_vidar(raster, literals)}};
}

std::vector<FormatFixture> anatech_fixtures() {
  const auto raster = drawing(45, 8);
  readers2_test::AnatechOptions big;
  big.big_endian = true;
  return {{"little", readers2_test::encode_anatech(raster)}, {"big", readers2_test::encode_anatech(raster, big)}};
}

std::vector<FormatFixture> optigraphics_fixtures() {
  const auto raster = drawing(45, 8);
  // The three options are set together, so this fixture leaves the defaults of "runs" in several
  // ways at once.
  readers2_test::OptigraphicsOptions literals;
  literals.literals_only = true;
  literals.no_ops = true;
  literals.dummy_pixels = true;
  return {{"runs", readers2_test::encode_optigraphics(raster)},
          {"literals", readers2_test::encode_optigraphics(raster, literals)}};
}

}  // namespace hostile
