// The Eyestar reader: round trips through the test encoder, the coded-line decoder on
// literal code strings, header and record failures, and the corrupt-file harness.
#include <gtest/gtest.h>

#include "capture.h"
#include "ccitt/t4_tables.h"
#include "conversion.h"
#include "encoders.h"
#include "readers/eyestar/eyestar.h"
#include "t4_codes.h"
#include "test_support.h"

using namespace reader_test;
using readers::eyestar::convert_eyestar_file;
using testing_support::with_byte;

namespace {

// Puts the records behind the header without comparing their number with `lines`.
Bytes with_records(std::uint16_t lines, std::uint16_t width, std::initializer_list<Bytes> records) {
  Bytes file = eyestar_header(lines, width);
  for (const Bytes& r : records) file.insert(file.end(), r.begin(), r.end());
  return file;
}

// The pairs of the single line of a converted one-line file.
std::vector<std::pair<unsigned, unsigned>> one_line(const Bytes& file, std::uint16_t width) {
  Conversion c = convert_bytes(convert_eyestar_file, file);
  EXPECT_EQ(c.status, 0);
  QmvRead qmv = read_qmv(c.output);
  EXPECT_EQ(qmv.problem, "");
  EXPECT_EQ(qmv.raster.width, width);
  // Guards the row(0) access below. The added failure matters because the empty result would
  // otherwise equal the expectation of a blank line.
  if (qmv.raster.lines != 1) {
    ADD_FAILURE() << qmv.raster.lines << " lines";
    return {};
  }
  return row_pairs(qmv.raster.row(0));
}

// The codes of runs given one code at a time (a make-up run stands for its make-up code only),
// or, for other lengths, as the encoder writes them.
std::string codes(std::initializer_list<std::pair<Colour, int>> list) {
  BitString bits;
  for (auto [colour, run] : list) {
    // Runs up to 63 and multiples of 64 have a code of their own, which lets a test write a
    // make-up without its terminating code. Other lengths are split by append_run: black 90
    // becomes 64 and 26.
    if (run < 64 || run % 64 == 0) {
      bits.append(t4_code(colour, run));
    } else {
      bits.append_run(colour, static_cast<std::uint32_t>(run));
    }
  }
  return bits.bits();
}
constexpr Colour W = Colour::white;
constexpr Colour B = Colour::black;
using Pairs = std::vector<std::pair<unsigned, unsigned>>;

// Ties t4_code, the source of the codes in these tests, to written-out literals. Without that, a
// wrong entry could go unnoticed in a string built from it.
TEST(EyestarTestTable, MatchesTheQuotedCodes) {
  EXPECT_EQ(t4_code(W, 1728), "010011011");
  EXPECT_EQ(t4_code(W, 0), "00110101");
  EXPECT_EQ(t4_code(W, 63), "00110100");
  EXPECT_EQ(t4_code(B, 63), "000001100111");
  EXPECT_EQ(t4_code(B, 10), "0000100");
  EXPECT_EQ(t4_code(B, 1792), "00000001000");
  EXPECT_EQ(t4_code(W, 1664), "011000");
  EXPECT_EQ(t4_code(W, 64), "11011");
  EXPECT_EQ(t4_code(B, 0), "0000110111");
  EXPECT_EQ(t4_code(B, 64), "0000001111");
  EXPECT_EQ(t4_code(B, 1728), "0000001100101");
  EXPECT_EQ(t4_code(B, 2), "11");
  EXPECT_EQ(t4_code(B, 3), "10");
  EXPECT_EQ(t4_code(B, 1), "010");
}

TEST(EyestarTestTable, AgreesWithTheProductTables) {
  // Steps by 1 up to 63, then goes to 64 and on by 64 up to 2560, so just the runs with a code of
  // their own are asked for.
  for (int run = 0; run <= 2560; run = run < 63 ? run + 1 : (run < 64 ? 64 : run + 64)) {
    for (Colour colour : {W, B}) {
      const auto* code = ccitt::find_mh_code(colour == W ? ccitt::CodeColour::white : ccitt::CodeColour::black, run);
      // A fatal check, as the next line dereferences the pointer.
      ASSERT_NE(code, nullptr) << run;
      EXPECT_EQ(code->bits, t4_code(colour, run)) << run;
    }
  }
}

TEST(EyestarRoundTrip, EveryImageInEveryLineForm) {
  struct Form {
    const char* name;
    EyestarOptions options;
  };
  // 0xDF sets the flag bits other than 0x20, so the "mixed" form shows that those bits do not
  // change how a line is read.
  const Form forms[] = {
      {"coded", {EyestarLines::coded, false, 0}},
      {"coded with EOL", {EyestarLines::coded, true, 0}},
      {"bitmap", {EyestarLines::bitmap, false, 0}},
      {"mixed, other flag bits set", {EyestarLines::mixed, false, 0xDF}},
  };
  for (const NamedRaster& image : round_trip_images()) {
    for (const Form& form : forms) {
      Conversion c = convert_bytes(convert_eyestar_file, encode_eyestar(image.raster, form.options));
      EXPECT_EQ(check_round_trip(c, image.raster), "") << image.name << " " << form.name;
      // The density is 300 whatever the image, since the encoder is given no resolution.
      EXPECT_EQ(c.image.density, 300.0);
    }
  }
}

TEST(EyestarCodedLine, LiteralCodeStrings) {
  struct Case {
    const char* what;
    std::uint16_t width;
    std::string bits;
    // Pairs count from the right edge and are listed from right to left. For width 200, white 63,
    // black 2, white 1, black 1 puts black in columns 63 to 64 and 66, which gives {133, 134} and
    // then {135, 137}.
    Pairs expected;
  };
  const std::string eol(T4_EOL);
  // Unlike in a Datacopy chunk, make-up codes add up until a terminating code of the same colour:
  // 2560 + 128 + 12 = 2700 white, then 256 + 44 = 300 black, fill width 3000. A black run that
  // would pass the line's end is dropped whole, not clipped: 5 + 5 + 5 + 90 = 105 exceeds 100. In
  // the last case the final "1" and a supplied 0 form "10", black 3, in columns 18 to 20.
  const Case cases[] = {
      {"white 1728 and white 0 only", 1728, codes({{W, 1728}, {W, 0}}), {}},
      {"black 10 at the left edge", 100, codes({{W, 0}, {B, 10}}), {{90, 100}}},
      {"touching black runs join", 100, codes({{W, 10}, {B, 5}, {W, 0}, {B, 5}}), {{80, 90}}},
      {"white 63 then more codes", 200, codes({{W, 63}, {B, 2}, {W, 1}, {B, 1}}), {{133, 134}, {135, 137}}},
      {"black 63 then more codes", 200, codes({{W, 1}, {B, 63}, {W, 2}, {B, 3}}), {{131, 134}, {136, 199}}},
      {"EOL ends the line", 100, codes({{W, 5}, {B, 5}}) + eol + codes({{W, 5}, {B, 5}}), {{90, 95}}},
      {"EOL at the start", 100, eol + codes({{W, 5}, {B, 5}}), {}},
      {"black run longer than the line is dropped", 100, codes({{W, 5}, {B, 5}, {W, 5}, {B, 90}, {W, 1}}), {{90, 95}}},
      {"make-ups in a row add up", 3000, codes({{W, 2560}, {W, 128}, {W, 12}, {B, 256}, {B, 44}}), {{0, 300}}},
      {"a white terminating code ends the pending make-up", 200, codes({{W, 64}, {W, 0}, {B, 5}}), {{131, 136}}},
      {"bits beyond the record read as 0", 100, "01001111", {{79, 82}}},  // white 18, then black "1" + "0"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(one_line(with_records(1, c.width, {eyestar_coded_record(c.bits)}), c.width), c.expected) << c.what;
  }
}

TEST(EyestarBitmapLine, PairsShortAndLongRecords) {
  // In a bitmap record a 1 bit is black and the high bit of the first byte is the leftmost pixel,
  // so 0xF0 gives {12, 16} and 0x0F gives {0, 4}.
  EXPECT_EQ(one_line(with_records(1, 16, {eyestar_bitmap_record({0xF0, 0x0F})}), 16), (Pairs{{0, 4}, {12, 16}}));
  // Blank bitmap lines are empty records, not a failure of the file.
  EXPECT_EQ(one_line(with_records(1, 16, {eyestar_bitmap_record({0x00, 0x00})}), 16), Pairs{});
  // A short record: the pixels it does not reach are white.
  EXPECT_EQ(one_line(with_records(1, 24, {eyestar_bitmap_record({0x01})}), 24), (Pairs{{16, 17}}));
  // A record without data bytes is a white line, not a failure.
  EXPECT_EQ(one_line(with_records(1, 24, {eyestar_bitmap_record({})}), 24), Pairs{});
  // A long record: bytes beyond the width are not pixels of the line (2000 bytes, far past
  // the old 1024-byte buffer).
  Bytes long_data(2000, 0xFF);
  long_data[0] = 0x7F;
  // Of 0x7F 0xFF just 12 bits count: column 0 is white and columns 1 to 11 are black.
  EXPECT_EQ(one_line(with_records(1, 12, {eyestar_bitmap_record(long_data)}), 12), (Pairs{{0, 11}}));
}

TEST(EyestarCodedLine, LongRecordsFit) {
  // 5000 bytes of codes (more than 3456): white 0 / black 0 pairs, then one black run.
  std::string bits;
  while (bits.size() < 8 * 5000) bits += codes({{W, 0}, {B, 0}});
  // The runs of 0 before this move no pixel position, so the black run lands in columns 3 to 6
  // only if the decoder reads the long record through to its tail.
  bits += codes({{W, 3}, {B, 4}});
  EXPECT_EQ(one_line(with_records(1, 10, {eyestar_coded_record(bits)}), 10), (Pairs{{3, 7}}));
}

TEST(EyestarConversion, NoLinesGivesTheHeaderWordsOnly) {
  Conversion c = convert_bytes(convert_eyestar_file, eyestar_header(0, 1728));
  EXPECT_EQ(c.status, 0);
  // Line count 0, then the width 1728 = 0x06c0, high byte first.
  EXPECT_EQ(testing_support::to_hex(c.output), "00 00 06 c0");
  EXPECT_EQ(c.err, "\r100% Done...\r\n");
}

TEST(EyestarConversion, StatisticsAndProgress) {
  Raster raster{100, std::vector<Row>(4, Row(100, false))};
  Conversion c = convert_bytes(convert_eyestar_file, encode_eyestar(raster), shell::CONVERT_VERBOSE);
  EXPECT_EQ(c.status, 0);
  // Lines come first in both size lines: 4 / 300 = 0.0133333 and 100 / 300 = 0.333333.
  EXPECT_EQ(c.out,
            "Image Statistics:\r\nImage Name: [MICROTEK SCANNER300]\r\nImage size: 4 x 100 pixels.\r\n"
            "Image Resolution: 300 dpi\r\nImage size: 0.0133333 x 0.333333 inches.\r\n");
  // One report follows each of the four lines, and a closing one ends the output line.
  EXPECT_EQ(c.err, "\r 25% Done... \r 50% Done... \r 75% Done... \r100% Done... \r100% Done...\r\n");
}

TEST(EyestarConversion, CorruptInputs) {
  const Bytes good = encode_eyestar({16, {Row(16, true), Row(16, false)}});
  struct Case {
    const char* what;
    Bytes input;
    shell::Status status;
  };
  // The cases alter one byte of a good file or cut it short, apart from the empty one. Missing
  // bytes give ERR_READ_FAILED, while a complete header with a wrong signature or type gives
  // ERR_BAD_DATA. The header takes 256 bytes, so the first record starts at offset 256.
  const Case cases[] = {
      {"empty file", {}, shell::ERR_READ_FAILED},
      {"signature cut short", Bytes(good.begin(), good.begin() + 10), shell::ERR_READ_FAILED},
      {"signature in another case", with_byte(good, 0, 'm'), shell::ERR_BAD_DATA},
      {"type 2", with_byte(good, 24, 2), shell::ERR_BAD_DATA},
      {"width word cut short", Bytes(good.begin(), good.begin() + 28), shell::ERR_READ_FAILED},
      {"header only", Bytes(good.begin(), good.begin() + 256), shell::ERR_READ_FAILED},
      {"record length cut", Bytes(good.begin(), good.begin() + 258), shell::ERR_READ_FAILED},
      {"last record cut", Bytes(good.begin(), good.end() - 1), shell::ERR_READ_FAILED},
      {"length beyond the file", with_byte(good, 257, 0xFF), shell::ERR_READ_FAILED},
  };
  for (const Case& c : cases) {
    Conversion result = convert_bytes(convert_eyestar_file, c.input);
    EXPECT_EQ(result.status, c.status) << c.what;
  }
  // The reader stops after the number of lines in the header, so bytes behind the last record do
  // not matter.
  Bytes trailing = good;
  trailing.insert(trailing.end(), {1, 2, 3});
  EXPECT_EQ(convert_bytes(convert_eyestar_file, trailing).status, 0) << "bytes behind the last record";
}

TEST(EyestarConversion, OpenFailures) {
  testing_support::TempDir dir;
  qmv::ImageRecord image;
  std::string output = dir.file("out.qmv");
  // Spans both calls, so the check at the end sees what either of them prints.
  CapturedOutput capture;
  EXPECT_EQ(convert_eyestar_file(dir.file("missing.img"), output, image, 0), shell::ERR_OPEN_FAILED);
  // This input opens and has no lines, which leaves the output path as the one thing that can
  // fail.
  testing_support::write_file(dir.file("in.img"), eyestar_header(0, 8));
  std::string unwritable = dir.file("no/such/dir/out.qmv");
  EXPECT_EQ(convert_eyestar_file(dir.file("in.img"), unwritable, image, 0), shell::ERR_OPEN_FAILED);
  capture.stop();
  // One message for two failures: the missing input is reported with its path, while the output
  // that cannot be opened shows in the status alone.
  EXPECT_EQ(capture.err(), dir.file("missing.img") + ": No such file or directory\n");
}

}  // namespace
