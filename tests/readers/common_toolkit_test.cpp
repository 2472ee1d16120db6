// The reader toolkit: field access, input reads, the run builder, the line sink, progress.
#include <gtest/gtest.h>

#include "capture.h"
#include "reader_test.h"
#include "readers/common/record_builder.h"
#include "readers/common/toolkit.h"
#include "shell/output.h"
#include "test_support.h"

using namespace readers::common;
using reader_test::Bytes;
using reader_test::CapturedOutput;
using reader_test::read_qmv;
using testing_support::TempDir;

namespace {

// Gives the runs as half-open pairs: x0 is the first foreground pixel, x1 the first one after it.
std::vector<std::pair<unsigned, unsigned>> runs_of(const RunBuilder& b) {
  std::vector<std::pair<unsigned, unsigned>> v;
  for (const Run& r : b.runs()) v.emplace_back(r.x0, r.x1);
  return v;
}
using Runs = std::vector<std::pair<unsigned, unsigned>>;

TEST(Fields, ReadsBothByteOrdersAndZeroPastTheEnd) {
  const Bytes bytes = {0x01, 0x02, 0x03, 0x04, 0xFF, 'A', 'B', 0, 'C'};
  Fields le(bytes, ByteOrder::little), be(bytes, ByteOrder::big);
  EXPECT_EQ(le.u16(0), 0x0201);
  EXPECT_EQ(be.u16(0), 0x0102);
  EXPECT_EQ(le.u32(0), 0x04030201u);
  EXPECT_EQ(be.u32(0), 0x01020304u);
  EXPECT_EQ(le.s8(4), -1);
  EXPECT_EQ(be.s16(3), 0x04FF);
  // A value that lies only partly inside the data is 0 as a whole; the 'C' that is there does not
  // show through.
  EXPECT_EQ(le.u16(8), 0);  // one byte left: reads as 0
  EXPECT_EQ(le.u32(7), 0u);
  EXPECT_EQ(le.u8(100), 0);
  // Text ends at the first NUL or at the end of the data, whichever comes first, so asking for
  // more characters than there are is allowed.
  EXPECT_EQ(le.text(5, 4), "AB");
  EXPECT_EQ(le.text(8, 10), "C");
  EXPECT_TRUE(le.equals(5, "AB"));
  EXPECT_FALSE(le.equals(5, "ab"));
  EXPECT_FALSE(le.equals(8, "CD"));
}

TEST(RunBuilder, ClipsDropsAndJoins) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> added;
    Runs expected;
  };
  // The width is 10 and runs arrive left to right. (8, 12) is cut to (8, 10), and a run that
  // starts at or past 10 leaves nothing. Runs that touch or overlap become one, because a stored
  // record is to have a gap between neighbouring runs. Positions are 64 bits wide, so the last
  // case must be dropped rather than wrapped into the line.
  const Case cases[] = {
      {"plain", {{2, 5}, {7, 8}}, {{2, 5}, {7, 8}}},
      {"empty runs dropped", {{3, 3}, {4, 6}, {9, 9}}, {{4, 6}}},
      {"touching runs joined", {{0, 4}, {4, 6}, {6, 7}}, {{0, 7}}},
      {"overlap joined", {{0, 5}, {3, 4}, {4, 8}}, {{0, 8}}},
      {"clipped at the width", {{8, 12}}, {{8, 10}}},
      {"beyond the width dropped", {{2, 3}, {10, 20}, {30, 40}}, {{2, 3}}},
      {"huge positions", {{1, 2}, {0xFFFFFFFF0ull, 0xFFFFFFFFFull}}, {{1, 2}}},
  };
  for (const Case& c : cases) {
    RunBuilder b(10);
    for (auto [x0, x1] : c.added) b.add(x0, x1);
    EXPECT_EQ(runs_of(b), c.expected) << c.what;
  }
}

TEST(RunBuilder, LiteralBitsInEitherPolarity) {
  struct Case {
    Bytes bytes;
    std::uint64_t x;
    int foreground;
    std::uint32_t width;
    Runs expected;
  };
  // Bits count from the most significant one. 0x81 0x80 at x = 8 sets pixels 8, 15 and 16, and the
  // last two join across the byte boundary into (15, 17). With foreground 0 the zero bits make the
  // runs: F0 FF gives (4, 8).
  const Case cases[] = {
      {{0xF0}, 0, 1, 16, {{0, 4}}},
      {{0x0F, 0xF0}, 0, 1, 16, {{4, 12}}},
      {{0x81, 0x80}, 8, 1, 32, {{8, 9}, {15, 17}}},
      {{0xFF, 0xFF}, 0, 1, 12, {{0, 12}}},       // clipped in the second byte
      {{0xAA}, 0, 1, 8, {{0, 1}, {2, 3}, {4, 5}, {6, 7}}},
      {{0xF0, 0xFF}, 0, 0, 16, {{4, 8}}},        // 0 bits foreground
      {{0x00}, 4, 0, 8, {{4, 8}}},
      {{0x01}, 0, 1, 8, {{7, 8}}},
  };
  for (const Case& c : cases) {
    RunBuilder b(c.width);
    b.add_bits(c.bytes.data(), c.bytes.size(), c.x, c.foreground);
    EXPECT_EQ(runs_of(b), c.expected);
  }
  RunBuilder b(16);
  b.add(0, 8);
  // The two leading bits are pixels 8 and 9, touching the run (0, 8) added before, so the result
  // is one run (0, 10) and not two.
  const std::uint8_t lead = 0xC0;
  b.add_bits(&lead, 1, 8, 1);  // continues the open run
  EXPECT_EQ(runs_of(b), (Runs{{0, 10}}));
}

TEST(InputFile, TellsDataEndAndErrorApart) {
  TempDir dir;
  testing_support::write_file(dir.file("in"), {1, 2, 3});
  InputFile in;
  ASSERT_EQ(in.open(dir.file("in"), OpenReport::silent), shell::ERR_NONE);
  std::uint16_t word = 0;
  EXPECT_EQ(in.read_u16(word, ByteOrder::big), Read::data);
  EXPECT_EQ(word, 0x0102);
  std::uint8_t byte = 0;
  // One byte is left where two are needed. That counts as the end of the data, not as an error.
  EXPECT_EQ(in.read_u16(word, ByteOrder::big), Read::end);
  in.close();

  // A directory opens for reading but every read of it fails.
  InputFile directory;
  ASSERT_EQ(directory.open(dir.path(), OpenReport::silent), shell::ERR_NONE);
  EXPECT_EQ(directory.read_byte(byte), Read::error);
  // An error is a read failure whatever the second argument says; only the end of the data takes
  // the status the caller passes.
  EXPECT_EQ(read_status(Read::error, shell::ERR_PREMATURE_EOF), shell::ERR_READ_FAILED);
  EXPECT_EQ(read_status(Read::end, shell::ERR_PREMATURE_EOF), shell::ERR_PREMATURE_EOF);
}

TEST(InputFile, OpenFailureReportsPathAndSystemErrorOnlyWhenAsked) {
  TempDir dir;
  const std::string missing = dir.file("missing.img");
  CapturedOutput capture;
  // Two objects try the same missing path, and the single message expected below must come from
  // the second.
  InputFile a, b;
  EXPECT_EQ(a.open(missing, OpenReport::silent), shell::ERR_OPEN_FAILED);
  EXPECT_EQ(b.open(missing, OpenReport::system_error), shell::ERR_OPEN_FAILED);
  capture.stop();
  EXPECT_EQ(capture.err(), missing + ": No such file or directory\n");
  EXPECT_EQ(capture.out(), "");
}

// The member order matters: path is initialised from dir, so dir has to be declared first. The
// destructor clears the shell's current output, which outlives a single test.
struct SinkFixture : ::testing::Test {
  TempDir dir;
  std::string path = dir.file("out.qmv");
  ~SinkFixture() override { shell::clear_current_output(); }
};

TEST_F(SinkFixture, ExactCountPadsMissingLinesAndDropsExtraOnes) {
  // Both ways of opening a sink, the word file and the buffered file, must behave alike.
  for (int backend = 0; backend < 2; ++backend) {
    // Against an exact count of 3, writing none or two lines leaves finish to add empty ones. With
    // five, the last two are accepted with ERR_NONE and left out of the file.
    for (unsigned written : {0u, 2u, 5u}) {
      LineSink sink;
      ASSERT_EQ(backend ? sink.open_word_file(path) : sink.open_buffered(path, OpenReport::silent), shell::ERR_NONE);
      ASSERT_EQ(sink.write_header(3, 10, LineCount::exact), shell::ERR_NONE);
      RunBuilder runs(10);
      for (unsigned i = 0; i < written; ++i) {
        runs.clear();
        // Line i has its run at pixels i and i + 1, so pixel i of line i tells whether that line
        // was written or padded.
        runs.add(i, i + 2);
        ASSERT_EQ(sink.write_runs(runs), shell::ERR_NONE);
      }
      ASSERT_EQ(sink.finish(), shell::ERR_NONE);
      auto file = read_qmv(testing_support::read_file(path));
      EXPECT_EQ(file.problem, "") << backend << " " << written;
      ASSERT_EQ(file.raster.lines, 3);
      for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(file.raster.at(static_cast<int>(i), static_cast<int>(i)) != 0, i < written) << "line " << i;
    }
  }
}

TEST_F(SinkFixture, RecordsAreMirroredRightmostRunFirst) {
  LineSink sink;
  ASSERT_EQ(sink.open_word_file(path), shell::ERR_NONE);
  ASSERT_EQ(sink.write_header(2, 10, LineCount::exact), shell::ERR_NONE);
  RunBuilder runs(10);
  // In a width of 10 the runs (2, 5) and (7, 8) are stored as (10 - 8, 10 - 7) = (2, 3), then (10
  // - 5, 10 - 2) = (5, 8).
  runs.add(2, 5);
  runs.add(7, 8);
  ASSERT_EQ(sink.write_runs(runs), shell::ERR_NONE);
  ASSERT_EQ(sink.write_empty_line(), shell::ERR_NONE);
  ASSERT_EQ(sink.finish(), shell::ERR_NONE);
  EXPECT_EQ(testing_support::to_hex(testing_support::read_file(path)),
            testing_support::to_hex(testing_support::from_hex("00 02 00 0a 00 02 00 02 00 03 00 05 00 08 00 00")));
}

TEST_F(SinkFixture, ARecordBuiltStraightFromTheRunsIsTheRecordOfTheRunBuilder) {
  // Random runs left to right (empty, touching, overlapping, past the width), decoded by an
  // image of one width into a sink of another, as the Modified Huffman strips are.
  struct Case { std::uint32_t image_width, sink_width; };
  // Clipping goes by the narrower width, mirroring by the sink's: with 10 into 14 the run (2, 5)
  // becomes (9, 12). At 300 nothing is clipped, since at most 39 runs advancing by no more than 6
  // stay below 240. An image width of 0 leaves nothing but empty lines.
  for (const Case c : {Case{10, 10}, Case{10, 14}, Case{14, 10}, Case{1, 1}, Case{0, 5}, Case{300, 300}}) {
    std::string files[2];
    for (int made_straight = 0; made_straight < 2; ++made_straight) {
      const std::string out = dir.file("out" + std::to_string(made_straight) + ".qmv");
      LineSink sink;
      ASSERT_EQ(sink.open_buffered(out, OpenReport::silent), shell::ERR_NONE);
      ASSERT_EQ(sink.write_header(200, static_cast<std::uint16_t>(c.sink_width), LineCount::exact), shell::ERR_NONE);
      RunBuilder runs(c.image_width);
      RecordBuilder record;
      ASSERT_EQ(record.allocate(std::min(c.image_width, c.sink_width), c.sink_width), shell::ERR_NONE);
      // Reset for each of the two passes, so that both see the same sequence of runs and their
      // files can be compared.
      std::uint32_t seed = 12345;
      auto next = [&seed](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
      };
      for (int line = 0; line < 200; ++line) {
        runs.clear();
        record.clear();
        std::uint64_t x = next(3);
        for (std::uint32_t k = next(40); k-- > 0;) {
          const std::uint64_t x1 = x + next(5);  // empty now and then
          runs.add(x, x1);
          record.add(x, x1);
          // The step back by one is taken only when x1 is above 0; at 0 the unsigned position
          // could wrap to a huge value.
          x = x1 + next(3) - (x1 > 0 && next(4) == 0 ? 1 : 0);  // touching, or overlapping by one
        }
        ASSERT_EQ(made_straight ? sink.write_record(record.record()) : sink.write_runs(runs), shell::ERR_NONE);
      }
      ASSERT_EQ(sink.finish(), shell::ERR_NONE);
      files[made_straight] = testing_support::to_hex(testing_support::read_file(out));
    }
    EXPECT_EQ(files[1], files[0]) << c.image_width << " into " << c.sink_width;
  }
}

TEST_F(SinkFixture, CountedHeaderIsRewrittenWithTheLinesAndWidthInForce) {
  LineSink sink;
  ASSERT_EQ(sink.open_buffered(path, OpenReport::silent), shell::ERR_NONE);
  // Line count and width are still unknown here, so both go out as 0. finish puts 3 lines and
  // width 16 in their place.
  ASSERT_EQ(sink.write_header(0, 0, LineCount::counted), shell::ERR_NONE);
  ASSERT_EQ(sink.write_empty_line(), shell::ERR_NONE);
  // Must come before the first line with runs, since runs are mirrored about the width. The empty
  // line before it is a lone 0 and needs none.
  sink.set_width(16);
  RunBuilder runs(16);
  runs.add(0, 16);
  ASSERT_EQ(sink.write_runs(runs), shell::ERR_NONE);
  // A ready-made record goes into the file as it lies in memory, without swapping or mirroring,
  // but counts as a line like the others.
  const std::uint16_t words[] = {0x0100, 0x0000, 0x0400};  // one run (0, 4), big-endian in memory
  ASSERT_EQ(sink.write_record(words), shell::ERR_NONE);
  EXPECT_EQ(sink.lines_written(), 3u);
  ASSERT_EQ(sink.finish(), shell::ERR_NONE);
  EXPECT_EQ(testing_support::to_hex(testing_support::read_file(path)),
            "00 03 00 10 00 00 00 01 00 00 00 10 00 01 00 00 00 04");
}

TEST_F(SinkFixture, CountedOutputRefusesALineBeyondTheLast) {
  LineSink sink;
  ASSERT_EQ(sink.open_buffered(path, OpenReport::silent), shell::ERR_NONE);
  ASSERT_EQ(sink.write_header(0, 8, LineCount::counted), shell::ERR_NONE);
  for (std::uint32_t i = 0; i < MAX_QMV_LINES; ++i) ASSERT_EQ(sink.write_empty_line(), shell::ERR_NONE);
  // A counted sink has no announced total to drop extra lines against, so it reports the line that
  // no longer fits the header.
  EXPECT_EQ(sink.write_empty_line(), shell::ERR_IMAGE_TOO_LARGE);
}

TEST_F(SinkFixture, RunsBeyondTheSinkWidthAreClipped) {
  LineSink sink;
  ASSERT_EQ(sink.open_buffered(path, OpenReport::silent), shell::ERR_NONE);
  ASSERT_EQ(sink.write_header(1, 6, LineCount::exact), shell::ERR_NONE);
  // The runs are built for a width of 20 and written into 6. (4, 9) is cut to (4, 6) and stored as
  // (0, 2), (1, 2) is stored as (4, 5), and (12, 15) disappears.
  RunBuilder runs(20);
  runs.add(1, 2);
  runs.add(4, 9);
  runs.add(12, 15);
  ASSERT_EQ(sink.write_runs(runs), shell::ERR_NONE);
  ASSERT_EQ(sink.finish(), shell::ERR_NONE);
  auto file = read_qmv(testing_support::read_file(path));
  EXPECT_EQ(file.problem, "");
  EXPECT_EQ(testing_support::to_hex(testing_support::read_file(path)), "00 01 00 06 00 02 00 00 00 02 00 04 00 05");
}

TEST_F(SinkFixture, AFailedWriteIsAWriteFailure) {
  LineSink sink;
  ASSERT_EQ(sink.open_buffered("/dev/full", OpenReport::silent), shell::ERR_NONE);
  shell::Status status = sink.write_header(1, 8, LineCount::exact);
  // Output is buffered, so the device's error may show at the header, at a line or only in finish.
  // The first failure is kept and is the one checked.
  for (int i = 0; i < 5000 && status == shell::ERR_NONE; ++i) status = sink.write_empty_line();
  if (status == shell::ERR_NONE) status = sink.finish();
  EXPECT_EQ(status, shell::ERR_WRITE_FAILED);
}

TEST(ProgressMeter, ShowsEachNewWholePercentAndNothingForAZeroTotal) {
  CapturedOutput capture;
  ProgressMeter meter(3);
  // The percentage is cut to a whole number: 1 of 3 is 33, 2 of 3 is 66. A total of 0 prints
  // nothing instead of dividing by it.
  for (int i = 1; i <= 3; ++i) meter.show(i);
  ProgressMeter none(0);
  none.show(1);
  none.show(5);
  ProgressMeter::show_done();
  capture.stop();
  EXPECT_EQ(capture.err(), "\r 33% Done... \r 66% Done... \r100% Done... \r100% Done...\r\n");
}

TEST(ProgressMeter, TheTwoRulesDifferWhereDoublesDo) {
  // 29 / 100 * 100 is just below 29 in double precision; 29 * 100 / 100 is 29.
  CapturedOutput capture;
  // The result is cut, not rounded, so a value a hair below 29 prints as 28.
  ProgressMeter product(100, PercentRule::product_first), ratio(100, PercentRule::ratio_first);
  product.show(29);
  ratio.show(29);
  capture.stop();
  EXPECT_EQ(capture.err(), "\r 29% Done... \r 28% Done... ");
}

TEST(Statistics, InchSizeNeedsAResolutionAboveZero) {
  CapturedOutput capture;
  // A resolution of 0 or below prints no line at all, so the expected output holds only the last
  // two calls: 300 / 300 by 600 / 300, and 1 / 3 by 3 / 3.
  print_inch_size(300, 600, 0);
  print_inch_size(300, 600, -5);
  print_inch_size(300, 600, 300);
  print_inch_size(1, 3, 3, InchPrecision::single_precision);
  capture.stop();
  EXPECT_EQ(capture.out(), "Image size: 1 x 2 inches.\r\nImage size: 0.333333 x 1 inches.\r\n");
}

}  // namespace
