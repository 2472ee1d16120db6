// The Vidar RLE reader: round trips through the test encoder in every header variant and code
// form, the header's sizes and density, the line-count rule, clipping at the right edge, the
// statistics, and damaged input.
#include <gtest/gtest.h>

#include "conversion.h"
#include "encoders.h"
#include "readers/vidar/vidar_reader.h"
#include "test_support.h"

using namespace reader_test;
using readers::vidar::convert_vidar_file;
using testing_support::to_hex;

namespace {

// A banded header (variant 3) of `bytes_per_line` whose stream is `codes`.
Bytes vidar_file(std::uint16_t lines, std::uint16_t bytes_per_line, const Bytes& codes, std::uint16_t resolution = 300) {
  // A raster without lines makes encode_vidar return just the 128-byte header, so `codes` becomes
  // the whole stream and may be malformed at will. With one band the line count is the last band's
  // alone, which must fit in a byte.
  Bytes file = encode_vidar(Raster(8 * bytes_per_line, 0), {.resolution = resolution});
  file[4] = 1, file[5] = 0;  // one band
  file[31] = static_cast<std::uint8_t>(lines);
  file[35] = static_cast<std::uint8_t>(lines);
  file.insert(file.end(), codes.begin(), codes.end());
  return file;
}

// Works on its own copy and returns it, little-endian like the header. The word must lie inside
// the file, since nothing is grown here.
Bytes set_word(Bytes file, std::size_t at, std::uint16_t v) {
  file[at] = static_cast<std::uint8_t>(v);
  file[at + 1] = static_cast<std::uint8_t>(v >> 8);
  return file;
}

}  // namespace

// An empty string from round_trip means that the pixels came back unchanged. Every width is a
// multiple of 8, as encode_vidar throws for others.
TEST(Vidar, RoundTripsEveryPatternVariantAndCodeForm) {
  struct Case {
    const char* pattern;
    int width, lines;
    VidarOptions options;
  };
  // Empty options mean variant 3 with 100 lines per band. The 300-line case at 255 per band needs
  // two bands, the second with 45 lines, and the case without lines still has one band whose count
  // is 0.
  const Case cases[] = {
      {"empty", 64, 5, {}},
      {"full", 64, 5, {}},
      {"alternate", 64, 9, {}},
      {"edges", 120, 12, {}},
      {"checker", 1728, 40, {}},
      {"stripes", 1728, 40, {.variant = 1}},
      {"random", 1728, 60, {.variant = 2}},              // literals across the 512, 8192 and 32767 boundaries
      {"random", 1728, 30, {.literals_only = true}},
      {"full", 65528, 3, {}},                            // the longest line: long-form run counts of 8191
      {"stripes", 4096, 20, {.long_forms = true}},       // two-byte forms for every count
      {"checker", 1024, 20, {.max_count = 3}},           // many short codes in a row
      {"sparse", 2048, 300, {.lines_per_band = 255}},    // lines per band above 127
      {"random", 64, 0, {}},
      {"edges", 8, 7, {.variant = 1}},
  };
  for (const auto& c : cases) {
    Raster raster = make_raster(c.pattern, c.width, c.lines);
    EXPECT_EQ(round_trip(convert_vidar_file, encode_vidar(raster, c.options), raster), "")
        << c.pattern << " " << c.width << " x " << c.lines << " variant " << c.options.variant;
  }
}

TEST(Vidar, HeaderGivesLinesWidthAndDensity) {
  struct Case {
    int variant;
    std::uint16_t bands;
    std::uint8_t per_band, last;
    std::uint16_t resolution;
    std::uint16_t bytes_per_line;
    std::uint8_t coding;
    shell::Status status;
    std::uint16_t lines, width;
    double density;
  };
  // The expected lines are (bands - 1) * per_band + last: 9 * 100 + 37 = 937, and with 0 bands of
  // 10 and a last band of 5 it is -5. The width is 8 * bytes_per_line, so 8191 bytes give 65528
  // pixels, while 8192 would give 65536, one more than 16 bits can hold.
  const Case cases[] = {
      {3, 10, 100, 37, 300, 216, 1, 0, 937, 1728, 300.0},
      {3, 10, 200, 37, 300, 216, 1, 0, 1837, 1728, 300.0},   // the band bytes are unsigned
      {2, 1, 0, 5, 400, 1, 1, 0, 5, 8, 400.0},
      {3, 1, 0, 5, 0, 1, 1, 0, 5, 8, 123.0},                  // resolution 0 keeps the density in force
      {1, 5, 0, 0, 0xAAAA, 2, 7, 0, 5, 16, 200.0},            // variant 1: any coding, 200 dpi
      {3, 1, 0, 2, 300, 1, 0, shell::ERR_UNSUPPORTED_CODING, 2, 8, 300.0},
      {2, 1, 0, 2, 300, 1, 2, shell::ERR_UNSUPPORTED_CODING, 2, 8, 300.0},
      {3, 1, 0, 0, 300, 8191, 1, 0, 0, 65528, 300.0},
      {3, 1, 0, 0, 300, 8192, 1, shell::ERR_IMAGE_TOO_LARGE, 0, 0, 123.0},
      {3, 300, 255, 0, 300, 1, 1, shell::ERR_IMAGE_TOO_LARGE, 0, 0, 123.0},  // 76245 lines
      {3, 0, 10, 5, 300, 1, 1, shell::ERR_IMAGE_TOO_LARGE, 0, 0, 123.0},     // -5 lines
      {3, 0, 0, 5, 300, 1, 1, 0, 5, 8, 300.0},
  };
  for (const auto& c : cases) {
    // The header is built by hand because encode_vidar derives the band fields from a raster and
    // never writes, for example, a band count of 0.
    Bytes file(128, 0);
    file = set_word(file, 4, c.bands);
    file = set_word(file, 6, c.bytes_per_line);
    file[30] = c.coding;
    file[31] = c.per_band;
    file[35] = c.last;
    file = set_word(file, 32, c.resolution);
    // Variant 3 is set up with 0 here, whereas encode_vidar writes 0x55, so both values have to be
    // read as variant 3. Variants 1 and 2 share 0xAA and differ in the resolution word.
    file[36] = c.variant == 3 ? 0 : 0xAA;
    // Lines of 1-pixels only (op 7, 8191 bytes) make every line empty.
    for (int i = 0; i < c.lines; ++i) file.insert(file.end(), {0xFF, 0xFF});
    qmv::ImageRecord preset = driver_image();
    // No header in the table holds 123, so finding it afterwards proves that the reader left the
    // density alone.
    preset.density = 123.0;
    Conversion r = convert(convert_vidar_file, file, 0, preset);
    EXPECT_EQ(r.status, c.status) << c.variant << " " << c.bands;
    EXPECT_TRUE(r.output_exists);  // the output is created before the header is read
    EXPECT_TRUE(r.slots_free);
    // An unsupported coding is reported with the sizes already in the image record. For an image
    // that is too large the table's zeros are placeholders and are not compared.
    if (c.status == 0 || c.status == shell::ERR_UNSUPPORTED_CODING) {
      EXPECT_EQ(r.image.lines, c.lines);
      EXPECT_EQ(r.image.width, c.width);
    }
    EXPECT_EQ(r.image.density, c.density) << c.variant << " " << c.bands;
    // Empty lines count as well: each must have its own record in the output.
    if (c.status == 0) {
      EXPECT_EQ(r.qmv().records, c.lines);
    }
  }
}

TEST(Vidar, DecodesExactlyTheHeaderLineCount) {
  // Three lines in the header, four in the stream: the fourth is not read.
  Bytes file = vidar_file(3, 2, {0x02, 0x02, 0xC2, 0x01, 0xC1});
  Conversion r = convert(convert_vidar_file, file);
  ASSERT_EQ(r.status, 0);
  QmvRead q = r.qmv();
  EXPECT_EQ(q.header_lines, 3);
  // The words are big-endian: 3 lines, width 16, then one record per line. A full line is one run
  // from 0 to 16, and the empty line is a run count of 0.
  EXPECT_EQ(to_hex(r.output), "00 03 00 10 00 01 00 00 00 10 00 01 00 00 00 10 00 00");
  // Two lines in the header, one in the stream.
  EXPECT_EQ(convert(convert_vidar_file, vidar_file(2, 2, {0x02})).status, shell::ERR_READ_FAILED);
}

TEST(Vidar, RecordsFollowTheCodesAtTheEdges) {
  struct Case {
    const char* what;
    Bytes codes;
    const char* records;  // the line records behind the header words
  };
  // Each line has 16 pixels, and QMV columns count from the right edge. Foreground in the left 8
  // pixels is therefore the pair 8, 16, and in the right 8 pixels 0, 8. In the 0x0F case the run
  // covers 8 + 4 pixels from the left, which gives 4, 16. Runs that touch across a code boundary
  // must merge into one pair, and whatever lies past the right edge is dropped.
  const Case cases[] = {
      {"only 1-pixels", {0xC2}, "00 00"},
      {"0-pixels from the left edge", {0x01, 0xC1}, "00 01 00 08 00 10"},
      {"0-pixels up to the right edge", {0xC1, 0x01}, "00 01 00 00 00 08"},
      {"a 0-run then literal bytes with leading 0 bits", {0x01, 0x81, 0x0F}, "00 01 00 04 00 10"},
      {"a 1-run of count 0 between 0-runs", {0x01, 0xC0, 0x01}, "00 01 00 00 00 10"},
      {"a 0-run of count 0", {0xC1, 0x00, 0xC1}, "00 00"},
      {"literal 0x00 and 0xFF", {0x82, 0x00, 0xFF}, "00 01 00 08 00 10"},
      {"a 0-run past the right edge", {0xC1, 0x1F}, "00 01 00 00 00 08"},
      {"a literal past the right edge", {0xC1, 0x82, 0xFF, 0x00}, "00 00"},
      {"a long 0-run past the right edge", {0x3F, 0xFF}, "00 01 00 00 00 10"},
  };
  for (const auto& c : cases) {
    Conversion r = convert(convert_vidar_file, vidar_file(1, 2, c.codes));
    ASSERT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(records_or_status(r), c.records) << c.what;
  }
}

TEST(Vidar, DamagedStreamsEndInTheirStatus) {
  struct Case {
    const char* what;
    Bytes codes;
    shell::Status status;
  };
  // The header promises one line of 2 bytes, so each stream breaks off or fails before that line
  // is complete. The op is the top 3 bits of the code: 0x41 is op 2 with count 1, and 0xA0 0x02 is
  // op 5 with count 2, here followed by a single literal byte. A missing count byte has its own
  // status for ops 1 and 7 but is a plain read failure for op 5.
  const Case cases[] = {
      {"op 2", {0x41}, shell::ERR_BAD_DATA},
      {"op 3", {0x61}, shell::ERR_BAD_DATA},
      {"no code byte", {}, shell::ERR_READ_FAILED},
      {"op 1 without its second byte", {0x20}, shell::ERR_TRUNCATED_ZERO_RUN},
      {"op 7 without its second byte", {0xE0}, shell::ERR_TRUNCATED_ONE_RUN},
      {"op 4 without its literal", {0x81}, shell::ERR_TRUNCATED_LITERAL},
      {"op 5 without its count byte", {0xA0}, shell::ERR_READ_FAILED},
      {"op 5 with too few literal bytes", {0xA0, 0x02, 0x00}, shell::ERR_TRUNCATED_LITERAL},
  };
  for (const auto& c : cases) {
    Conversion r = convert(convert_vidar_file, vidar_file(1, 2, c.codes));
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_TRUE(r.slots_free) << c.what;
  }
  // 121 bytes are fewer than the 128 of a header, so the read fails before any code is decoded.
  EXPECT_EQ(convert(convert_vidar_file, Bytes(121, 0)).status, shell::ERR_READ_FAILED);
  Conversion missing = convert(convert_vidar_file, {});
  EXPECT_EQ(missing.status, shell::ERR_READ_FAILED);
  EXPECT_TRUE(missing.output_exists);
}

TEST(Vidar, StatisticsPrintTheNameWithinItsField) {
  Raster raster = make_raster("stripes", 1728, 600);
  // The name has 26 letters for a field of 22, which leaves no terminating zero; the next byte in
  // the file is the coding. The reader has to stop at the field's end, after V.
  VidarOptions options{.resolution = 200, .name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
  Conversion r = convert(convert_vidar_file, encode_vidar(raster, options), shell::CONVERT_VERBOSE);
  ASSERT_EQ(r.status, 0);
  // Sizes are printed as lines by width: 600 / 200 = 3 and 1728 / 200 = 8.64 inches.
  EXPECT_EQ(r.out,
            "Image Statistics:\r\n"
            "Image Name: [ABCDEFGHIJKLMNOPQRSTUV]\r\n"
            "Image size: 600 x 1728 pixels.\r\n"
            "Image Resolution: 200 pixels per inch.\r\n"
            "Image size: 3 x 8.64 inches.\r\n"
            "VIDAR RLE\n");
  // Only the first and the last progress text are compared, 16 and 15 characters long.
  EXPECT_EQ(r.err.substr(0, 16), "\r  1% Done... \r ");
  EXPECT_EQ(r.err.substr(r.err.size() - 15), "\r100% Done...\r\n");
  // Quiet without -V; no inch size without a density.
  EXPECT_EQ(convert(convert_vidar_file, encode_vidar(raster, options)).out, "");
  qmv::ImageRecord no_density = driver_image();
  // With resolution 0 in the header the density in force is used, and that is 0 here, so there is
  // nothing to divide by.
  no_density.density = 0;
  Conversion zero = convert(convert_vidar_file, encode_vidar(raster, {.resolution = 0}), shell::CONVERT_VERBOSE,
                            no_density);
  EXPECT_EQ(zero.status, 0);
  EXPECT_EQ(zero.out.find("inches"), std::string::npos);
  // An image without lines skips the intermediate percentages and goes straight to 100%; the
  // progress text appears without the verbose flag too.
  EXPECT_EQ(convert(convert_vidar_file, encode_vidar(Raster(64, 0))).err, "\r100% Done...\r\n");
}
