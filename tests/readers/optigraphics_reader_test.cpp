// The Optigraphics run-length reader: round trips in every code form, the dummy line and the
// header's line count, runs at the edges and beyond, the header checks, statistics, and
// damaged input.
#include <gtest/gtest.h>

#include "conversion.h"
#include "encoders.h"
#include "readers/optigraphics/optigraphics_reader.h"
#include "test_support.h"

using namespace reader_test;
using readers::optigraphics::convert_optigraphics_file;
using testing_support::with_byte;

namespace {

// The records behind the header of a converted stream: a dummy line, then `codes`, in an
// image of `lines` lines (the dummy line not counted) of 48 pixels.
std::string records_of(const std::vector<std::uint16_t>& codes, std::uint16_t lines = 1, Conversion* out = nullptr) {
  // The leading 0x7000 ends an empty dummy line, which is why the header count below is lines + 1.
  // A count of 65535 would wrap to 0 there.
  std::vector<std::uint16_t> stream{0x7000};
  stream.insert(stream.end(), codes.begin(), codes.end());
  Conversion r = convert(convert_optigraphics_file, optigraphics_file(stream, static_cast<std::uint16_t>(lines + 1), 48));
  // The whole conversion is handed out as well, for callers that check more than the records, such
  // as the progress text.
  if (out) *out = r;
  return records_or_status(r);
}

}  // namespace

TEST(Optigraphics, RoundTripsEveryCodeForm) {
  struct Case {
    const char* pattern;
    int width, lines;
    OptigraphicsOptions options;
  };
  // Counts are in words of 16 pixels and have 12 bits. A line of 65535 pixels therefore holds 4095
  // whole words, the largest count, and 15 pixels more.
  const Case cases[] = {
      {"empty", 64, 5, {}},
      {"full", 64, 5, {}},
      {"alternate", 64, 9, {}},
      {"edges", 121, 12, {}},                              // a width that is no multiple of 16
      {"checker", 1728, 40, {}},
      {"random", 1000, 60, {}},                            // literals past 8192 and 32767 bytes
      {"stripes", 640, 30, {.literals_only = true}},
      {"stripes", 4000, 20, {.max_count = 2}},             // many short codes in a row
      {"full", 65535, 3, {}},                              // counts up to 4095
      {"sparse", 700, 90, {.no_ops = true}},
      {"edges", 300, 20, {.end_code = false}},             // the count ends the image
      {"checker", 200, 10, {.dummy_pixels = true}},        // the dummy line is dropped
      {"random", 64, 0, {}},
  };
  for (const auto& c : cases) {
    Raster raster = make_raster(c.pattern, c.width, c.lines);
    EXPECT_EQ(round_trip(convert_optigraphics_file, encode_optigraphics(raster, c.options), raster), "")
        << c.pattern << " " << c.width << " x " << c.lines;
  }
}

TEST(Optigraphics, CodesGiveTheRuns) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> codes;
    std::uint16_t lines;
    const char* records;
  };
  // The top four bits select the operation: 0 nothing, 1 background, 2 foreground, 3 literal
  // words, 5 end of image, 7 end of line. The low twelve are the count. Lines come out mirrored:
  // position p of the 48 lands at pixel 47 - p, so a leading 0x2001 gives the pair 0x20, 0x30. In
  // "a literal joining a run", 0xC000 adds positions 16 and 17, which moves the start to 0x1e.
  const Case cases[] = {
      {"16 x 2 foreground, 0 background, 16 foreground join", {0x2002, 0x1000, 0x2001, 0x7000}, 1,
       "00 01 00 00 00 30"},
      {"a foreground run of length 0", {0x1001, 0x2000, 0x7000}, 1, "00 00"},
      {"a run to the right edge", {0x1001, 0x2002, 0x7000}, 1, "00 01 00 00 00 20"},
      {"literal 80 01", {0x3001, 0x8001, 0x7000}, 1, "00 02 00 20 00 21 00 2f 00 30"},
      {"a literal joining a run", {0x2001, 0x3001, 0xC000, 0x7000}, 1, "00 01 00 1e 00 30"},
      {"nothing codes", {0x0000, 0x2001, 0x0FFF, 0x7000}, 1, "00 01 00 20 00 30"},
      {"a run past the right edge", {0x1002, 0x2FFF, 0x2001, 0x7000}, 1, "00 01 00 00 00 10"},
      {"a literal past the right edge", {0x1002, 0x3002, 0x0001, 0xFFFF, 0x7000}, 1, "00 01 00 00 00 01"},
      {"an early end of image", {0x2001, 0x7000, 0x5000}, 3, "00 01 00 20 00 30 00 00 00 00"},
      {"an end of image inside a line", {0x2001, 0x5000}, 2, "00 00 00 00"},
      {"data beyond the count are not read", {0x2001, 0x7000, 0x2001, 0x7000, 0x4000, 0x4000}, 2,
       "00 01 00 20 00 30 00 01 00 20 00 30"},
  };
  // A record is a pair count followed by start and end positions, the end being exclusive. An end
  // of image inside a line discards that line's runs, and the lines still owed become empty
  // records.
  for (const auto& c : cases) EXPECT_EQ(records_of(c.codes, c.lines), c.records) << c.what;
  Conversion early;
  records_of({0x7000, 0x5000}, 3, &early);
  // The header counts 4 lines with the dummy, so the two lines read show 25% and 50%. The end code
  // then jumps to the closing 100%.
  EXPECT_EQ(early.err, "\r 25% Done... \r 50% Done... \r100% Done...\r\n");
}

TEST(Optigraphics, TheDummyLineIsAlwaysDropped) {
  // 101 header lines: 100 records; the dummy line's pixels are not written.
  Raster raster = make_raster("stripes", 160, 100);
  Conversion r = convert(convert_optigraphics_file, encode_optigraphics(raster, {.dummy_pixels = true}));
  ASSERT_EQ(r.status, 0);
  QmvRead q = r.qmv();
  // The count is checked in the written file's header and, below, in the image record, since both
  // must leave out the dummy line.
  EXPECT_EQ(q.header_lines, 100);
  EXPECT_EQ(r.image.lines, 100);
  EXPECT_EQ(first_difference(raster, q.raster), "");
}

TEST(Optigraphics, DamagedStreamsAndHeaders) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> codes;
    shell::Status status;
  };
  // Operations 4, 6, 8 and 15 are refused as bad data, whereas a stream that stops early is a read
  // failure. 0x3002 asks for two literal words and gets one.
  const Case stream_cases[] = {
      {"op 4", {0x4000}, shell::ERR_BAD_DATA},
      {"op 6", {0x6001}, shell::ERR_BAD_DATA},
      {"op 8", {0x8000}, shell::ERR_BAD_DATA},
      {"op 15", {0xF123}, shell::ERR_BAD_DATA},
      {"no code word", {0x2001}, shell::ERR_READ_FAILED},
      {"a missing literal word", {0x3002, 0x1234}, shell::ERR_READ_FAILED},
  };
  for (const auto& c : stream_cases) EXPECT_EQ(records_of(c.codes), "status " + std::to_string(c.status)) << c.what;
  // Half a word follows the literal code here, which the word list of records_of cannot express,
  // so the file is built by hand.
  Bytes odd = optigraphics_file({0x7000, 0x3001}, 2, 48);
  odd.push_back(0x12);
  EXPECT_EQ(convert(convert_optigraphics_file, odd).status, shell::ERR_READ_FAILED);

  // The smallest good file: a 1024-byte header, the dummy line and one empty line. Its line count
  // is 2, so zeroing the low byte at 5 makes the count 0. The cases at 512 and 1023 are the two
  // ends of the range that must be zero.
  const Bytes good = optigraphics_file({0x7000, 0x7000}, 2, 48);
  const struct {
    const char* what;
    Bytes file;
    shell::Status status;
  } header_cases[] = {
      {"23 bytes", Bytes(good.begin(), good.begin() + 23), shell::ERR_READ_FAILED},
      {"35 bytes", Bytes(good.begin(), good.begin() + 35), shell::ERR_READ_FAILED},
      {"55 bytes", Bytes(good.begin(), good.begin() + 55), shell::ERR_READ_FAILED},
      {"1023 bytes", Bytes(good.begin(), good.begin() + 1023), shell::ERR_READ_FAILED},
      {"a compression of 1", with_byte(good, 21, 1), shell::ERR_UNSUPPORTED_CODING},
      {"a nonzero byte at 512", with_byte(good, 512, 1), shell::ERR_BAD_HEADER},
      {"a nonzero byte at 1023", with_byte(good, 1023, 0x80), shell::ERR_BAD_HEADER},
      {"a line count of 0", with_byte(good, 5, 0), shell::ERR_BAD_HEADER},
      {"no code words", Bytes(good.begin(), good.begin() + 1024), shell::ERR_READ_FAILED},
      {"bytes 56 to 511 are not looked at", with_byte(good, 300, 0xFF), 0},
  };
  for (const auto& c : header_cases) {
    Conversion r = convert(convert_optigraphics_file, c.file);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_TRUE(r.slots_free) << c.what;
    // The output is made before the header is checked, so it exists even after a refusal, unlike
    // with the GTX reader.
    EXPECT_TRUE(r.output_exists) << c.what;
  }
}

TEST(Optigraphics, StatisticsAndDensity) {
  Raster raster = make_raster("stripes", 600, 299);
  Conversion r = convert(convert_optigraphics_file, encode_optigraphics(raster, {.resolution = 0}),
                         shell::CONVERT_VERBOSE);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.image.density, 200.0);  // resolution 0 means 200
  // Lines come before width: 299 / 200 is 1.495, shown as 1.5, and 600 / 200 is 3.
  EXPECT_EQ(r.out,
            "Image size: 299 x 600 pixels.\r\n"
            "Image size: 1.5 x 3 inches.\r\n"
            "Image Resolution: 200 pixels per inch.\r\n"
            "Compression Type: 0\n");
  // The header counts 300 lines with the dummy, so one percent covers three lines and the first
  // figure shown is 1%, not 0%.
  EXPECT_EQ(r.err.substr(0, 28), "\r  1% Done... \r  2% Done... ");
  EXPECT_EQ(r.err.substr(r.err.size() - 14), "\r 99% Done... ");  // the count ended it, not an end code
  Conversion no_end = convert(convert_optigraphics_file, encode_optigraphics(raster, {.end_code = false}));
  EXPECT_EQ(no_end.status, 0);
  EXPECT_EQ(no_end.image.density, 300.0);
  // Equal progress with and without the end code shows that reading stops at the count, before an
  // end code would matter.
  EXPECT_EQ(no_end.err, r.err);
}
