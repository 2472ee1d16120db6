/*
 * Converts small TIFF files with convert_tiff_file and checks status, printed text, image record
 * and output pixels. Input comes from libtiff through write_tiff, from TiffBuilder for directories
 * set tag by tag, or from a libtiff file with bytes changed afterwards. Each case ends in
 * convert(), which clears the old output, runs the conversion with standard output captured and
 * parses what was written into a Converted. The tests then compare its runs with the source Bitmap
 * or with runs worked out by hand.
 */
#include "readers/tiff/tiff_convert.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "test_support.h"
#include "tiff/compressions.h"
#include "tiff/tiff_builder.h"
#include "tools/tiffwrite/drawing.h"
#include "tools/tiffwrite/qmv_runs.h"
#include "tools/tiffwrite/tiff_writer.h"

using testing_support::Bytes;
using testing_support::TempDir;
using tiff_test::basic_image;
using tiff_test::TiffBuilder;
using tiffwrite::Bitmap;
using tiffwrite::noise;
using tiffwrite::TiffOptions;

namespace {

// What one conversion left behind. The raster means something only when output_exists is true and
// parse_error is empty; parse_error is also empty when there is no output at all, so a test has to
// look at the status or output_exists as well.
struct Converted {
  shell::Status status = 0;
  tiffwrite::QmvRaster raster;
  std::string parse_error;  // empty when the output is well-formed
  bool output_exists = false;
  // Starts as the record the caller passed in and holds whatever the converter changed in it.
  qmv::ImageRecord image;
  std::string out;  // what was printed on standard output
};

// The record is taken by value, so the caller's configured copy stays as it was and the changed
// one comes back in the result.
Converted convert(const std::string& input, const TempDir& dir, std::uint16_t flags = 0,
                  qmv::ImageRecord image = {}) {
  Converted c;
  std::string output = dir.file("out.qmv");
  // Several tests convert more than once in one directory. Without the removal, the output of an
  // earlier conversion would make output_exists true for a refused file.
  testing_support::write_file(output, Bytes{});  // an older output of the same name
  std::remove(output.c_str());
  // Only standard output is captured. The capture has to be ended before the checks below, so that
  // it holds the converter's text and nothing else.
  testing::internal::CaptureStdout();
  c.status = readers::tiff::convert_tiff_file(input, output, image, flags);
  c.out = testing::internal::GetCapturedStdout();
  c.image = image;
  c.output_exists = testing_support::file_exists(output);
  // A parse that fails without a message still has to leave parse_error non-empty, or it would
  // pass for a well-formed output.
  if (c.output_exists && !tiffwrite::parse_qmv(testing_support::read_file(output), c.raster, &c.parse_error) &&
      c.parse_error.empty())
    c.parse_error = "unparsed";
  return c;
}

// Always writes in.tif, so a second call in the same directory replaces the first input.
Converted convert_bytes(const Bytes& file, const TempDir& dir, std::uint16_t flags = 0) {
  testing_support::write_file(dir.file("in.tif"), file);
  return convert(dir.file("in.tif"), dir, flags);
}

// EXPECT rather than ASSERT, because a fatal assertion cannot return from a function with a
// result. After a failed write the path is still returned, and the conversion then fails too.
std::string write_fixture(const TempDir& dir, const Bitmap& bitmap, const TiffOptions& options,
                          const std::string& name = "in.tif") {
  const std::string path = dir.file(name);
  std::string error;
  EXPECT_TRUE(tiffwrite::write_tiff(path, bitmap, options, &error)) << error;
  return path;
}

// Noise with a black line, a white line and a line black at both edges.
Bitmap test_pattern(std::uint32_t w, std::uint32_t h, unsigned seed) {
  Bitmap b = noise(w, h, 0.3, seed);
  b.fill(0, w, 1);
  b.fill(0, w, 2, false);
  b.fill(0, w, 3, false);
  b.set(0, 3);
  b.set(w - 1, 3);
  return b;
}

// The assertions leave only this helper; the calling test runs on after a failure. Status and
// parse error come first because the raster cannot be compared without a parsed output.
void expect_pixels(const Converted& c, const Bitmap& bitmap) {
  ASSERT_EQ(c.status, 0);
  ASSERT_EQ(c.parse_error, "");
  EXPECT_EQ(tiffwrite::compare_with_bitmap(c.raster, bitmap), "");
}

}  // namespace

// The 72 combinations must all give the same pixels, whatever the bits in the file look like. A
// width of 45 takes 6 bytes a line with 3 pad bits, which must not turn into pixels. The 23 lines
// make one strip, four strips (7, 7, 7 and 2 lines) or 23 strips, so a short last strip is
// covered.
TEST(TiffConvert, EveryVariantGivesTheBlackPixels) {
  const Bitmap bitmap = test_pattern(45, 23, 1);
  for (std::uint16_t compression : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{32773}}) {
    for (bool big : {false, true}) {
      for (std::uint16_t photometric : {std::uint16_t{0}, std::uint16_t{1}}) {
        for (std::uint16_t fill_order : {std::uint16_t{1}, std::uint16_t{2}}) {
          for (std::uint32_t rows : {23u, 7u, 1u}) {
            SCOPED_TRACE("compression " + std::to_string(compression) + (big ? " MM" : " II") +
                         " photometric " + std::to_string(photometric) + " fill order " +
                         std::to_string(fill_order) + " rows " + std::to_string(rows));
            TempDir dir;
            TiffOptions options;
            options.compression = compression;
            options.big_endian = big;
            options.photometric = photometric;
            options.fill_order = fill_order;
            options.rows_per_strip = rows;
            const Converted c = convert(write_fixture(dir, bitmap, options), dir);
            expect_pixels(c, bitmap);
            EXPECT_EQ(c.image.lines, 23);
            EXPECT_EQ(c.image.width, 45);
          }
        }
      }
    }
  }
}

TEST(TiffConvert, ADrawingInEachCompression) {
  // 1700 pixels are 212.5 bytes, so each line takes 213 bytes and leaves 4 pad bits.
  const Bitmap drawing = tiffwrite::make_drawing(1700, 1100, 3);
  for (std::uint16_t compression : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{32773}}) {
    SCOPED_TRACE(compression);
    TempDir dir;
    TiffOptions options;
    options.compression = compression;
    expect_pixels(convert(write_fixture(dir, drawing, options), dir), drawing);
  }
}

// The names are printed although no verbose flag is passed, whereas the compressions that are
// converted are named only with the flag.
TEST(TiffConvert, GroupThreeAndFourAreNamedAndRefused) {
  const Bitmap bitmap = noise(40, 10, 0.2, 2);
  struct Case {
    std::uint16_t compression;
    const char* printed;
  };
  const Case cases[] = {
      {3, "Image is in CCITT group 3 FAX format.\r\n"},
      {4, "Image is in CCITT group 4 format.\r\n"},
      {5, ""},  // LZW: refused without a word
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.compression);
    TempDir dir;
    TiffOptions options;
    options.compression = c.compression;
    const Converted r = convert(write_fixture(dir, bitmap, options), dir);
    EXPECT_EQ(r.status, shell::ERR_UNSUPPORTED_COMPRESSION);
    EXPECT_EQ(r.out, c.printed);
    EXPECT_FALSE(r.output_exists);
  }
}

// Sizes are pixels divided by the resolution in inches: 100 per centimetre is 100 x 2.54 = 254 per
// inch, so 300 x 100 pixels are 1.1811 x 0.393701 inches. Two zero resolutions are equal, yet they
// leave the density at 123.0 and give the size in pixels.
TEST(TiffConvert, ResolutionPositionAndDensity) {
  const Bitmap bitmap = noise(300, 100, 0.1, 3);
  struct Case {
    const char* name;
    double x_resolution, y_resolution;
    std::uint16_t unit;
    double density;  // the configured 123.0 unless both resolutions agree
    const char* verbose;
  };
  const Case cases[] = {
      {"centimetres", 100, 100, 3, 254.0,
       "Image Resolution: 254 pixels per inch.\r\nImage size: 1.1811 x 0.393701 inches.\r\n"},
      {"inches", 300, 300, 2, 300.0,
       "Image Resolution: 300 pixels per inch.\r\nImage size: 1 x 0.333333 inches.\r\n"},
      {"unknown units", 300, 300, 1, 300.0,
       "Warning: Unknown resolution units.  Assuming inches...\r\n"
       "Image Resolution: 300 pixels per inch.\r\nImage size: 1 x 0.333333 inches.\r\n"},
      {"unequal", 300, 200, 2, 123.0,
       "Image size: 300 x 100 pixels.\r\nImage X Resolution: 300 dpi - Image Y Resolution: 200 dpi\r\n"},
      {"none", 0, 0, 2, 123.0, "Image Resolution: 0 pixels per inch.\r\nImage size: 300 x 100 pixels.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TiffOptions options;
    options.x_resolution = c.x_resolution;
    options.y_resolution = c.y_resolution;
    options.resolution_unit = c.unit;
    // None of these values can come from the file, so the checks can tell a field left alone from
    // one that was set: the density may survive, the positions may not.
    qmv::ImageRecord configured;
    configured.density = 123.0;
    configured.x_position = 5.0;
    configured.y_position = 6.0;
    const Converted r = convert(write_fixture(dir, bitmap, options), dir, shell::CONVERT_VERBOSE, configured);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.image.density, c.density);
    EXPECT_EQ(r.image.x_position, 0.0);  // no XPosition: 0 whatever was configured
    EXPECT_EQ(r.image.y_position, 0.0);
    // The whole text is compared, so it also shows that an image written with the default strip
    // options gets no strip count line.
    EXPECT_EQ(r.out, std::string(c.verbose) + "Image is in TIFF Uncompressed format.\r\n");
  }
  // 1.5 and 0.25 are exact in binary, so they can be compared with EXPECT_EQ after the trip
  // through a TIFF rational.
  TempDir dir;
  TiffOptions options;
  options.x_position = 1.5;
  options.y_position = 0.25;
  options.big_endian = true;
  const Converted r = convert(write_fixture(dir, bitmap, options), dir);
  EXPECT_EQ(r.image.x_position, 1.5);
  EXPECT_EQ(r.image.y_position, 0.25);
  EXPECT_EQ(r.out, "");  // nothing on standard output without -V
}

// The order is fixed: texts, resolution and size, then the compression, then the strip count. 40
// lines at 16 a strip are 3 strips (16, 16 and 8 lines), and 64 x 40 pixels at 200 per inch are
// 0.32 x 0.2 inches.
TEST(TiffConvert, VerboseNamesTheTextsCompressionAndStrips) {
  const Bitmap bitmap = noise(64, 40, 0.1, 4);
  TiffOptions options;
  options.document_name = "Sheet 1";
  options.image_description = "Plan";
  options.make = "Maker";
  options.model = "Model 2";
  options.x_resolution = options.y_resolution = 200;
  options.rows_per_strip = 16;
  const std::string texts =
      "Image Name: [Sheet 1]\r\nDescription: [Plan]\r\nScanner Make: [Maker]\r\nScanner Model: [Model 2]\r\n"
      "Image Resolution: 200 pixels per inch.\r\nImage size: 0.32 x 0.2 inches.\r\n";
  for (const auto& [compression, kind] : tiff_test::kConvertedCompressions) {
    SCOPED_TRACE(compression);
    TempDir dir;
    options.compression = compression;
    const Converted r = convert(write_fixture(dir, bitmap, options), dir, shell::CONVERT_VERBOSE);
    expect_pixels(r, bitmap);
    EXPECT_EQ(r.out, texts + kind + "3 Strips to process.\r\n");
  }
}

// The files are converted one after another in the same process, so a tag value kept from the file
// before would show in the next one.
TEST(TiffConvert, FieldsStartFromTheirDefaultsForEveryFile) {
  TempDir dir;
  const Bitmap bitmap = noise(30, 12, 0.4, 5);
  TiffOptions min_is_black;
  min_is_black.photometric = 1;
  expect_pixels(convert(write_fixture(dir, bitmap, min_is_black, "a.tif"), dir), bitmap);

  // The next file has no PhotometricInterpretation: its 1 bits are black.
  TiffBuilder t;
  // The data go in before the entries because the entry for tag 273 needs the offset that data()
  // returns. The bytes 0xF0 0x0F are black in pixels 0 to 3 and 12 to 15; with the 1 for tag 262
  // left over from the first file, the black run would be 4 to 11 instead.
  const std::uint32_t strip = t.data(Bytes{0xF0, 0x0F});
  t.long1(256, 16).long1(257, 1).long1(273, strip).long1(279, 2);
  Converted r = convert_bytes(t.build(), dir);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.raster.rows, (std::vector<tiffwrite::Runs>{{{0, 4}, {12, 16}}}));

  // And one without StripOffsets is refused, not read with the previous file's.
  TiffBuilder no_offsets;
  // Tag 273 is left out while the sizes and the byte count stay, so the missing offset is the only
  // reason to refuse the file.
  no_offsets.long1(256, 16).long1(257, 1).long1(279, 2);
  r = convert_bytes(no_offsets.build(), dir);
  EXPECT_EQ(r.status, shell::ERR_BAD_DATA);
  EXPECT_FALSE(r.output_exists);
}

TEST(TiffConvert, UncompressedStripsGiveExactlyImageLengthLines) {
  TempDir dir;
  {  // strips longer than their lines need: the lines of RowsPerStrip only
    TiffBuilder t;
    const std::uint32_t s0 = t.data(Bytes{0x80, 0x80, 0x80, 0xFF, 0xFF});
    const std::uint32_t s1 = t.data(Bytes{0x01, 0xFF, 0xFF});
    t.long1(256, 8).long1(257, 4).long1(278, 3).longs(273, {s0, s1}).longs(279, {5, 3});
    const Converted r = convert_bytes(t.build(), dir);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.parse_error, "");
    EXPECT_EQ(r.raster.rows, (std::vector<tiffwrite::Runs>{{{0, 1}}, {{0, 1}}, {{0, 1}}, {{7, 8}}}));
  }
  {  // one strip is its ImageLength lines whatever its byte count says, up to the file's end
    // The count says 1 byte where 3 lines need 3. Without tag 278 the image is a single strip.
    const auto image = [](std::uint32_t strip) {
      TiffBuilder t;
      t.long1(256, 8).long1(257, 3).long1(273, strip).long1(279, 1);
      return t;
    };
    const Converted r = convert_bytes(tiff_test::with_data_at_end(image, Bytes{0x80, 0x01, 0xFF}), dir);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.raster.rows, (std::vector<tiffwrite::Runs>{{{0, 1}}, {{7, 8}}, {{0, 8}}}));
    // Two bytes for three lines: the third read meets the end of the file, because nothing follows
    // the data.
    EXPECT_EQ(convert_bytes(tiff_test::with_data_at_end(image, Bytes{0x80, 0x80}), dir).status,
              shell::ERR_READ_FAILED);
  }
  {  // of several strips, each is read within its byte count, though the file holds more
    // The second strip needs 2 bytes and its count allows 1. The byte it lacks is there in the
    // file, so the failure comes from the count and not from the end of the file.
    TiffBuilder t;
    const std::uint32_t s0 = t.data(Bytes{0x80, 0x80});
    const std::uint32_t s1 = t.data(Bytes{0x01, 0x01});
    t.long1(256, 8).long1(257, 4).long1(278, 2).longs(273, {s0, s1}).longs(279, {2, 1});
    EXPECT_EQ(convert_bytes(t.build(), dir).status, shell::ERR_READ_FAILED);
  }
}

TEST(TiffConvert, ByteCountsThatDisagreeWithTheDataInTheFile) {
  // libtiff files whose StripByteCounts are then changed: a single uncompressed strip is read
  // as ImageLength lines whatever its count, a PackBits line begun within its strip's count is
  // finished past it, and every other read stops at the count. libtiff reads the same pixels
  // where it reads the file at all.
  const Bitmap bitmap = test_pattern(300, 30, 9);
  struct Case {
    const char* name;
    std::uint16_t compression;
    std::uint32_t rows_per_strip;  // 30: one strip
    // Applied to the count of each strip in turn. A lambda without captures converts to this plain
    // function pointer.
    std::uint32_t (*cut)(std::uint32_t count);
    shell::Status status;
    bool libtiff_reads;  // libtiff takes the count for bogus and reads the lines
  };
  // A line of 300 pixels takes 38 bytes, so the single uncompressed strip holds 1140 bytes and a
  // third of that, 380, covers only 10 of the 30 lines. With 7 lines a strip there are five
  // strips, the last of 2 lines.
  const Case cases[] = {
      {"one uncompressed strip of a third", 1, 30, [](std::uint32_t n) { return n / 3; }, 0, true},
      {"one uncompressed strip of one byte", 1, 30, [](std::uint32_t) { return 1u; }, 0, true},
      {"one uncompressed strip of more bytes than the file", 1, 30, [](std::uint32_t n) { return 10 * n; }, 0,
       true},
      {"PackBits lines of their first control byte", 32773, 1, [](std::uint32_t) { return 1u; }, 0, false},
      {"PackBits lines of their first two bytes", 32773, 1, [](std::uint32_t) { return 2u; }, 0, false},
      {"PackBits strips ending inside their last line", 32773, 7, [](std::uint32_t n) { return n - 3; }, 0,
       false},
      {"one PackBits strip ending lines early", 32773, 30, [](std::uint32_t n) { return n / 2; },
       shell::ERR_READ_FAILED, false},
      {"uncompressed strips a byte short", 1, 7, [](std::uint32_t n) { return n - 1; }, shell::ERR_READ_FAILED,
       false},
  };
  for (const auto& c : cases) {
    // Both byte orders, since the counts are rewritten in the order the file itself uses.
    for (bool big : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (big ? " MM" : " II"));
      TempDir dir;
      TiffOptions options;
      options.compression = c.compression;
      options.rows_per_strip = c.rows_per_strip;
      options.big_endian = big;
      const std::string path = write_fixture(dir, bitmap, options);
      tiffwrite::StripLayout layout;
      ASSERT_TRUE(tiffwrite::read_strip_layout(path, layout));
      std::vector<std::uint32_t> counts;
      for (std::uint64_t n : layout.byte_counts) counts.push_back(c.cut(static_cast<std::uint32_t>(n)));
      Bytes file = testing_support::read_file(path);
      // The counts are overwritten where they stand, so the file keeps its length and every offset
      // in it stays valid.
      ASSERT_TRUE(tiff_test::set_strip_byte_counts(file, counts));
      testing_support::write_file(path, file);

      const Converted r = convert(path, dir);
      EXPECT_EQ(r.status, c.status);
      if (c.status == 0) expect_pixels(r, bitmap);
      Bitmap by_libtiff;
      // libtiff serves as a second opinion. Where libtiff_reads is set it has to read the file;
      // elsewhere it may fail, but if it does read a file that was converted, both must have the
      // same pixels.
      const bool read = tiffwrite::read_tiff(path, by_libtiff);
      if (c.libtiff_reads) {
        ASSERT_TRUE(read);
      }
      if (read && c.status == 0) {
        EXPECT_EQ(tiffwrite::compare_with_bitmap(r.raster, by_libtiff), "");
      }
    }
  }
}

TEST(TiffConvert, AnImageOfNoLinesIsARasterOfNoLines) {
  TempDir dir;
  for (std::uint16_t compression : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{32773}}) {
    TiffBuilder t = basic_image(40, 0);
    // The builder keeps the order of the calls, so tag 259 stands behind 279 in this directory and
    // still has to be found.
    t.short1(259, compression);
    const Converted r = convert_bytes(t.build(), dir);
    ASSERT_EQ(r.status, 0) << compression;
    // The whole output is these four bytes, ending in the width 40, with nothing after them for
    // lines.
    EXPECT_EQ(testing_support::read_file(dir.file("out.qmv")), (Bytes{0, 0, 0, 40}));
  }
}

// A control byte of 0 to 127 is followed by that many plus one literal bytes, 0x81 to 0xFF repeats
// the next byte 257 minus its value times, and 0x80 does nothing. In the first case 0x00 0xF0
// gives one byte and 0xFF 0x0F two more; the line holds 2 bytes, so the second 0x0F is dropped and
// the next line starts at the following code.
TEST(TiffConvert, PackBitsLines) {
  TempDir dir;
  struct Case {
    const char* name;
    Bytes data;
    std::uint32_t width, length;
    shell::Status status;
    std::vector<tiffwrite::Runs> rows;
    std::uint32_t byte_count = 0;  // 0: the data's size
  };
  const Case cases[] = {
      {"literal, repeat and -128", {0x80, 0x00, 0xF0, 0xFF, 0x0F, 0x80, 0x01, 0xFF, 0x00},
       16, 2, 0, {{{0, 4}, {12, 16}}, {{0, 8}}}},
      {"a run past the line loses its bytes", {0xFD, 0xFF, 0x01, 0xC0, 0x00}, 16, 2, 0, {{{0, 16}}, {{0, 2}}}},
      {"a literal past the line loses its bytes", {0x02, 0xFF, 0x00, 0xFF, 0x00, 0x01}, 8, 2, 0,
       {{{0, 8}}, {{7, 8}}}},
      {"data end inside a line", {0x01, 0xFF}, 24, 1, shell::ERR_READ_FAILED, {}},
      {"data end before the last line", {0x00, 0xFF}, 8, 2, shell::ERR_READ_FAILED, {}},
      // A line begun within the byte count is finished past it; no line begins past it.
      {"a literal crossing the count", {0x01, 0xF0, 0x0F}, 16, 1, 0, {{{0, 4}, {12, 16}}}, 2},
      {"a repeat crossing the count", {0x00, 0x0F, 0xFF, 0xFF}, 24, 1, 0, {{{4, 24}}}, 3},
      {"the rest of the line past the count", {0x00, 0xFF, 0x80, 0xFF, 0x81, 0x00, 0x0F}, 32, 1, 0,
       {{{0, 9}, {15, 17}, {23, 24}, {28, 32}}}, 1},
      {"the file ends inside a line past the count", {0x00, 0xFF, 0x01, 0x0F}, 24, 1, shell::ERR_READ_FAILED, {}, 2},
      {"a line that would begin past the count", {0x00, 0xFF, 0x00, 0x0F}, 8, 2, shell::ERR_READ_FAILED, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Called twice, first with offset 0 to measure the file and then with the real offset. Both
    // builds must have the same length, which holds because only the value in one entry changes.
    const auto image = [&](std::uint32_t strip) {
      TiffBuilder t;
      t.long1(256, c.width).long1(257, c.length).short1(259, 32773).long1(273, strip)
          .long1(279, c.byte_count != 0 ? c.byte_count : static_cast<std::uint32_t>(c.data.size()));
      return t;
    };
    // With the data last, a read past them meets the end of the file and not directory bytes that
    // could pass for codes.
    const Converted r = convert_bytes(tiff_test::with_data_at_end(image, c.data), dir);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(r.parse_error, "");
      EXPECT_EQ(r.raster.rows, c.rows);
    }
  }
}

TEST(TiffConvert, PackBitsCodesReachingPastTheirLinesInALargeStrip) {
  // Random literals, repeats and -128 codes, the last code of every line reaching past it by
  // up to 127 bytes, in one strip large enough that many codes straddle the reader's reads:
  // each line holds what its codes say, and the bytes beyond it are dropped.
  TempDir dir;
  const std::uint32_t width = 997, lines = 1500;  // 125 bytes per line, the last 3 bits unused
  const std::size_t row_bytes = (width + 7) / 8;
  Bitmap expected(width, lines);
  Bytes data;
  std::mt19937 rng(15);
  for (std::uint32_t y = 0; y < lines; ++y) {
    std::uint8_t* row = expected.row(y);
    std::size_t filled = 0;
    while (filled < row_bytes) {
      // One code in eight is the empty 0x80, three are literals of 1 to 128 bytes and four are
      // repeats of 2 to 128. An empty code adds nothing to the line, so the loop goes on without
      // counting it.
      const unsigned kind = rng() % 8;
      if (kind == 0) {
        data.push_back(0x80);
        continue;
      }
      const std::size_t count = kind < 4 ? 1 + rng() % 128 : 2 + rng() % 127;
      if (kind < 4) {
        data.push_back(static_cast<std::uint8_t>(count - 1));
        for (std::size_t k = 0; k < count; ++k) data.push_back(static_cast<std::uint8_t>(rng()));
      } else {
        // A count of 2 to 128 becomes -1 to -127, that is 0xFF down to 0x81, and so never 0x80.
        data.push_back(static_cast<std::uint8_t>(1 - static_cast<int>(count)));
        data.push_back(static_cast<std::uint8_t>(rng()));
      }
      // Copies only what fits the line, while filled grows by the whole count. At worst 124 bytes
      // are filled when a code of 128 comes, which leaves 127 bytes to drop.
      for (std::size_t k = 0; k < count && filled + k < row_bytes; ++k)
        row[filled + k] = kind < 4 ? data[data.size() - count + k] : data.back();
      filled += count;
    }
    // 997 % 8 is 5, so the mask's low byte is 0xF8 and the upper 5 bits are kept. The width must
    // not be a multiple of 8: the mask would then be 0 and clear eight real pixels.
    row[row_bytes - 1] &= static_cast<std::uint8_t>(0xFF00u >> (width % 8));  // pad bits are no pixels
  }
  // Keeps the strip large if the sizes above are changed, since a small one would no longer test
  // codes split between reads.
  ASSERT_GT(data.size(), 100000u);
  TiffBuilder t;
  const std::uint32_t strip = t.data(data);
  t.long1(256, width).long1(257, lines).short1(259, 32773).long1(273, strip)
      .long1(279, static_cast<std::uint32_t>(data.size()));
  const Converted r = convert_bytes(t.build(), dir);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.parse_error, "");
  EXPECT_EQ(tiffwrite::compare_with_bitmap(r.raster, expected), "");
}

TEST(TiffConvert, DamagedFilesEndInAStatus) {
  // Cut and corrupted copies of libtiff files: a cut one is a read failure; a corrupted one
  // ends in a status, and in a well-formed output of exactly ImageLength lines when it is 0.
  const Bitmap bitmap = noise(70, 30, 0.3, 6);
  std::mt19937 rng(7);
  for (std::uint16_t compression : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{32773}}) {
    TempDir dir;
    TiffOptions options;
    options.compression = compression;
    options.rows_per_strip = 8;
    const Bytes good = testing_support::read_file(write_fixture(dir, bitmap, options, "good.tif"));
    // The first cut leaves an empty file, which opens and so is a read failure, not an open
    // failure.
    for (std::size_t cut = 0; cut < good.size(); cut += 7) {
      const Converted r = convert_bytes(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)), dir);
      EXPECT_EQ(r.status, shell::ERR_READ_FAILED) << "cut at " << cut;
    }
    for (int trial = 0; trial < 300; ++trial) {
      Bytes bad = good;
      // Changes one to four bytes. A random byte may equal the one it replaces or hit data alone,
      // so a status of 0 is a valid result here.
      for (int k = 0; k < 1 + trial % 4; ++k)
        bad[rng() % bad.size()] = static_cast<std::uint8_t>(rng());
      const Converted r = convert_bytes(bad, dir);
      if (r.status == 0) {
        EXPECT_EQ(r.parse_error, "") << "trial " << trial;
        // The lines are compared with the output's own header and not with the bitmap, because the
        // damage may have changed the image length itself.
        EXPECT_EQ(r.raster.rows.size(), r.raster.lines) << "trial " << trial;
      }
    }
  }
}

TEST(TiffConvert, AMissingInputIsAnOpenFailure) {
  TempDir dir;
  const Converted r = convert(dir.file("none.tif"), dir);
  EXPECT_EQ(r.status, shell::ERR_OPEN_FAILED);
  EXPECT_FALSE(r.output_exists);
}
