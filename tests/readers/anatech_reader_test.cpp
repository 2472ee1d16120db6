// The Anatech reader: round trips in both byte orders, the line count the data give, the bump
// rule, columns checked against the extent, the header checks, statistics, and damaged input.
#include <gtest/gtest.h>

#include "conversion.h"
#include "encoders.h"
#include "readers/anatech/anatech_reader.h"
#include "test_support.h"

using namespace reader_test;
using readers::anatech::convert_anatech_file;

namespace {

// The records behind the header of a converted stream (x start 100, 16 pixels a line).
std::string records_of(const std::vector<std::uint16_t>& words, Conversion* out = nullptr) {
  // The image spans x 100 to 116, so a column c in the words is pixel c - 100. The header's count
  // of 1 line holds for streams with more or fewer lines as well.
  Conversion r = convert(convert_anatech_file, anatech_file(words, {}, 16, 1));
  if (out) *out = r;
  return records_or_status(r);
}

// 0xFFF0 is the escape. Followed by another 0xFFF0 it ends a line, followed by 0xFFF2 it ends the
// image. The two equal constants name the first and second word of the pair.
constexpr std::uint16_t EOL1 = 0xFFF0, EOL2 = 0xFFF0, END = 0xFFF2;

}  // namespace

TEST(Anatech, RoundTripsBothByteOrders) {
  struct Case {
    const char* pattern;
    int width, lines;
    AnatechOptions options;
  };
  // The words hold columns with x start included, so the widest case reaches 65000 + 500 = 65500,
  // while the escape is 65520. A column at or above the escape value could not be told from it.
  const Case cases[] = {
      {"empty", 64, 5, {}},
      {"full", 64, 5, {}},
      {"alternate", 64, 9, {}},
      {"edges", 121, 12, {.big_endian = true}},
      {"checker", 1728, 40, {.x_start = 7}},
      {"random", 1000, 60, {.big_endian = true, .x_start = 3000}},  // past 8192 and 32767 bytes
      {"stripes", 640, 30, {.y_start = 0}},
      {"sparse", 700, 90, {}},
      {"random", 64, 0, {}},
      {"stripes", 65000, 3, {.x_start = 500}},  // columns up to 65500, below the escape
  };
  for (const auto& c : cases) {
    Raster raster = make_raster(c.pattern, c.width, c.lines);
    EXPECT_EQ(round_trip(convert_anatech_file, encode_anatech(raster, c.options), raster), "")
        << c.pattern << " " << c.width << " x " << c.lines;
  }
}

TEST(Anatech, TheDataGiveTheLineCount) {
  Raster raster = make_raster("stripes", 64, 99);
  // The header's count is too high, right, zero and far too high in turn. The output header and
  // the image record must both say 99, the number of line ends in the data.
  for (std::int64_t header_lines : {100, 99, 0, 1000}) {
    Conversion r = convert(convert_anatech_file, encode_anatech(raster, {.header_lines = header_lines}));
    ASSERT_EQ(r.status, 0) << header_lines;
    QmvRead q = r.qmv();
    EXPECT_EQ(q.header_lines, 99);
    EXPECT_EQ(r.image.lines, 99);
    EXPECT_EQ(first_difference(raster, q.raster), "");
  }
}

TEST(Anatech, MoreThan65535LinesAreTooLarge) {
  std::vector<std::uint16_t> words;
  // An escape pair with no columns before it is an empty line. The end code adds no line, so this
  // stream holds exactly 65535, the most a 16-bit line count can express.
  for (int i = 0; i < 65535; ++i) words.insert(words.end(), {EOL1, EOL2});
  words.insert(words.end(), {EOL1, END});
  Conversion r = convert(convert_anatech_file, anatech_file(words, {}, 16, 10));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.qmv().records, 65535);
  // Goes in ahead of the two words of the end code, which makes 65536 lines. The header still says
  // 10, so the refusal can come only from counting the data.
  words.insert(words.end() - 2, {EOL1, EOL2});
  EXPECT_EQ(convert(convert_anatech_file, anatech_file(words, {}, 16, 10)).status, shell::ERR_IMAGE_TOO_LARGE);
}

TEST(Anatech, TransitionsFollowTheBumpRuleAndStayInsideTheLine) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> words;
    const char* records;
  };
  // Columns 104 and 106 are pixels 4 to 6, stored from the right edge of 16 as (16 - 6, 16 - 4) =
  // (10, 12), or 0a 0c. A column equal to the one before is raised by one: 5, 5 gives the run 5 to
  // 6, but in 5, 5, 5 the third lies below the raised 6 and is refused. The check against x end
  // comes after the raise, so 116, 116 fails as 117. With an odd count the last run is closed at
  // the right edge: 110 alone gives pixels 10 to 16, stored as (0, 6).
  const Case cases[] = {
      {"a run", {104, 106, EOL1, EOL2, EOL1, END}, "00 01 00 0a 00 0c"},
      {"5, 5 become 5, 6", {105, 105, EOL1, EOL2, EOL1, END}, "00 01 00 0a 00 0b"},
      {"5, 5, 5", {105, 105, 105, EOL1, EOL2, EOL1, END}, "status -50"},
      {"a falling column", {108, 104, EOL1, EOL2, EOL1, END}, "status -50"},
      {"an empty line", {EOL1, EOL2, EOL1, END}, "00 00"},
      {"an odd count runs to the right edge", {104, 106, 110, EOL1, EOL2, EOL1, END},
       "00 02 00 00 00 06 00 0a 00 0c"},
      {"runs at both edges", {100, 102, 114, 116, EOL1, EOL2, EOL1, END}, "00 02 00 00 00 02 00 0e 00 10"},
      {"a column left of x start", {99, 106, EOL1, EOL2, EOL1, END}, "status -50"},
      {"a column right of x end", {104, 117, EOL1, EOL2, EOL1, END}, "status -50"},
      {"a bump past x end", {116, 116, EOL1, EOL2, EOL1, END}, "status -50"},
      {"the escape with another word", {104, EOL1, 0x0001}, "status -45"},
      {"the escape at the end", {104, EOL1}, "status 4"},
      {"no end code", {104, 106, EOL1, EOL2}, "status -41"},
      {"the previous column restarts each line", {104, 106, EOL1, EOL2, 102, 103, EOL1, EOL2, EOL1, END},
       "00 01 00 0a 00 0c 00 01 00 0d 00 0e"},
  };
  for (const auto& c : cases) EXPECT_EQ(records_of(c.words), c.records) << c.what;

  // With x start 0, a first transition at 0 is taken as 1.
  Conversion r = convert(convert_anatech_file, anatech_file({0, 4, EOL1, EOL2, EOL1, END}, {.x_start = 0}, 16, 1));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(records_or_status(r), "00 01 00 0c 00 0f");
  Conversion eof;
  records_of({104, 106, EOL1, EOL2}, &eof);
  // Data that stop without the end code are an error, yet the progress output is still finished.
  // The closing message is 15 characters long, control characters included.
  EXPECT_EQ(eof.err.substr(eof.err.size() - 15), "\r100% Done...\r\n");
}

TEST(Anatech, HeaderChecks) {
  // A 16 by 1 image whose data end at once, so each case below differs from a readable file in a
  // single respect.
  const Bytes good = anatech_file({EOL1, END}, {}, 16, 1);
  // Patches a 32-bit little-endian header field. The cases use offset 72 for x start, 76 for x
  // end, 84 for y start and 88 for y end.
  auto with32 = [&](std::size_t at, std::uint32_t v) {
    Bytes b = good;
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  };
  struct Case {
    const char* what;
    Bytes file;
    shell::Status status;
  };
  Bytes bad_signature = good;
  bad_signature[1] = 'V';
  // Width is x end minus x start: 100 + 65536 less 100 is 65536, one more than 16 bits can hold,
  // and an x end of 100 gives 0, which is accepted. The header takes 512 bytes, so 511 fail as a
  // short read, while exactly 512 pass the header and fail for lack of data.
  const Case cases[] = {
      {"a short header", Bytes(good.begin(), good.begin() + 511), shell::ERR_READ_FAILED},
      {"no signature", bad_signature, shell::ERR_BAD_HEADER},
      {"x start beyond x end", with32(72, 200), shell::ERR_BAD_HEADER},
      {"y start beyond y end", with32(84, 200), shell::ERR_BAD_HEADER},
      {"a width above 65535", with32(76, 100 + 65536), shell::ERR_IMAGE_TOO_LARGE},
      {"a height above 65535", with32(88, 50 + 65536), shell::ERR_IMAGE_TOO_LARGE},
      {"a width of 0", with32(76, 100), 0},
      {"a header without data", Bytes(good.begin(), good.begin() + 512), shell::ERR_PREMATURE_EOF},
  };
  for (const auto& c : cases) {
    Conversion r = convert(convert_anatech_file, c.file);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_TRUE(r.slots_free) << c.what;
    // The output exists even where the header is refused, so it is created before the header is
    // checked.
    EXPECT_TRUE(r.output_exists) << c.what;
    if (c.status == 0) {
      EXPECT_TRUE(r.qmv().ok);
    }
  }
}

TEST(Anatech, StatisticsDateTimeAndDensity) {
  Raster raster = make_raster("stripes", 600, 400);
  // The date carries three characters too many; the statistics print its first ten only.
  AnatechOptions options{.date = "1991-06-14XYZ", .time = "14:02:33"};
  Conversion r = convert(convert_anatech_file, encode_anatech(raster, options), shell::CONVERT_VERBOSE);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.image.density, 400.0);
  EXPECT_EQ(r.out,
            "Image Statistics:\r\n"
            "Date and Time scanned: 1991-06-14 at 14:02:33\r\n"
            "Image size: 600 x 400 pixels.\r\n"
            "Image Resolution: 400 pixels per inch.\r\n"
            "Image size: 1.5 x 1 inches.\r\n");
  // Inches are worked out per axis: 600 / 300 and 400 / 200 both give 2.
  options.x_resolution = 300;
  options.y_resolution = 200;
  Conversion xy = convert(convert_anatech_file, encode_anatech(raster, options), shell::CONVERT_VERBOSE);
  EXPECT_EQ(xy.image.density, 300.0);  // unequal resolutions leave the density in force
  EXPECT_EQ(xy.out.substr(xy.out.find("Image X")),
            "Image X Resolution: 300 dpi - Image Y Resolution: 200 dpi\r\n"
            "Image size: 2 x 2 inches.\r\n");
  // One resolution of 0 is enough to leave out the size in inches, which would need a division by
  // it.
  options.y_resolution = 0;
  Conversion none = convert(convert_anatech_file, encode_anatech(raster, options), shell::CONVERT_VERBOSE);
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out.find("inches"), std::string::npos);
  // With both resolutions 0 the density is again 300, so in the cases above that figure is the one
  // already in force and not the header's x resolution.
  options.x_resolution = 0;
  Conversion zero = convert(convert_anatech_file, encode_anatech(raster, options));
  EXPECT_EQ(zero.image.density, 300.0);
  EXPECT_EQ(zero.out, "");
}
