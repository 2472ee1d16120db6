/*
 * Runs MH-coded strips through convert_mh_image and checks the QMV file that comes out. Input is
 * either a TIFF written by the tests, whose strip layout image_of turns into an MhImage, or raw
 * bytes put in a file and described by hand. Both ways meet in convert, which parses the output
 * back into runs, so that a test can compare pixels, runs or just the status. The last test uses
 * no files and checks the strip arithmetic alone.
 */
#include "readers/strips/mh_image.h"

#include <gtest/gtest.h>

#include <string>

#include "ccitt/mh_fixtures.h"
#include "ccitt/t4_tables.h"
#include "platform/file.h"
#include "readers/strips/strip_bytes.h"
#include "test_support.h"
#include "tools/tiffwrite/qmv_runs.h"
#include "tools/tiffwrite/tiff_writer.h"

using ccitt::CodeColour;
using mh_test::MhBits;
using readers::strips::MhImage;
using testing_support::Bytes;
using testing_support::TempDir;
using tiffwrite::Bitmap;
using tiffwrite::noise;

namespace {

// What one conversion left behind. parse_error is also empty when there was no output to parse, so
// an empty text alone does not prove success; status has to be checked with it.
struct Decoded {
  shell::Status status = 0;
  tiffwrite::QmvRaster raster;
  std::string parse_error;  // empty when the output parsed as well-formed records
  bool output_exists = false;
};

Decoded convert(const std::string& input_path, const MhImage& image, const TempDir& dir) {
  Decoded d;
  platform::File input = platform::File::open_read(input_path);
  EXPECT_TRUE(input.is_open());
  const std::string out = dir.file("out.qmv");
  d.status = readers::strips::convert_mh_image(input, static_cast<std::uint64_t>(input.size()), out, image);
  d.output_exists = testing_support::file_exists(out);
  // A parser that refuses the file without giving a reason would leave parse_error empty, which
  // reads as success, so a fixed text takes its place.
  if (d.output_exists && !tiffwrite::parse_qmv(testing_support::read_file(out), d.raster, &d.parse_error) &&
      d.parse_error.empty())
    d.parse_error = "unparsed";
  return d;
}

// One strip of hand-made codes at offset 0 of a file.
Decoded convert_bits(const Bytes& data, std::uint32_t width, std::uint32_t length, const TempDir& dir,
                     bool byte_aligned = true) {
  testing_support::write_file(dir.file("in.g3"), data);
  MhImage image;
  image.width = width;
  image.length = length;
  image.strips = {{0, data.size()}};
  image.byte_aligned_lines = byte_aligned;
  return convert(dir.file("in.g3"), image, dir);
}

// The image of a TIFF file written by libtiff, for convert_mh_image.
MhImage image_of(const std::string& tiff_path, const Bitmap& bitmap, std::uint16_t photometric,
                 std::uint16_t fill_order) {
  tiffwrite::StripLayout layout;
  std::string error;
  EXPECT_TRUE(tiffwrite::read_strip_layout(tiff_path, layout, &error)) << error;
  MhImage image;
  image.width = bitmap.width;
  image.length = bitmap.height;
  image.rows_per_strip = layout.rows_per_strip;
  for (std::size_t i = 0; i < layout.offsets.size(); ++i)
    image.strips.push_back({layout.offsets[i], layout.byte_counts[i]});
  // Fill order 2 puts the first code bit in the least significant bit of a byte, so the bytes have
  // to be turned round before decoding.
  image.reverse_bits = fill_order == 2;
  // The codes call the 1 bits black; with photometric 1 the black pixels are the 0 bits.
  image.foreground = photometric == 0 ? CodeColour::black : CodeColour::white;
  return image;
}

// Lines whose white and black runs take every length in `lengths`, for both colours.
Bitmap every_run_length(const std::vector<std::uint32_t>& lengths, std::uint32_t width) {
  // Two lines for each length; width must be at least twice the longest one. For n = 3 the first
  // line is black in columns 3 to 5, the second in columns 0 to 2 and from 6 to the end.
  Bitmap b(width, static_cast<std::uint32_t>(2 * lengths.size()));
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const std::uint32_t n = lengths[i];
    const auto y = static_cast<std::uint32_t>(2 * i);
    b.fill(n, 2 * n, y);        // white n, black n, white to the end
    b.fill(0, n, y + 1);        // black n (after white 0), white n, black to the end
    b.fill(2 * n, width, y + 1);
  }
  return b;
}

// A failed ASSERT leaves only this helper, not the calling test, but it keeps a raster that did
// not parse from being compared.
void expect_pixels(const std::string& tiff_path, const Bitmap& bitmap, std::uint16_t photometric,
                   std::uint16_t fill_order, const TempDir& dir) {
  const Decoded d = convert(tiff_path, image_of(tiff_path, bitmap, photometric, fill_order), dir);
  ASSERT_EQ(d.status, 0);
  ASSERT_EQ(d.parse_error, "");
  EXPECT_EQ(tiffwrite::compare_with_bitmap(d.raster, bitmap), "");
}

}  // namespace

TEST(MhDecoder, DecodesLibtiffImagesPixelForPixel) {
  struct Case {
    const char* name;
    Bitmap bitmap;
    std::uint32_t rows_per_strip;
  };
  // Some strip heights leave a short last strip: 61 lines by 8 make seven full strips and one of 5
  // lines, 30 lines by 7 make four and one of 2.
  const Case cases[] = {
      {"noise 50%", noise(203, 61, 0.5, 1), 8},
      {"sparse noise", noise(1728, 40, 0.02, 2), 0},
      {"one pixel wide", noise(1, 30, 0.5, 3), 7},
      {"one strip per line", noise(77, 25, 0.3, 4), 1},
      {"wide sheet", noise(9000, 6, 0.001, 5), 2},
  };
  for (const auto& c : cases) {
    // The same pixels are expected in all four combinations: photometric only swaps which code
    // colour is the foreground, and fill order only turns the bits within each byte.
    for (std::uint16_t photometric : {std::uint16_t{0}, std::uint16_t{1}}) {
      for (std::uint16_t fill_order : {std::uint16_t{1}, std::uint16_t{2}}) {
        SCOPED_TRACE(std::string(c.name) + " photometric " + std::to_string(photometric) +
                     " fill order " + std::to_string(fill_order));
        TempDir dir;
        tiffwrite::TiffOptions options;
        options.compression = 2;
        options.photometric = photometric;
        options.fill_order = fill_order;
        options.rows_per_strip = c.rows_per_strip;
        const std::string path = dir.file("in.tif");
        ASSERT_TRUE(tiffwrite::write_tiff(path, c.bitmap, options));
        expect_pixels(path, c.bitmap, photometric, fill_order, dir);
      }
    }
  }
}

TEST(MhDecoder, DecodesEveryCodeOfBothColours) {
  // Every terminating length, every make-up length and its neighbours, and runs beyond
  // 2560 that need several make-up codes.
  std::vector<std::uint32_t> lengths;
  for (std::uint32_t n = 1; n <= 130; ++n) lengths.push_back(n);
  // For m = 192 this gives 192, 193 and 255: the make-up code with terminating codes 0, 1 and 63,
  // the last one short of the next make-up length.
  for (std::uint32_t m = 192; m <= 2560; m += 64)
    for (std::uint32_t d : {0u, 1u, 63u}) lengths.push_back(m + d);
  // 2624 is 2560 + 64, 5120 is twice 2560, and 5200 is 2560 + 2560 + 64 + 16.
  for (std::uint32_t n : {2623u, 2624u, 2625u, 5120u, 5183u, 5200u}) lengths.push_back(n);
  // The longest length needs 2 * 5200 = 10400 columns, so a width of 10500 still leaves a closing
  // run of 100.
  const Bitmap bitmap = every_run_length(lengths, 10500);
  TempDir dir;
  tiffwrite::TiffOptions options;
  options.compression = 2;
  ASSERT_TRUE(tiffwrite::write_tiff(dir.file("in.tif"), bitmap, options));
  expect_pixels(dir.file("in.tif"), bitmap, 0, 1, dir);
}

TEST(MhDecoder, DecodesAStripAcrossManyWindowRefills) {
  const Bitmap bitmap = noise(2000, 700, 0.5, 7);  // about 300 KB of codes in one strip
  TempDir dir;
  tiffwrite::TiffOptions options;
  options.compression = 2;
  options.rows_per_strip = 700;
  ASSERT_TRUE(tiffwrite::write_tiff(dir.file("in.tif"), bitmap, options));
  const MhImage image = image_of(dir.file("in.tif"), bitmap, 0, 1);
  // These two checks guard the test itself: with many small strips the pixels could match without
  // the window being refilled inside a strip.
  ASSERT_EQ(image.strips.size(), 1u);
  ASSERT_GT(image.strips[0].byte_count, 4 * readers::strips::StripBytes::WINDOW_BYTES);
  expect_pixels(dir.file("in.tif"), bitmap, 0, 1, dir);
}

TEST(MhDecoder, HandMadeLinesFollowTheCodes) {
  const auto W = CodeColour::white;
  const auto B = CodeColour::black;
  struct Case {
    const char* name;
    MhBits bits;
    std::uint32_t width;
    tiffwrite::Runs expected;
  };
  // Run lists start with white, so a line that begins with black has a white 0 in front. Expected
  // runs are black, as start and exclusive end. White 2, black 3, white 0, black 2 ends at 2 + 3 +
  // 2 = 7, hence {2, 7} and not {2, 5}, {5, 7}. In the last case 64 + 64 + 1 = 129 white columns
  // come before the black 3.
  const Case cases[] = {
      {"make-up to the width, then white 0", MhBits().code(W, 1728).code(W, 0).align(), 1728, {}},
      {"starts with black", MhBits().line({0, 3, 7}), 10, {{0, 3}}},
      {"black to the right edge", MhBits().line({6, 4}), 10, {{6, 10}}},
      {"EOLs before the line are passed over",
       MhBits().code(W, -1).code(W, -8).line({2, 2, 6}), 10, {{2, 4}}},
      {"black 0 between whites adds nothing", MhBits().line({4, 0, 6}), 10, {}},
      {"black runs around a white 0 are one run",
       MhBits().run(W, 2).run(B, 3).run(W, 0).run(B, 2).run(W, 3).align(), 10, {{2, 7}}},
      {"two make-up codes in one run",
       MhBits().code(W, 64).code(W, 64).code(W, 1).code(B, 3).code(W, 0).align(), 132, {{129, 132}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const Decoded d = convert_bits(c.bits.bytes(), c.width, 1, dir);
    ASSERT_EQ(d.status, 0);
    ASSERT_EQ(d.parse_error, "");
    ASSERT_EQ(d.raster.rows.size(), 1u);
    EXPECT_EQ(d.raster.rows[0], c.expected);
  }
}

TEST(MhDecoder, LinesFollowEachOtherByteAlignedOrNot) {
  // Line 1 ends 10 bits in; aligned, line 2 starts at the next byte; packed, right behind.
  TempDir dir;
  const Bytes aligned = MhBits().line({2, 3, 5}).line({0, 10}).bytes();
  Decoded d = convert_bits(aligned, 10, 2, dir, true);
  ASSERT_EQ(d.status, 0);
  EXPECT_EQ(d.raster.rows, (std::vector<tiffwrite::Runs>{{{2, 5}}, {{0, 10}}}));

  const auto W = CodeColour::white;
  const auto B = CodeColour::black;
  const Bytes packed =
      MhBits().run(W, 2).run(B, 3).run(W, 5).run(W, 0).run(B, 10).align().bytes();
  d = convert_bits(packed, 10, 2, dir, false);
  ASSERT_EQ(d.status, 0);
  EXPECT_EQ(d.raster.rows, (std::vector<tiffwrite::Runs>{{{2, 5}}, {{0, 10}}}));
}

TEST(MhDecoder, RunsPastTheLineAreClippedAndTheRestOfTheStripIsEmpty) {
  TempDir dir;
  // Strip 1: line 1 has a black run of 9 from column 4 of 10; lines 2 and 3 come out empty.
  // Strip 2: decoded normally.
  const Bytes strip1 = MhBits().line({4, 9}).line({1, 1, 8}).line({1, 1, 8}).bytes();
  const Bytes strip2 = MhBits().line({5, 5}).line({0, 1, 9}).bytes();
  Bytes data = strip1;
  data.insert(data.end(), strip2.begin(), strip2.end());
  testing_support::write_file(dir.file("in.g3"), data);
  MhImage image;
  image.width = 10;
  image.length = 5;
  image.rows_per_strip = 3;
  // The second strip's own offset is what lets decoding start afresh after the first strip went
  // wrong. With 3 rows per strip, the 5 lines split into 3 and 2.
  image.strips = {{0, strip1.size()}, {strip1.size(), strip2.size()}};
  const Decoded d = convert(dir.file("in.g3"), image, dir);
  ASSERT_EQ(d.status, 0);
  ASSERT_EQ(d.parse_error, "");
  EXPECT_EQ(d.raster.rows, (std::vector<tiffwrite::Runs>{{{4, 10}}, {}, {}, {{5, 10}}, {{0, 1}}}));
}

TEST(MhDecoder, BadDataEndsInAStatus) {
  for (const auto& c : mh_test::bad_streams()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    EXPECT_EQ(convert_bits(c.data, 10, 1, dir).status, c.expected);
  }
}

TEST(MhDecoder, TheLayoutIsCheckedBeforeAnythingIsCreated) {
  TempDir dir;
  testing_support::write_file(dir.file("in.g3"), Bytes(100, 0));
  struct Case {
    const char* name;
    std::uint32_t width, length, rows_per_strip;
    std::vector<readers::strips::MhStrip> strips;
    shell::Status expected;
  };
  // The QMV header holds width and lines in 16 bits each, so 65536 is the first value that does
  // not fit. Ten lines by 4 need 3 strips, and two are given. Strip {50, 51} ends at 101 in a file
  // of 100 bytes. In the last case 1 + (2^64 - 1) wraps to 0, so a check that simply adds offset
  // and count would let it pass.
  const Case cases[] = {
      {"width 0", 0, 10, 0, {{0, 100}}, shell::ERR_IMAGE_TOO_LARGE},
      {"width 65536", 65536, 10, 0, {{0, 100}}, shell::ERR_IMAGE_TOO_LARGE},
      {"length 65536", 8, 65536, 0, {{0, 100}}, shell::ERR_IMAGE_TOO_LARGE},
      {"no strip", 8, 10, 0, {}, shell::ERR_BAD_DATA},
      {"fewer strips than lines need", 8, 10, 4, {{0, 10}, {10, 10}}, shell::ERR_BAD_DATA},
      {"strip past the end", 8, 10, 0, {{50, 51}}, shell::ERR_READ_FAILED},
      {"offset past the end", 8, 10, 0, {{101, 0}}, shell::ERR_READ_FAILED},
      {"huge count", 8, 10, 0, {{1, ~std::uint64_t{0}}}, shell::ERR_READ_FAILED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MhImage image;
    image.width = c.width;
    image.length = c.length;
    image.rows_per_strip = c.rows_per_strip;
    image.strips = c.strips;
    const Decoded d = convert(dir.file("in.g3"), image, dir);
    EXPECT_EQ(d.status, c.expected);
    EXPECT_FALSE(d.output_exists);
  }
}

TEST(MhDecoder, StripLinesFollowRowsPerStrip) {
  MhImage image;
  image.length = 100;
  image.rows_per_strip = 8;
  // 100 / 8 rounds up to 13 strips; the first 12 hold 96 lines, which leaves 4 for the strip with
  // index 12.
  EXPECT_EQ(readers::strips::mh_strips_needed(image), 13u);
  EXPECT_EQ(readers::strips::mh_strip_lines(image, 0), 8u);
  EXPECT_EQ(readers::strips::mh_strip_lines(image, 12), 4u);
  image.length = 1000;
  image.rows_per_strip = 400;
  EXPECT_EQ(readers::strips::mh_strips_needed(image), 3u);
  EXPECT_EQ(readers::strips::mh_strip_lines(image, 2), 200u);
  // The largest 32-bit value stands for one strip holding the whole image. Rounding up by adding
  // rows_per_strip - 1 in 32 bits would wrap 1000 to 998 and give 0 strips.
  image.rows_per_strip = 4294967295u;
  EXPECT_EQ(readers::strips::mh_strips_needed(image), 1u);
  EXPECT_EQ(readers::strips::mh_strip_lines(image, 0), 1000u);
  image.length = 0;
  EXPECT_EQ(readers::strips::mh_strips_needed(image), 0u);
}
