// The steps several readers share through the toolkit: opening input and output, the size
// and resolution lines of the statistics, and literal bytes read into the run builder.
#include <gtest/gtest.h>
#include <unistd.h>

#include "capture.h"
#include "readers/common/toolkit.h"
#include "shell/output.h"
#include "test_support.h"

using namespace readers::common;
using testing_support::Bytes;
using reader_test::CapturedOutput;
using testing_support::file_exists;
using testing_support::TempDir;

namespace {

using Runs = std::vector<std::pair<unsigned, unsigned>>;

// Copies the runs to plain pairs of first column and column after the last, which compare with ==.
Runs runs_of(const RunBuilder& b) {
  Runs v;
  for (const Run& r : b.runs()) v.emplace_back(r.x0, r.x1);
  return v;
}

TEST(OpenInputAndOutput, TheOutputIsCreatedOnlyAfterTheInputOpened) {
  TempDir dir;
  const std::string input = dir.file("in.img"), output = dir.file("out.qmv");
  // The parent directories do not exist, so creating this file fails with the same system error as
  // a missing input.
  const std::string unwritable = dir.file("no/such/dir/out.qmv");
  testing_support::write_file(input, {1, 2, 3});
  struct Case {
    const char* what;
    std::string input;
    std::string output;
    OpenReport report;
    shell::Status status;
    std::string err;
  };
  const Case cases[] = {
      {"both open", input, output, OpenReport::system_error, shell::ERR_NONE, ""},
      {"missing input, reported", dir.file("missing.img"), output, OpenReport::system_error, shell::ERR_OPEN_FAILED,
       dir.file("missing.img") + ": No such file or directory\n"},
      {"missing input, silent", dir.file("missing.img"), output, OpenReport::silent, shell::ERR_OPEN_FAILED, ""},
      {"output not creatable, reported", input, unwritable, OpenReport::system_error, shell::ERR_OPEN_FAILED,
       unwritable + ": No such file or directory\n"},
      {"output not creatable, silent", input, unwritable, OpenReport::silent, shell::ERR_OPEN_FAILED, ""},
  };
  // The output is removed before each case so that a file found afterwards was created by that
  // case.
  for (const Case& c : cases) {
    ::unlink(output.c_str());
    CapturedOutput capture;
    InputFile in;
    LineSink sink;
    EXPECT_EQ(open_input_and_output(in, c.input, sink, c.output, c.report), c.status) << c.what;
    capture.stop();
    EXPECT_EQ(capture.err(), c.err) << c.what;
    EXPECT_EQ(capture.out(), "") << c.what;
    // An input that does not open leaves any earlier output alone: none is created.
    EXPECT_EQ(file_exists(output), c.status == shell::ERR_NONE) << c.what;
    // An input that opened stays open when the output fails; only the input path decides here.
    EXPECT_EQ(in.is_open(), c.input == input) << c.what;  // closed with its object
    // No header was written, so the sink is dropped rather than finished, and the shell's current
    // output is cleared before the next case.
    sink.abandon();
    shell::clear_current_output();
  }
}

TEST(Statistics, SizeAndResolutionLinesInEitherResolutionText) {
  CapturedOutput capture;
  // 600 / 300 and 1200 / 300 give 2 x 4 inches. The two texts also differ in their ending, since
  // only the longer one closes with a full stop.
  print_size_and_resolution(600, 1200, 300, ResolutionText::dpi);
  print_size_and_resolution(600, 1200, 200, ResolutionText::pixels_per_inch);
  print_size_and_resolution(7, 9, 0, ResolutionText::pixels_per_inch);  // no inch line for 0
  capture.stop();
  EXPECT_EQ(capture.out(),
            "Image size: 600 x 1200 pixels.\r\nImage Resolution: 300 dpi\r\nImage size: 2 x 4 inches.\r\n"
            "Image size: 600 x 1200 pixels.\r\nImage Resolution: 200 pixels per inch.\r\nImage size: 3 x 6 inches.\r\n"
            "Image size: 7 x 9 pixels.\r\nImage Resolution: 0 pixels per inch.\r\n");
  EXPECT_EQ(capture.err(), "");
}

// Both ways of opening the sink must give the same bytes. Columns are mirrored at width 12: column
// 11 becomes (0, 1), columns 0-3 become (8, 12) and columns 4-10 become (1, 8).
TEST(LineSinkBitmap, BitmapLinesBecomeRecordsInEitherPolarity) {
  TempDir dir;
  const std::string path = dir.file("out.qmv");
  for (bool word_file : {false, true}) {
    LineSink sink;
    ASSERT_EQ(word_file ? sink.open_word_file(path) : sink.open_buffered(path, OpenReport::silent), shell::ERR_NONE);
    ASSERT_EQ(sink.write_header(3, 12, LineCount::exact), shell::ERR_NONE);
    const Bytes bitmap = {0xF0, 0x1F};                   // bits beyond column 11 are not pixels
    // The second argument is the bit value of the background, the opposite sense of the foreground
    // argument of read_literal_pixels.
    EXPECT_EQ(sink.write_bitmap(bitmap, 0), shell::ERR_NONE);  // 1 bits: columns 0-3 and 11
    EXPECT_EQ(sink.write_bitmap(bitmap, 1), shell::ERR_NONE);  // 0 bits: columns 4-10
    EXPECT_EQ(sink.write_bitmap(Bytes{0xFF, 0xFF}, 1), shell::ERR_NONE);  // no foreground
    // The refused line adds nothing to the file, which ends up with just the three good records.
    EXPECT_EQ(sink.write_bitmap(Bytes{0xFF}, 0), shell::ERR_BAD_DATA) << "one byte for 12 pixels";
    ASSERT_EQ(sink.finish(), shell::ERR_NONE);
    EXPECT_EQ(testing_support::to_hex(testing_support::read_file(path)),
              "00 03 00 0c 00 02 00 00 00 01 00 08 00 0c 00 01 00 01 00 08 00 00")
        << word_file;
    shell::clear_current_output();
  }
}

TEST(LiteralPixels, LongCountsAreReadWholeAndClippedAtTheWidth) {
  TempDir dir;
  // 1500 literal bytes (more than the reading buffer holds), then one byte that is not theirs.
  Bytes bytes(1500, 0x00);
  bytes[0] = 0x80;      // column 0
  bytes[600] = 0x01;    // column 4807
  bytes[1499] = 0xFF;   // columns 11992..11999
  bytes.push_back(0x55);
  testing_support::write_file(dir.file("in"), bytes);
  struct Case {
    const char* what;
    std::uint32_t width;
    std::uint64_t x;
    int foreground_bit;
    Runs expected;
  };
  // The high bit of a byte is its leftmost pixel: the set bit of byte 600 is column 600 * 8 + 7 =
  // 4807, and starting at column 16 moves it to 4823.
  const Case cases[] = {
      {"every piece in place", 12000, 0, 1, {{0, 1}, {4807, 4808}, {11992, 12000}}},
      {"from a column on", 20000, 16, 1, {{16, 17}, {4823, 4824}, {12008, 12016}}},
      {"beyond the width dropped", 4808, 0, 1, {{0, 1}, {4807, 4808}}},
      {"0 bits as the foreground", 16, 0, 0, {{1, 16}}},
  };
  for (const Case& c : cases) {
    InputFile in;
    ASSERT_EQ(in.open(dir.file("in"), OpenReport::silent), shell::ERR_NONE);
    RunBuilder runs(c.width);
    EXPECT_EQ(read_literal_pixels(in, 1500, c.x, c.foreground_bit, runs), Read::data) << c.what;
    EXPECT_EQ(runs_of(runs), c.expected) << c.what;
    // The bytes past the width have to be read as well, or the next operation would start in the
    // middle of the literal data; at width 16 only two of the 1500 carry pixels.
    std::uint8_t next = 0;
    EXPECT_EQ(in.read_byte(next), Read::data) << c.what;
    EXPECT_EQ(next, 0x55) << c.what;  // exactly the literal bytes were consumed
  }
  InputFile in;
  ASSERT_EQ(in.open(dir.file("in"), OpenReport::silent), shell::ERR_NONE);
  RunBuilder runs(100);
  // A count of 0 consumes nothing, so the read after it starts at the first byte again and asks
  // for 1502 of the 1501 bytes.
  EXPECT_EQ(read_literal_pixels(in, 0, 0, 1, runs), Read::data);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(read_literal_pixels(in, 1502, 0, 1, runs), Read::end) << "the file ends inside the bytes";
}

}  // namespace
