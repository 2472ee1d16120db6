// The ScanGraphics RLE reader: round trips in both byte orders and every data start, blocks
// stepped over at their start, the cancel rule, line numbers and the header's line count,
// the header checks, and damaged input.
#include <gtest/gtest.h>

#include "conversion.h"
#include "encoders.h"
#include "readers/scangraphics/scangraphics_reader.h"
#include "test_support.h"

using namespace reader_test;
using readers::scangraphics::convert_scangraphics_file;
using testing_support::with_byte;

namespace {

// The records behind the header words of a converted stream of `words` (16 pixels a line).
std::string records_of(const std::vector<std::uint16_t>& words, std::uint16_t lines, Conversion* out = nullptr,
                       const ScanGraphicsOptions& options = {}) {
  // Width 16 lets the expected columns be checked by hand. The output counts columns from the
  // opposite edge, so a run from 3 to 5 becomes 16 - 5 = 11 to 16 - 3 = 13, written as 00 0b 00
  // 0d.
  Conversion r = convert(convert_scangraphics_file, scangraphics_file(words, lines, 16, options));
  // Copied before the status is looked at, so a caller gets the captured texts of a failed
  // conversion too.
  if (out) *out = r;
  return records_or_status(r);
}

}  // namespace

// Words are numbered from 1 and a block has 256 of them. The header's 42 bytes fill words 1 to 21,
// which makes 22 the earliest data start within block 1.
TEST(ScanGraphics, RoundTripsBothByteOrdersAndEveryDataStart) {
  struct Case {
    const char* pattern;
    int width, lines;
    ScanGraphicsOptions options;
  };
  const Case cases[] = {
      {"empty", 64, 5, {}},
      {"full", 64, 5, {}},
      {"alternate", 64, 9, {}},
      {"edges", 121, 12, {.big_endian = true}},
      {"checker", 1728, 40, {}},                                      // many blocks
      {"random", 1000, 60, {.big_endian = true}},                     // past 8192 and 32767 bytes
      {"stripes", 640, 30, {.first_block = 1, .first_word = 22}},     // data in the header's block
      {"stripes", 640, 30, {.first_block = 5, .first_word = 2}},
      {"random", 200, 30, {.first_word = 256}},                       // one data word in the first block
      {"random", 200, 30, {.big_endian = true, .first_word = 17}},
      {"sparse", 700, 90, {.skip_empty_lines = true}},                // the line numbers jump
      {"random", 64, 0, {}},
  };
  for (const auto& c : cases) {
    Raster raster = make_raster(c.pattern, c.width, c.lines);
    // round_trip returns an empty string on success and otherwise says what went wrong, so a
    // mismatch prints its reason beside the case.
    EXPECT_EQ(round_trip(convert_scangraphics_file, encode_scangraphics(raster, c.options), raster), "")
        << c.pattern << " " << c.width << " x " << c.lines << " word " << c.options.first_word;
  }
}

TEST(ScanGraphics, LeadingEmptyLinesCountAmongTheHeaderLines) {
  Raster raster = make_raster("stripes", 64, 20);
  // These rows are announced as empty by the header count, so they must also be empty in the
  // raster that the output is compared with.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 64; ++x) raster.at(x, y) = 0;
  EXPECT_EQ(round_trip(convert_scangraphics_file, encode_scangraphics(raster, {.leading_empty = 6}), raster), "");
  EXPECT_EQ(round_trip(convert_scangraphics_file,
                       encode_scangraphics(raster, {.leading_empty = 6, .skip_empty_lines = true}), raster),
            "");
  // More leading lines than the image has, or a negative count.
  ScanGraphicsOptions many{.leading_empty = 30, .header_lines = 4};
  Conversion r = convert(convert_scangraphics_file, scangraphics_file({0xFFFE}, 4, 16, many));
  ASSERT_EQ(r.status, 0);
  // The header's 4 lines win over the 30 leading ones: the output stops at 4 records.
  EXPECT_EQ(r.qmv().records, 4);
  EXPECT_EQ(records_of({3, 5, 0xFFFF, 1, 0xFFFE}, 2, nullptr, {.leading_empty = -4}),
            "00 01 00 0b 00 0d 00 00");
}

TEST(ScanGraphics, LineNumbersPlaceTheLinesAndTheHeaderCountHolds) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> words;
    std::uint16_t lines;
    const char* records;
  };
  // Two equal transitions cancel, so 10, 12, 12, 14 leaves 10 to 14, mirrored to 2 to 6. With 10,
  // 12, 12, 12 the third 12 stays and closes the run at 12, mirrored to 4 to 6. An open last run
  // ends at the width: 9 to 16 becomes 0 to 7.
  const Case cases[] = {
      {"numbers 1, 2, 5 in a 7-line image",
       {1, 2, 0xFFFF, 1, 3, 4, 0xFFFF, 2, 5, 6, 0xFFFF, 5, 0xFFFE}, 7,
       "00 01 00 0e 00 0f 00 01 00 0c 00 0d 00 00 00 00 00 01 00 0a 00 0b 00 00 00 00"},
      {"an end code at once", {0xFFFE}, 3, "00 00 00 00 00 00"},
      {"a number that does not move forward", {1, 2, 0xFFFF, 2, 3, 4, 0xFFFF, 1, 0xFFFE}, 3,
       "00 00 00 01 00 0e 00 0f 00 01 00 0c 00 0d"},
      {"lines beyond the count are dropped", {1, 2, 0xFFFF, 1, 3, 4, 0xFFFF, 2, 5, 6, 0xFFFF, 9, 0xFFFE}, 2,
       "00 01 00 0e 00 0f 00 01 00 0c 00 0d"},
      {"transitions before the end code are dropped", {1, 2, 0xFFFE}, 1, "00 00"},
      {"10, 20, 20, 30 form one run", {10, 12, 12, 14, 0xFFFF, 1, 0xFFFE}, 1, "00 01 00 02 00 06"},
      {"a third equal transition is kept again", {10, 12, 12, 12, 0xFFFF, 1, 0xFFFE}, 1, "00 01 00 04 00 06"},
      {"an odd count runs to the right edge", {4, 6, 9, 0xFFFF, 1, 0xFFFE}, 1, "00 02 00 00 00 07 00 0a 00 0c"},
      {"a run at both edges", {0, 2, 14, 16, 0xFFFF, 1, 0xFFFE}, 1, "00 02 00 00 00 02 00 0e 00 10"},
      {"a run of length 0 vanishes", {5, 5, 0xFFFF, 1, 0xFFFE}, 1, "00 00"},
  };
  for (const auto& c : cases) EXPECT_EQ(records_of(c.words, c.lines), c.records) << c.what;
}

TEST(ScanGraphics, TransitionsBeyondTheWidthAreReportedAndClipped) {
  Conversion r;
  // 0x20 is cut to the width, 16, so the run 4 to 16 is mirrored to 0 to 12. The conversion still
  // succeeds.
  EXPECT_EQ(records_of({4, 0x20, 0xFFFF, 1, 0xFFFE}, 1, &r), "00 01 00 00 00 0c");
  // The report goes to standard output, not standard error, and shows the value before it was cut.
  EXPECT_EQ(r.out, "Error: Run (0x20) exceeds image width (16)\n");
  // Every transition beyond the width becomes the width: the second cancels the first.
  EXPECT_EQ(records_of({4, 0x20, 0x30, 0xFFFF, 1, 0xFFFE}, 1, &r), "00 01 00 00 00 0c");
  // Columns must rise within a line.
  EXPECT_EQ(records_of({8, 4, 0xFFFF, 1, 0xFFFE}, 1), "status -50");
  // The order is checked across runs as well: 8 to 10 is complete, and the 9 that would open the
  // next run still falls behind 10.
  EXPECT_EQ(records_of({8, 10, 9, 0xFFFF, 1, 0xFFFE}, 1), "status -50");
}

// Only the first data block starts at the word the header names. If the reader used that word
// again for later blocks, it would skip data or read the two opening words.
TEST(ScanGraphics, LaterBlocksResumeAtTheirThirdWord) {
  // Words 1 and 2 of the later blocks hold the end code: read as data they would end the
  // image early. Any first data word places the later blocks alike.
  for (int word : {2, 3, 4, 100, 255, 256}) {
    const auto first_word = static_cast<std::uint16_t>(word);
    Raster raster = make_raster("random", 300, 40, first_word);
    ScanGraphicsOptions options{.first_word = first_word, .block_filler = 0xFFFE};
    EXPECT_EQ(round_trip(convert_scangraphics_file, encode_scangraphics(raster, options), raster), "") << first_word;
    // Read as data, 0xFFFF would end a line and turn the following word into a line number, a
    // different failure from the early end code.
    options.block_filler = 0xFFFF;
    EXPECT_EQ(round_trip(convert_scangraphics_file, encode_scangraphics(raster, options), raster), "") << first_word;
  }
}

TEST(ScanGraphics, HeaderChecksAndStatuses) {
  // The smallest file that passes the checks: one line and only an end code. Most cases below
  // change a single byte of it, so the status comes from that one field.
  const Bytes good = scangraphics_file({0xFFFE}, 1, 16);
  struct Case {
    const char* what;
    Bytes file;
    shell::Status status;
  };
  // The two truncated streams differ in where they stop. After a complete line the reader looks
  // for more data and reports a premature end; after 0xFFFF it needs a line number, and its
  // absence is a failed read.
  const Case cases[] = {
      {"a short header", Bytes(good.begin(), good.begin() + 41), shell::ERR_READ_FAILED},
      {"no mark at 12", with_byte(good, 12, 0xFE), shell::ERR_BAD_HEADER},
      {"a wrong byte-order mark", with_byte(good, 14, 0xFF), shell::ERR_BAD_HEADER},
      {"another coding", with_byte(good, 22, 0x01), shell::ERR_UNSUPPORTED_CODING},
      {"first data block 0", with_byte(good, 16, 0), shell::ERR_BAD_HEADER},
      {"first data word 1", with_byte(good, 18, 1), shell::ERR_BAD_HEADER},
      {"first data word 257", with_byte(good, 19, 1), shell::ERR_BAD_HEADER},
      {"first data block beyond the file", with_byte(good, 16, 9), shell::ERR_READ_FAILED},
      {"no end code", scangraphics_file({1, 2, 0xFFFF, 1}, 1, 16), shell::ERR_PREMATURE_EOF},
      {"no line number", scangraphics_file({1, 2, 0xFFFF}, 1, 16), shell::ERR_READ_FAILED},
  };
  for (const auto& c : cases) {
    Conversion r = convert(convert_scangraphics_file, c.file);
    EXPECT_EQ(r.status, c.status) << c.what;
    // A failing path has to close its buffered files as well, or later conversions in the same
    // process would run out of slots.
    EXPECT_TRUE(r.slots_free) << c.what;
    EXPECT_TRUE(r.output_exists) << c.what;  // the output is created before the header is read
  }
  // Even a failed conversion finishes its progress line with 100% and a line break.
  Conversion eof = convert(convert_scangraphics_file, scangraphics_file({1, 2, 0xFFFF, 1}, 1, 16));
  EXPECT_EQ(eof.err, "\r  0% Done... \r100% Done...\r\n");
  // A file that ends inside the two words that open a block.
  std::vector<std::uint16_t> data;
  // The values rise from 0 to 253 and stay below the width of 300, so neither the order check nor
  // the width check can stop the reader before the end of the file.
  for (int i = 0; i < 254; ++i) data.push_back(static_cast<std::uint16_t>(i));  // fills the first block
  Bytes file = scangraphics_file(data, 1, 300);
  // One more word gives the next block the first of its two opening words but not the second.
  file.resize(file.size() + 2);
  EXPECT_EQ(convert(convert_scangraphics_file, file).status, shell::ERR_READ_FAILED);
  // Back at the block boundary, the file ends before a new block has begun, which counts as a
  // missing end code instead.
  file.resize(file.size() - 2);
  EXPECT_EQ(convert(convert_scangraphics_file, file).status, shell::ERR_PREMATURE_EOF);
}

TEST(ScanGraphics, StatisticsAndByteOrderLine) {
  Raster raster = make_raster("stripes", 800, 400);
  // At 400 pixels per inch, 400 lines by 800 pixels give the 1 x 2 inches below; the texts name
  // the lines first. The byte order line is relative to the host, so these expectations hold on a
  // little-endian machine.
  Conversion r = convert(convert_scangraphics_file, encode_scangraphics(raster, {.big_endian = true}),
                         shell::CONVERT_VERBOSE);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.image.density, 400.0);
  EXPECT_EQ(r.out,
            "Image Statistics:\r\n"
            "Image size: 400 x 800 pixels.\r\n"
            "Image Resolution: 400 pixels per inch.\r\n"
            "Image size: 1 x 2 inches.\r\n"
            "Byte order is in reverse format from this CPU.\n");
  Conversion little = convert(convert_scangraphics_file, encode_scangraphics(raster, {.resolution = 0}),
                              shell::CONVERT_VERBOSE);
  ASSERT_EQ(little.status, 0);
  EXPECT_EQ(little.image.density, 300.0);  // resolution 0: the density in force stays
  // With resolution 0 the line giving the size in inches is left out.
  EXPECT_EQ(little.out,
            "Image Statistics:\r\n"
            "Image size: 400 x 800 pixels.\r\n"
            "Image Resolution: 0 pixels per inch.\r\n"
            "Byte order is in native format for this CPU.\n");
  // One progress text has 14 characters, so 28 cover the first two steps.
  EXPECT_EQ(little.err.substr(0, 28), "\r  0% Done... \r  1% Done... ");
  // An image without lines still goes from 0% to 100%.
  EXPECT_EQ(convert(convert_scangraphics_file, encode_scangraphics(Raster(16, 0))).err,
            "\r  0% Done... \r100% Done...\r\n");
}

TEST(ScanGraphics, ProgressCountsTheLinesAfterTheLeadingOnesAndStopsAt100) {
  struct Case {
    const char* what;
    std::vector<std::uint16_t> words;
    std::uint16_t lines;
    std::int16_t leading;
    const char* err;
  };
  const Case cases[] = {
      {"more leading lines than the image has", {0xFFFE}, 4, 30, "\r  0% Done... \r100% Done...\r\n"},
      {"two leading lines, then line 3 of 4", {1, 2, 0xFFFF, 3, 0xFFFE}, 4, 2,
       "\r  0% Done... \r 25% Done... \r100% Done...\r\n"},
      {"a line number beyond the count", {1, 2, 0xFFFF, 9, 0xFFFE}, 2, 0,
       "\r  0% Done... \r100% Done... \r100% Done...\r\n"},
  };
  for (const auto& c : cases) {
    Conversion r = convert(convert_scangraphics_file,
                           scangraphics_file(c.words, c.lines, 16, {.leading_empty = c.leading, .header_lines = c.lines}));
    ASSERT_EQ(r.status, 0) << c.what;
    // Whatever the line numbers say, the output has exactly as many records as the header has
    // lines.
    EXPECT_EQ(r.qmv().records, c.lines) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }
}
