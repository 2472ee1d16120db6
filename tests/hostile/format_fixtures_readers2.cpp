// Fixtures of the GTX, ScanGraphics, Vidar, Anatech and Optigraphics formats, from the reader
// tests' encoders.
#include "format_fixtures.h"
#include "readers/support/encoders.h"

namespace hostile {
namespace {

reader_test::Raster drawing(int width, int lines) {
  reader_test::Raster raster = reader_test::make_raster("edges", width, lines, 3);
  const reader_test::Raster random = reader_test::make_raster("sparse", width, lines, 5);
  for (int y = 0; y < lines; ++y)
    for (int x = 0; x < width; ++x)
      if (y == 2) raster.at(x, y) = 0;
      else if (y % 2) raster.at(x, y) = static_cast<std::uint8_t>(raster.at(x, y) | random.at(x, y));
  return raster;
}

}  // namespace

std::vector<FormatFixture> gtx_fixtures() {
  const auto raster = drawing(45, 8);
  reader_test::GtxOptions packed;
  // Both options change together, so this fixture differs from "aligned" in row alignment and in
  // bit order at once.
  packed.byte_aligned = false;
  packed.reverse_bits = true;
  return {{"aligned", reader_test::encode_gtx(raster)}, {"packed", reader_test::encode_gtx(raster, packed)}};
}

std::vector<FormatFixture> scangraphics_fixtures() {
  const auto raster = drawing(45, 8);
  reader_test::ScanGraphicsOptions big;
  big.big_endian = true;
  big.skip_empty_lines = true;
  big.leading_empty = 1;
  return {{"little", reader_test::encode_scangraphics(raster)},
          {"big", reader_test::encode_scangraphics(raster, big)}};
}

std::vector<FormatFixture> vidar_fixtures() {
  // 48 pixels fill six bytes exactly, unlike the 45 used for the other formats here.
  const auto raster = drawing(48, 8);
  reader_test::VidarOptions counted;
  counted.variant = 1;
  counted.long_forms = true;
  reader_test::VidarOptions banded;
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
  const auto raster = drawing(45, 8);
  // The one raster goes through both byte orders, so the two fixtures describe the same image.
  reader_test::AnatechOptions big;
  big.big_endian = true;
  return {{"little", reader_test::encode_anatech(raster)}, {"big", reader_test::encode_anatech(raster, big)}};
}

std::vector<FormatFixture> optigraphics_fixtures() {
  const auto raster = drawing(45, 8);
  reader_test::OptigraphicsOptions literals;
  // The "runs" fixture uses the encoder's defaults, while this one sets three options together, so
  // a failure here does not by itself tell which of them matters.
  literals.literals_only = true;
  literals.no_ops = true;
  literals.dummy_pixels = true;
  return {{"runs", reader_test::encode_optigraphics(raster)},
          {"literals", reader_test::encode_optigraphics(raster, literals)}};
}

}  // namespace hostile
