// The Datacopy reader and its line decoder: lookup tables, chunks from literal code strings,
// header forms, versions and limits, round trips through the test encoder, corrupt inputs.
#include <gtest/gtest.h>

#include "conversion.h"
#include "encoders.h"
#include "readers/datacopy/datacopy.h"
#include "readers/datacopy/datacopy_line_decoder.h"
#include "t4_codes.h"
#include "test_support.h"

using namespace reader_test;
using namespace readers::datacopy;

namespace {

constexpr Colour W = Colour::white;
constexpr Colour B = Colour::black;

// Pairs are coded one for one, with no splitting of a run into make-up and terminating code. A run
// therefore has to own a code, and a make-up such as white 1728 needs its {W, 0} written out by
// the test.
std::string codes(std::initializer_list<std::pair<Colour, int>> list) {
  std::string bits;
  for (auto [colour, run] : list) bits += t4_code(colour, run);
  return bits;
}

// Decodes one chunk's bits into a line of `bytes` bytes that starts as `fill`.
Bytes decode_chunk(const std::string& bits, std::size_t bytes, std::uint8_t fill = 0x5A) {
  Bytes chunk = datacopy_chunk(bits);
  // The default 0x5A is neither solid white (0xFF) nor solid black (0x00), so a byte the decoder
  // leaves alone can be told from one it stores.
  Bytes line(bytes, fill);
  // The first two bytes of a chunk are its length word; the decoder takes the code bytes behind
  // it.
  decode_mh_chunk(std::span(chunk).subspan(2), line, 0);
  return line;
}

// Reads the string as a binary number, first character highest, to index a lookup table:
// "011100000" gives 224. Characters other than '1' count as 0, so an 'x' must be replaced before
// the call.
std::uint32_t bits_of(const std::string& s) {
  std::uint32_t v = 0;
  for (char c : s) v = v << 1 | (c == '1');
  return v;
}

// Checks chosen rows of the lookup and length tables. A row with free bits is looked up with them
// all 0 and then all 1, the two ends of its index range: "0111xxxxx" covers 224 to 255, and both
// ends must give white 2.
TEST(DatacopyTables, FollowTheTellingRows) {
  const DatacopyTables& t = datacopy_tables();
  struct Row {
    const char* bits;  // the bits looked at, x = any
    // Runs up to 63 stand for themselves, and a make-up run is 63 + run / 64: white 1664 is 63 +
    // 26 = 89 and white 1728 is 63 + 27 = 90. Value 91 is no run; it is the entry for patterns
    // that start with a long row of 0 bits.
    int value;
    int length;
  };
  const Row white[] = {{"0000000xx", 91, 12}, {"00110101x", 0, 8},  {"000111xxx", 1, 6},  {"0111xxxxx", 2, 4},
                       {"1000xxxxx", 3, 4},   {"11011xxxx", 64, 5}, {"011000xxx", 89, 6}, {"010011011", 90, 9}};
  for (const Row& r : white) {
    for (int fill = 0; fill < 2; ++fill) {
      std::string s = r.bits;
      for (char& c : s)
        if (c == 'x') c = fill ? '1' : '0';
      EXPECT_EQ(t.datacopy_white_lookup[bits_of(s)], r.value) << s;
    }
    // The length is indexed by the decoded value, not by the bit pattern, so one check serves both
    // fills.
    EXPECT_EQ(t.datacopy_white_lengths[static_cast<std::size_t>(r.value)], r.length) << r.bits;
  }
  // Black rows, without their leading 0 bit.
  const Row black[] = {{"10xxxxxxxxxx", 1, 3},   {"000110111xxx", 0, 10}, {"000001111xxx", 64, 10},
                       {"000001100101", 90, 13}, {"000000xxxxxx", 91, 12}};
  // The index lacks the leading 0, but the length counts it: "10xxxxxxxxxx" is the code 010 for
  // black 1, length 3.
  for (const Row& r : black) {
    for (int fill = 0; fill < 2; ++fill) {
      std::string s = r.bits;
      for (char& c : s)
        if (c == 'x') c = fill ? '1' : '0';
      EXPECT_EQ(t.datacopy_black_lookup[bits_of(s)], r.value) << s;
    }
    EXPECT_EQ(t.datacopy_black_lengths[static_cast<std::size_t>(r.value)], r.length) << r.bits;
  }
  // Black 2 ("11") and black 3 ("10") start with a 1 bit, so the lookup above, which assumes a
  // leading 0, has no row for them. Their lengths are checked directly.
  EXPECT_EQ(t.datacopy_black_lengths[2], 2);
  EXPECT_EQ(t.datacopy_black_lengths[3], 2);
  // Every pattern has an entry whose code has a length.
  for (std::uint8_t v : t.datacopy_white_lookup) EXPECT_GT(t.datacopy_white_lengths[v], 0);
  for (std::uint8_t v : t.datacopy_black_lookup) EXPECT_GT(t.datacopy_black_lengths[v], 0);
}

TEST(DatacopyChunk, LiteralCodeStrings) {
  const std::string eol(T4_EOL);
  // 1728 pixels fill 216 bytes, and white is stored as 1 bits. The white 0 is the one code that
  // has to follow the make-up.
  EXPECT_EQ(decode_chunk(codes({{W, 1728}, {W, 0}}) + eol, 216), Bytes(216, 0xFF));
  // Decoding starts with white, so a line that begins black needs a white run of 0 first.
  EXPECT_EQ(decode_chunk(codes({{W, 0}, {B, 1728}, {B, 0}}) + eol, 216), Bytes(216, 0x00));
  // Three white, two black and three white pixels are the bits 11100111, which is 0xE7.
  EXPECT_EQ(decode_chunk(codes({{W, 3}, {B, 2}, {W, 3}}) + eol, 2)[0], 0xE7);
  // The byte being built when the codes end is dropped: the second byte keeps its value.
  EXPECT_EQ(decode_chunk(codes({{W, 3}, {B, 2}, {W, 3}, {B, 4}}) + eol, 2), (Bytes{0xE7, 0x5A}));
  // EOL after fill zeros at a black position; an extended make-up code at a white position.
  EXPECT_EQ(decode_chunk(codes({{W, 8}}) + "00000" + eol + codes({{B, 8}}), 2), (Bytes{0xFF, 0x5A}));
  // The inserted code starts with seven 0 bits, so the white table gives 91 for it, as for EOL.
  // Decoding ends there, and the white 8 behind it does not reach the third byte.
  EXPECT_EQ(decode_chunk(codes({{W, 8}, {B, 8}}) + "00000001000" + codes({{W, 8}}), 3), (Bytes{0xFF, 0x00, 0x5A}));
  // A chunk that begins with EOL decodes nothing.
  EXPECT_EQ(decode_chunk(eol + codes({{W, 16}}), 2), (Bytes{0x5A, 0x5A}));
  // Codes that straddle the 16-bit words (black 1728 is 13 bits, after 8 + 4 bits).
  EXPECT_EQ(decode_chunk(codes({{W, 5}, {B, 1728}, {B, 3}, {W, 0}}) + eol, 218)[0], 0xF8);
}

// The two make-up codes give 64 + 64 = 128 white pixels, 16 bytes of 0xFF. The next code must then
// be read with the black table: black 8 makes byte 16 0x00 and white 8 makes byte 17 0xFF. Waiting
// for a white terminating code instead would read the black code's bits with the wrong table.
TEST(DatacopyChunk, AfterAMakeUpCodeExactlyOneMoreCodeOfTheColour) {
  // White 64, then white 64 again: written as a run and the colour changes all the same.
  EXPECT_EQ(decode_chunk(codes({{W, 64}, {W, 64}, {B, 8}, {W, 8}}) + T4_EOL.data(), 18),
            Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                   0x00, 0xFF}));
}

// Covers both ends of the decoder's bounds. In the cut-short case the runs add up to 4 + 2 + 11 =
// 17 pixels: two complete bytes, 0xF3 and 0xFF, and one pixel of a third byte that is not
// completed, so 0x5A stays there.
TEST(DatacopyChunk, NeverWritesPastTheLineNorReadsPastTheCodes) {
  // 1728 white pixels into a 3-byte line: the rest is not stored.
  EXPECT_EQ(decode_chunk(codes({{W, 1728}, {W, 0}, {B, 1728}, {B, 0}}) + T4_EOL.data(), 3), Bytes(3, 0xFF));
  // Codes cut in the middle, no EOL: bits beyond the chunk are 0, which ends the codes.
  // White 4, black 2, then "010" and 0 bits: white 11 ("01000"), then nothing but 0 bits.
  EXPECT_EQ(decode_chunk("1011" "11" "010", 3), (Bytes{0xF3, 0xFF, 0x5A}));
  EXPECT_EQ(decode_chunk("", 2), (Bytes{0x5A, 0x5A}));
  Bytes odd = {0xFF};  // one code byte: the missing high byte of its word is 0
  Bytes line(4, 0x5A);
  // Called directly, without a length word, to get an odd number of code bytes. The high byte of a
  // word is read first, so the codes begin with eight 0 bits, which end decoding before the 0xFF
  // is reached.
  decode_mh_chunk(odd, line, 0);
  EXPECT_EQ(line, Bytes(4, 0x5A));
}

struct DatacopyCase {
  const char* name;
  DatacopyOptions options;
};

TEST(DatacopyRoundTrip, EveryImageInEveryFormAndVersion) {
  const DatacopyCase forms[] = {
      {"short form", {false, 0, false, 0, 0, 0, 0, "", 0x00}},
      {"long form v0 plain", {true, 0, false, 10, 3, 300, 0, "sheet", 0xFF}},
      {"long form v5 plain", {true, 5, false, 0, 0, 0, 0, "", 0x00}},
      {"long form v14 plain", {true, 14, false, -5, -2, 400, 0, "A4 drawing", 0x55}},
      {"long form v14 coded", {true, 14, true, 0, 0, 300, 0, "", 0x00}},
      {"long form v-3 coded", {true, -3, true, 0, 0, 0, 0, "", 0x00}},
  };
  // 3456 pixels are 432 bytes, the widest line the reader accepts.
  for (const NamedRaster& image : round_trip_images(3456)) {
    for (const DatacopyCase& form : forms) {
      // The short form stores no pixel width; it follows from the bytes per line, so a width that
      // is no multiple of 8 would come back rounded.
      if (!form.options.long_form && image.raster.width % 8 != 0) continue;
      // The left side is the byte column of the last pixel. With left byte 3 and width 3456 it is
      // (24 + 3455) / 8 = 434, so that pairing is skipped.
      if ((8 * form.options.left_byte + image.raster.width - 1) / 8 > 432) continue;  // beyond the scanner bed
      Conversion c = convert_bytes(convert_datacopy_file, encode_datacopy(image.raster, form.options));
      EXPECT_EQ(check_round_trip(c, image.raster), "") << image.name << " " << form.name;
      // The position is the header's left byte and top line unscaled, not a pixel count. Negative
      // values pass through too, as -2 and -5 in "long form v14 plain".
      EXPECT_EQ(c.image.x_position, form.options.left_byte);
      EXPECT_EQ(c.image.y_position, form.options.top_line);
    }
  }
}

TEST(DatacopyHeader, WindowDerivation) {
  struct Case {
    const char* what;
    Bytes header;
    // The right edge is inclusive: 24 + 800 - 1 = 823, and its byte is 823 / 8 = 102.
    std::int32_t left_pixel, width, right_pixel, right_byte;
    std::int16_t resolution;
  };
  // The source of the width depends on the form and version. Version 14 keeps the stored width if
  // it is close to the stored bytes: 400 bytes are 3200 pixels, so 3210 stays but 3220 falls back
  // to 3200. In the version 5 case the width is 8 * 40 = 320 and the word 300 is the resolution.
  // In version 0 the word that later holds the left pixel is the width, 316, and the left pixel
  // comes from left byte 2. A resolution of 0 reads as 200.
  const Case cases[] = {
      {"short form", datacopy_short_header(0, 3, 1, 100), 24, 800, 823, 102, 200},
      {"v14, a width within 16", datacopy_long_header(0, 0, 1, 400, 0, 0, 3210, 14, 250, 0, ""), 0, 3210, 3209, 401, 250},
      {"v14, a width beyond 16", datacopy_long_header(0, 0, 1, 400, 0, 0, 3220, 14, 250, 0, ""), 0, 3200, 3199, 399, 250},
      {"v5, width and resolution one word", datacopy_long_header(0, 0, 1, 40, 0, 8, 300, 5, 0, 0, ""), 8, 320, 327, 40,
       300},
      {"v0", datacopy_long_header(0, 2, 1, 40, 0, 316, 0, 0, 0, 0, ""), 16, 316, 331, 41, 200},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    testing_support::write_file(dir.file("h"), c.header);
    readers::common::InputFile in;
    ASSERT_EQ(in.open(dir.file("h"), readers::common::OpenReport::silent), 0);
    DatacopyHeader h;
    // The file ends with the header, so reading it must not depend on line data being there.
    ASSERT_EQ(read_datacopy_header(in, h), 0) << c.what;
    EXPECT_EQ(h.window.left_pixel, c.left_pixel) << c.what;
    EXPECT_EQ(h.window.width, c.width) << c.what;
    EXPECT_EQ(h.window.right_pixel, c.right_pixel) << c.what;
    EXPECT_EQ(h.window.right_byte, c.right_byte) << c.what;
    EXPECT_EQ(h.resolution, c.resolution) << c.what;
  }
}

// Appends white lines to a header. The line count is given apart from the header's own, so a file
// can hold fewer lines than it announces.
Bytes plain_file(Bytes header, std::size_t line_bytes, std::size_t lines) {
  header.resize(header.size() + line_bytes * lines, 0xFF);
  return header;
}

TEST(DatacopyHeader, LimitsTypesAndNegativeSizes) {
  struct Case {
    const char* what;
    Bytes file;
    shell::Status status;
  };
  // Left pixel and width are derived from the byte values so that they agree with them, which
  // leaves the line count and the type to decide the outcome.
  auto long_header = [](std::int16_t top, std::int16_t left, std::int16_t lines, std::int16_t bpl, std::int16_t type) {
    return datacopy_long_header(top, left, lines, bpl, 0, static_cast<std::int16_t>(8 * left),
                                static_cast<std::int16_t>(8 * bpl), 14, 300, type, "");
  };
  // The order of the checks shows in the status: type 2 is refused before the size is looked at,
  // type 1 after it. Negative sizes are reported as too large, while a negative position is
  // accepted.
  const Case cases[] = {
      {"432 bytes and 4472 lines", plain_file(datacopy_short_header(0, 0, 4472, 432), 432, 4472), 0},
      {"433 bytes per line", datacopy_short_header(0, 0, 1, 433), shell::ERR_IMAGE_TOO_LARGE},
      {"4473 lines", datacopy_short_header(0, 0, 4473, 1), shell::ERR_IMAGE_TOO_LARGE},
      {"bottom line 4472", plain_file(datacopy_short_header(4000, 0, 473, 1), 1, 473), 0},
      {"bottom line 4473", datacopy_short_header(4000, 0, 474, 1), shell::ERR_IMAGE_TOO_LARGE},
      {"right byte 439", datacopy_short_header(0, 40, 1, 400), shell::ERR_IMAGE_TOO_LARGE},
      // Left pixel 32700 and 800 pixels: the right edge 33499 would wrap to a negative
      // 16-bit number and pass the limits; it is refused.
      {"right edge past 32767",
       plain_file(datacopy_long_header(0, 0, 1, 100, 0, 32700, 800, 14, 300, 0, ""), 100, 1),
       shell::ERR_IMAGE_TOO_LARGE},
      {"grayscale and too large", long_header(0, 0, 5000, 1, 2), shell::ERR_UNSUPPORTED_IMAGE_TYPE},
      {"halftone and too large", long_header(0, 0, 5000, 1, 1), shell::ERR_IMAGE_TOO_LARGE},
      {"halftone", long_header(0, 0, 1, 1, 1), shell::ERR_UNSUPPORTED_IMAGE_TYPE},
      {"negative lines", datacopy_short_header(0, 0, -1, 1), shell::ERR_IMAGE_TOO_LARGE},
      {"negative bytes per line", datacopy_short_header(0, 0, 1, -1), shell::ERR_IMAGE_TOO_LARGE},
      {"negative width", datacopy_long_header(0, 0, 1, 1, 0, 0, -4, 14, 0, 0, ""), shell::ERR_IMAGE_TOO_LARGE},
      {"negative top line and left byte", plain_file(datacopy_short_header(-7, -3, 2, 1), 1, 2), 0},
      {"short header", Bytes{1, 0, 0}, shell::ERR_READ_FAILED},
      {"short long header", Bytes(200, 0xFF), shell::ERR_READ_FAILED},
      {"short plain line", plain_file(datacopy_short_header(0, 0, 2, 4), 4, 1), shell::ERR_READ_FAILED},
  };
  for (const Case& c : cases) EXPECT_EQ(convert_bytes(convert_datacopy_file, c.file).status, c.status) << c.what;
}

TEST(DatacopyConversion, PositionResolutionAndStatistics) {
  Raster raster{16, {Row(16, true), Row(16, false)}};
  DatacopyOptions options{true, 14, true, 7, 25, 0, 0, "Plan 12", 0};
  qmv::ImageRecord start;
  // A preset density shows whether the conversion sets the field or leaves it.
  start.density = 123;
  Conversion c = convert_bytes(convert_datacopy_file, encode_datacopy(raster, options), shell::CONVERT_VERBOSE, start);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.image.x_position, 25.0);
  EXPECT_EQ(c.image.y_position, 7.0);
  EXPECT_EQ(c.image.density, 200.0);
  // Pixels are printed width first, inches lines first: 2 / 200 = 0.01 and 16 / 200 = 0.08.
  EXPECT_EQ(c.out,
            "Image Statistics:\r\nImage Name: [Plan 12]\r\nImage size: 16 x 2 pixels.\r\nImage Resolution: 200 dpi\r\n"
            "Image Type: Lineart\r\nCompression Type: CCITT Group 3\r\nImage size: 0.01 x 0.08 inches.\r\n");
  EXPECT_EQ(c.err, "\r 50% Done... \r100% Done... \r100% Done...\r\n");

  options.resolution = -300;
  options.coded = false;
  c = convert_bytes(convert_datacopy_file, encode_datacopy(raster, options), shell::CONVERT_VERBOSE, start);
  EXPECT_EQ(c.image.density, 123.0) << "a negative resolution leaves the density";
  EXPECT_NE(c.out.find("Image Resolution: -300 dpi\r\n"), std::string::npos);
  EXPECT_NE(c.out.find("Compression Type: None/Uncompressed\r\n"), std::string::npos);
  EXPECT_NE(c.out.find("Image size: -0.00666667 x -0.0533333 inches.\r\n"), std::string::npos) << c.out;

  c = convert_bytes(convert_datacopy_file, datacopy_short_header(0, 0, 0, 10));
  EXPECT_EQ(c.status, 0);
  // The output starts with the line count and the width as big-endian words: 0 lines, and 10 bytes
  // make 80 pixels, 0x50.
  EXPECT_EQ(testing_support::to_hex(c.output), "00 00 00 50");
  EXPECT_EQ(c.err, "\r100% Done...\r\n");
}

TEST(DatacopyConversion, ColumnsBeyondTheStoredBytesAreWhite) {
  // 2 bytes per line, width 26: columns 16 to 25 lie beyond the stored line.
  Bytes file = datacopy_long_header(0, 0, 1, 2, 0, 0, 26, 14, 0, 0, "");
  file.insert(file.end(), {0x00, 0x00});  // 16 black pixels
  Conversion c = convert_bytes(convert_datacopy_file, file);
  ASSERT_EQ(c.status, 0);
  QmvRead qmv = read_qmv(c.output);
  EXPECT_EQ(qmv.problem, "");
  ASSERT_GE(qmv.raster.lines, 1);
  // Pairs count from the right edge. Black columns 0 to 15 of 26 become 26 - 16 = 10 up to 26; the
  // ten white columns are 0 to 9.
  EXPECT_EQ(row_pairs(qmv.raster.row(0)), (std::vector<std::pair<unsigned, unsigned>>{{10, 26}}));
}

TEST(DatacopyConversion, TheLineBitmapStartsWhiteForEveryFileAndCarriesOverLines) {
  Raster black{16, {Row(16, true)}};
  DatacopyOptions coded{true, 14, true, 0, 0, 0, 0, "", 0};
  // Leaves a black line behind, which would show in the next file if the line bitmap outlived a
  // conversion.
  ASSERT_EQ(convert_bytes(convert_datacopy_file, encode_datacopy(black, coded)).status, 0);
  // Two lines whose chunks hold only EOL: the first is white, the second keeps the first.
  Bytes file = datacopy_long_header(0, 0, 2, 2, 1, 0, 16, 14, 0, 0, "");
  for (int line = 0; line < 2; ++line) {
    Bytes chunk = datacopy_chunk(std::string(T4_EOL));
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  Conversion c = convert_bytes(convert_datacopy_file, file);
  ASSERT_EQ(c.status, 0);
  // After line count 2 and width 16, a white line is a single pair count of 0.
  EXPECT_EQ(testing_support::to_hex(c.output), "00 02 00 10 00 00 00 00");
  // A black first line carries over into a second line whose codes cover nothing.
  file = datacopy_long_header(0, 0, 2, 2, 1, 0, 16, 14, 0, 0, "");
  // Both list elements have to be std::string for the list type to be deduced.
  for (const std::string& bits : {codes({{W, 0}, {B, 16}}) + T4_EOL.data(), std::string(T4_EOL)}) {
    Bytes chunk = datacopy_chunk(bits);
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  c = convert_bytes(convert_datacopy_file, file);
  ASSERT_EQ(c.status, 0);
  // Both lines hold one pair, 0 to 16.
  EXPECT_EQ(testing_support::to_hex(c.output), "00 02 00 10 00 01 00 00 00 10 00 01 00 00 00 10");
}

TEST(DatacopyConversion, CorruptChunks) {
  auto coded_file = [](std::initializer_list<Bytes> chunks) {
    Bytes file = datacopy_long_header(0, 0, 1, 2, 1, 0, 16, 14, 0, 0, "");
    for (const Bytes& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
  };
  struct Case {
    const char* what;
    Bytes file;
    shell::Status status;
  };
  // The length word is little-endian and counts its own two bytes. This chunk holds more bytes
  // than the 1299 it announces, so the failure comes from the limit and not from the end of the
  // file.
  Bytes long_chunk(1299 + 2, 0);
  long_chunk[0] = 0x13;  // 1299
  long_chunk[1] = 0x05;
  Bytes longest(1298, 0);
  longest[0] = 0x12;  // 1298: accepted
  longest[1] = 0x05;
  // Lengths 0 and 1 are smaller than the length word itself. Length 2 is a chunk without codes,
  // which is accepted.
  const Case cases[] = {
      {"length word 0", coded_file({{0x00, 0x00}}), shell::ERR_READ_FAILED},
      {"length word 1", coded_file({{0x01, 0x00, 0x00}}), shell::ERR_READ_FAILED},
      {"length word 1299", coded_file({long_chunk}), shell::ERR_READ_FAILED},
      {"length word 1298", coded_file({longest}), 0},
      {"length word 2", coded_file({{0x02, 0x00}}), 0},
      {"chunk cut short", coded_file({{0x08, 0x00, 0x01}}), shell::ERR_READ_FAILED},
      {"no chunk", coded_file({}), shell::ERR_READ_FAILED},
  };
  for (const Case& c : cases) EXPECT_EQ(convert_bytes(convert_datacopy_file, c.file).status, c.status) << c.what;
}

}  // namespace
