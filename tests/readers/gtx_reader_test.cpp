// The GTX reader: the test encoder checked against libtiff's Modified Huffman output, round
// trips with byte-aligned and packed lines in both bit orders, the compression codes, the
// density, the size and data checks, and damaged input.
#include <gtest/gtest.h>
#include <tiffio.h>

#include "conversion.h"
#include "encoders.h"
#include "readers/gtx/gtx_reader.h"
#include "test_support.h"

using namespace reader_test;
using readers::gtx::convert_gtx_file;

namespace {

// The one strip that libtiff codes for `raster` with Compression 2 (Modified Huffman, every
// line byte-aligned), 1 as black.
Bytes libtiff_mh_strip(const Raster& raster, const std::string& path) {
  // The path is used twice: libtiff writes the image there, then the coded strip is read back from
  // it. An empty result means that an open failed, and the caller stops on it.
  TIFF* out = TIFFOpen(path.c_str(), "w");
  if (!out) return {};
  TIFFSetField(out, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(raster.width));
  TIFFSetField(out, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(raster.lines));
  TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTRLE);
  TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  // A strip as tall as the image puts all lines into strip 0, the one read back below. Shorter
  // strips would leave later lines out of the comparison.
  TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(raster.lines));
  std::vector<std::uint8_t> row((static_cast<std::size_t>(raster.width) + 7) / 8);
  for (int y = 0; y < raster.lines; ++y) {
    // The buffer is reused and the loop below only sets bits, so black pixels of the previous line
    // would remain without this.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < raster.width; ++x)
      if (raster.at(x, y)) row[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    TIFFWriteScanline(out, row.data(), static_cast<std::uint32_t>(y), 0);
  }
  // Closing flushes the strip and writes the directory, so it has to come before the file is
  // opened for reading.
  TIFFClose(out);
  TIFF* in = TIFFOpen(path.c_str(), "r");
  if (!in) return {};
  Bytes strip(static_cast<std::size_t>(TIFFRawStripSize(in, 0)));
  TIFFReadRawStrip(in, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
  TIFFClose(in);
  return strip;
}

// Stores v most significant byte first: 65536 becomes 00 01 00 00. The file is taken by value, so
// the caller's bytes stay as they were; at + 3 must lie inside it, as nothing checks it.
Bytes set_be32(Bytes file, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  return file;
}

}  // namespace

TEST(Gtx, TestEncoderCodesAsLibtiffDoes) {
  testing_support::TempDir dir;
  struct Case {
    const char* pattern;
    int width, lines;
  };
  // The widths straddle the limits of the code tables. A run of 63 needs a terminating code alone,
  // 64 needs a make-up code and a terminating 0, and 2624 takes 2560 + 64 + 0. A run of 5000
  // splits into 2560 + 2432 + 8.
  const Case cases[] = {{"random", 100, 20}, {"stripes", 1728, 30}, {"full", 2624, 3}, {"sparse", 5000, 40},
                        {"alternate", 63, 4}, {"edges", 64, 9}, {"empty", 6000, 2}};
  for (const auto& c : cases) {
    Raster raster = make_raster(c.pattern, c.width, c.lines);
    Bytes expected = libtiff_mh_strip(raster, dir.file("mh.tif"));
    ASSERT_FALSE(expected.empty()) << c.pattern;
    EXPECT_EQ(encode_mh(raster, true), expected) << c.pattern << " " << c.width;
  }
}

TEST(Gtx, RoundTripsAlignedAndPackedLinesInBothBitOrders) {
  struct Case {
    const char* pattern;
    int width, lines;
  };
  // Both ends of the accepted sizes are here: a width of 1, no lines at all, and 65535, one below
  // the width that the size checks refuse. A full run of 65535 repeats the 2560 code 25 times,
  // then needs 1472 + 63.
  const Case cases[] = {
      {"empty", 64, 5},       {"full", 64, 5},       {"alternate", 63, 9},  {"edges", 121, 12},
      {"checker", 1728, 40},  {"random", 1728, 60},  {"stripes", 2624, 20}, {"full", 5000, 3},
      {"sparse", 700, 90},    {"random", 1, 20},     {"random", 64, 0},     {"full", 65535, 2},
  };
  for (const auto& c : cases) {
    Raster raster = make_raster(c.pattern, c.width, c.lines);
    for (bool aligned : {true, false})
      for (bool reverse : {false, true}) {
        GtxOptions options{.byte_aligned = aligned, .reverse_bits = reverse, .data_gap = aligned ? 0u : 30u};
        EXPECT_EQ(round_trip(convert_gtx_file, encode_gtx(raster, options), raster), "")
            << c.pattern << " " << c.width << " x " << c.lines << " aligned " << aligned << " reverse " << reverse;
      }
  }
}

TEST(Gtx, CompressionCodesAndTheirMessages) {
  Raster raster = make_raster("stripes", 64, 4);
  struct Case {
    std::uint8_t compression, byte6;
    std::uint16_t flags;
    shell::Status status;
    const char* out;
  };
  // Codes 0, 2 and 255 print their message even without the verbose flag, while code 1 prints only
  // with it. With code 1, a byte6 of 2 is still refused, but after the statistics, so the verbose
  // text equals that of the accepted file.
  const Case cases[] = {
      {0, 3, 0, shell::ERR_UNSUPPORTED_COMPRESSION, "Image is in GTX Runlengths format.\r\n"},
      {2, 3, 0, shell::ERR_UNSUPPORTED_COMPRESSION, "Image is in CCITT group 4 format.\r\n"},
      {255, 3, 0, shell::ERR_UNSUPPORTED_COMPRESSION, "Image is in CCITT group 4 format.\r\n"},
      {1, 2, 0, shell::ERR_UNSUPPORTED_COMPRESSION, ""},
      {1, 2, shell::CONVERT_VERBOSE, shell::ERR_UNSUPPORTED_COMPRESSION,
       "Image Resolution: 300 dpi\r\nImage is in CCITT Group 3 format.\r\n"},
      {1, 3, shell::CONVERT_VERBOSE, 0, "Image Resolution: 300 dpi\r\nImage is in CCITT Group 3 format.\r\n"},
      {1, 3, 0, 0, ""},
  };
  for (const auto& c : cases) {
    Conversion r = convert(convert_gtx_file, encode_gtx(raster, {.compression = c.compression, .byte6 = c.byte6}),
                           c.flags);
    EXPECT_EQ(r.status, c.status) << int{c.compression};
    EXPECT_EQ(r.out, c.out) << int{c.compression};
    EXPECT_EQ(r.output_exists, c.status == 0) << int{c.compression};
  }
}

TEST(Gtx, DensityFromEqualResolutions) {
  Raster raster = make_raster("stripes", 64, 4);
  struct Case {
    std::int32_t x, y;
    double density;
  };
  // Resolutions are in tenths of a dot per inch, so 2005 gives 200.5. Unequal, zero or negative
  // pairs leave the density that the caller preset, here 123, and print no dpi line.
  const Case cases[] = {{3000, 3000, 300.0}, {2005, 2005, 200.5}, {3000, 2000, 123.0}, {0, 0, 123.0},
                        {-10, -10, 123.0}};
  for (const auto& c : cases) {
    qmv::ImageRecord preset = driver_image();
    preset.density = 123.0;
    Conversion r = convert(convert_gtx_file, encode_gtx(raster, {.x_resolution = c.x, .y_resolution = c.y}),
                           shell::CONVERT_VERBOSE, preset);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.image.density, c.density) << c.x << " " << c.y;
    EXPECT_EQ(r.out.find("dpi") != std::string::npos, c.density != 123.0) << c.x << " " << c.y;
  }
}

TEST(Gtx, SizesAndDataAreCheckedBeforeTheOutputIsMade) {
  Raster raster = make_raster("stripes", 64, 4);
  const Bytes good = encode_gtx(raster);
  struct Case {
    const char* what;
    Bytes file;
    shell::Status status;
  };
  // The patched fields are big-endian: data offset at 10, data length at 14, lines at 26, width at
  // 30. A length equal to the whole file size must overrun, since the data start behind the
  // header. The offset 0xFFFFFF00 would be -256 if read as a signed number.
  const Case cases[] = {
      {"40 bytes", Bytes(good.begin(), good.begin() + 40), shell::ERR_READ_FAILED},
      {"69 bytes", Bytes(good.begin(), good.begin() + 69), shell::ERR_READ_FAILED},
      {"a width of 0", set_be32(good, 30, 0), shell::ERR_IMAGE_TOO_LARGE},
      {"a width above 65535", set_be32(good, 30, 65536), shell::ERR_IMAGE_TOO_LARGE},
      {"more than 65535 lines", set_be32(good, 26, 65536), shell::ERR_IMAGE_TOO_LARGE},
      {"data beyond the end of the file", set_be32(good, 14, static_cast<std::uint32_t>(good.size())),
       shell::ERR_READ_FAILED},
      {"a data offset beyond the file", set_be32(good, 10, 0xFFFFFF00u), shell::ERR_READ_FAILED},
      {"the file cut inside the data", Bytes(good.begin(), good.end() - 1), shell::ERR_READ_FAILED},
  };
  for (const auto& c : cases) {
    Conversion r = convert(convert_gtx_file, c.file);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_FALSE(r.output_exists) << c.what;
  }
  // Neither path exists, so the status also shows that the input is examined before the output is
  // opened. The reader is called directly because the input must be missing.
  std::string output = "/nonexistent-dir/out.qmv";
  qmv::ImageRecord image = driver_image();
  EXPECT_EQ(convert_gtx_file("/nonexistent-dir/in.g3", output, image, 0), shell::ERR_STAT_FAILED);
}

TEST(Gtx, BadCodesEndInAStatus) {
  Raster raster = make_raster("random", 200, 10);
  Bytes file = encode_gtx(raster);
  // Six bytes give 48 zero bits, more than the longest code of 13 bits, so decoding fails wherever
  // a code starts and in either bit order.
  for (std::size_t at = 70; at < 76; ++at) file[at] = 0;  // zeros form no code but EOL
  Conversion r = convert(convert_gtx_file, file);
  EXPECT_EQ(r.status, shell::ERR_BAD_CCITT_CODE);
  EXPECT_TRUE(r.output_exists);  // the partial output is left to the driver
}

TEST(Gtx, ProgressShowsItsFirstPercentageForAnyLineCount) {
  struct Case {
    int lines;
    const char* err;
  };
  // After the opening 0%, a percentage follows each finished line: with 4 lines, 25, 50, 75 and
  // 100. The closing 100% comes on top, so it appears twice unless there are no lines.
  const Case cases[] = {
      {0, "\r  0% Done... \r100% Done...\r\n"},
      {1, "\r  0% Done... \r100% Done... \r100% Done...\r\n"},
      {4, "\r  0% Done... \r 25% Done... \r 50% Done... \r 75% Done... \r100% Done... \r100% Done...\r\n"},
  };
  for (const auto& c : cases) {
    Conversion r = convert(convert_gtx_file, encode_gtx(make_raster("stripes", 64, c.lines)));
    ASSERT_EQ(r.status, 0) << c.lines;
    EXPECT_EQ(r.err, c.err) << c.lines << " lines";
  }
}
