/*
 * Converts small bitmaps to CALS output and checks both parts of the file: a 2048-byte header of
 * sixteen 128-character records, and the Group 4 strip behind it. The fixture's convert_and_check
 * writes the input, runs the conversion, decodes the strip and returns the file, so that a test
 * only has to look at the header. The header has three sources, tried in this order: a block
 * stored in the input's trailer, a .moo file beside the input, and a built-in default. The
 * CalsValues tests call the functions that format single header values directly.
 */
#include "g4export_fixture.h"

#include <cmath>

#include "g4export/cals_header.h"

using namespace g4test;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::write_file;

namespace {

// The header must hold at least 128 * (index + 1) bytes. Index 15 gives bytes 1920 to 2047, the
// last record.
std::string record_text(const Bytes& header, int index) {
  return std::string(header.begin() + 128 * index, header.begin() + 128 * (index + 1));
}

// The text may have at most 128 characters; with a longer one the unsigned subtraction wraps and
// the string constructor throws.
std::string padded(const std::string& text) { return text + std::string(128 - text.size(), ' '); }

class CalsExport : public ExportTest {
 protected:
  // The base set-up runs first so that the choice of CALS made after it stands.
  void SetUp() override {
    ExportTest::SetUp();
    export_format_ = g4export::GROUP4_FORMAT_CALS;
  }

  // Converts and checks the pixels of the strip behind the header; returns the file.
  Bytes convert_and_check(const Bitmap& bitmap, const Bytes& input, std::uint16_t flags = 0) {
    write_file(path("in.qmv"), input);
    // The converter refuses an output that already exists, and some tests call this helper twice.
    std::remove(path("in.gp4").c_str());
    EXPECT_EQ(convert(path("in.qmv"), path("in.gp4"), flags), 0) << out_;
    Bytes file = read_file(path("in.gp4"));
    EXPECT_GT(file.size(), 2048u);
    // EXPECT_GT does not stop the function, and an ASSERT cannot be used in one that returns a
    // value. Without this return, a short file would put the iterator below past its end.
    if (file.size() <= 2048) return file;
    // A CALS file holds the whole image as one strip, so the decoder is given all the lines as the
    // strip's height.
    std::vector<Bytes> strip = {Bytes(file.begin() + 2048, file.end())};
    group4_oracle::Decoded d = group4_oracle::decode_group4(strip, bitmap.width, bitmap.lines,
                                                            bitmap.lines, 1);
    EXPECT_TRUE(d.ok) << d.messages;
    const Bitmap expected = (flags & shell::CONVERT_MIRROR) ? group4_oracle::mirrored(bitmap) : bitmap;
    EXPECT_TRUE(d.image == expected);
    return file;
  }
};

}  // namespace

// A density goes up to the next class, and each bound belongs to its own class: 200 stays 200
// while 200.5 becomes 240, and 601 becomes 1200. No density (-1) gives 200, and so must NaN, for
// which every ordered comparison is false.
TEST(CalsValues, DensityClasses) {
  struct Case { double density; std::int16_t cls; };
  const Case cases[] = {{-1, 200}, {std::nan(""), 200}, {200, 200}, {200.5, 240}, {240, 240},
                        {250, 300}, {300, 300}, {301, 400}, {400, 400}, {600, 600}, {601, 1200}};
  for (const Case& c : cases) EXPECT_EQ(g4export::get_cals_density_class(c.density), c.cls) << c.density;
  EXPECT_EQ(g4export::cals_density_value(-1), "0200");
  EXPECT_EQ(g4export::cals_density_value(601), "1200");
}

// Each rotation step adds 90 degrees, and a value outside 0..3 is written like 0. The size with
// 40000 lines would come out negative if the count passed through a signed 16-bit number.
TEST(CalsValues, OrientationAndSize) {
  EXPECT_EQ(g4export::cals_orientation_value(0), "000,270");
  EXPECT_EQ(g4export::cals_orientation_value(1), "090,270");
  EXPECT_EQ(g4export::cals_orientation_value(2), "180,270");
  EXPECT_EQ(g4export::cals_orientation_value(3), "270,270");
  EXPECT_EQ(g4export::cals_orientation_value(7), "000,270");
  EXPECT_EQ(g4export::cals_size_value(1728, 2200), "001728,002200");
  EXPECT_EQ(g4export::cals_size_value(1728, 40000), "001728,040000");
}

TEST_F(CalsExport, DefaultHeaderOfAQmv1Input) {
  Bitmap b = random_bitmap(1728, 60, 11);
  Bytes file = convert_and_check(b, group4_oracle::qmv_file(b));
  const Bytes header(file.begin(), file.begin() + 2048);
  const char* texts[] = {"srcdocid: NONE", "dstdocid: NONE", "txtfilid: NONE", "figid: NONE",
                         "srcgph: NONE",   "doccls: UNCLASS", "rtype: 1",      "rorient: 000,270",
                         "rpelcnt: 001728,000060", "rdensty: 0300", "notes: NONE"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(record_text(header, i), padded(texts[i])) << i;
  // Eleven records carry text; the other five are blanks, not zero bytes.
  for (int i = 11; i < 16; ++i) EXPECT_EQ(record_text(header, i), std::string(128, ' '));
}

// Covers a line count beyond the signed 16-bit range and 32767, the greatest width the converter
// accepts. The wide image is also mirrored, which moves each position to the other end of the
// line.
TEST_F(CalsExport, MoreThan32767LinesAndWideLines) {
  Bitmap tall = random_bitmap(16, 40000, 12);
  Bytes file = convert_and_check(tall, group4_oracle::qmv_file(tall));
  EXPECT_EQ(record_text(Bytes(file.begin(), file.begin() + 2048), 8), padded("rpelcnt: 000016,040000"));
  Bitmap wide = random_bitmap(32767, 30, 13);
  convert_and_check(wide, group4_oracle::qmv_file(wide));
  convert_and_check(wide, group4_oracle::qmv_file(wide), shell::CONVERT_MIRROR);
}

// The stored header is filled with the character 9, so any old character left in a rewritten
// record would show. Records 7 to 9 take orientation, size and density from this input, the
// density 250 going up to class 300, while the others stay as stored.
TEST_F(CalsExport, AStoredHeaderIsRewrittenWithNoOldDigitsLeft) {
  Bitmap b = random_bitmap(200, 20, 14);
  Bytes stored = stored_cals_block('9');
  qmv::ImageRecord record = default_settings();
  record.rotation = 3;
  record.density = 250;
  Bytes input = with_trailer(group4_oracle::qmv_file(b),
                             {{16, 0, 0, Bytes(2054, 'Z')},  // not "CALS": passed over
                              {2, 0, 1, image_record_block(record)},
                              {16, 0, 0, stored}});
  write_file(path("in.moo"), Bytes(3000, 'M'));
  Bytes file = convert_and_check(b, input);
  const Bytes header(file.begin(), file.begin() + 2048);
  EXPECT_EQ(record_text(header, 0), std::string(128, '9'));
  EXPECT_EQ(record_text(header, 7), padded("rorient: 270,270"));
  EXPECT_EQ(record_text(header, 8), padded("rpelcnt: 000200,000020"));
  EXPECT_EQ(record_text(header, 9), padded("rdensty: 0300"));
  EXPECT_EQ(record_text(header, 10), std::string(128, '9'));
  EXPECT_TRUE(file_exists(path("in.moo")));  // the stored header came first
}

// The .moo file is longer than a header, and only its first 2048 bytes are used, copied as they
// are. The 26-letter pattern does not repeat every 128 bytes, so a shifted record would be
// noticed.
TEST_F(CalsExport, AMooFileIsCopiedAndDeletedAfterTheConversion) {
  Bitmap b = random_bitmap(100, 10, 15);
  Bytes moo(3000);
  for (std::size_t i = 0; i < moo.size(); ++i) moo[i] = static_cast<std::uint8_t>('A' + i % 26);
  write_file(path("in.moo"), moo);
  Bytes file = convert_and_check(b, group4_oracle::qmv_file(b));
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 2048), Bytes(moo.begin(), moo.begin() + 2048));
  EXPECT_FALSE(file_exists(path("in.moo")));
  // The next conversion of the same input gets the default header.
  file = convert_and_check(b, group4_oracle::qmv_file(b));
  EXPECT_EQ(record_text(Bytes(file.begin(), file.begin() + 2048), 0), padded("srcdocid: NONE"));
}

TEST_F(CalsExport, AMooFileIsKeptWhenTheConversionFails) {
  // The header announces two lines but only one record follows, so the conversion fails. The .moo
  // file is long enough and must not be the cause.
  write_file(path("bad.qmv"), group4_oracle::be_words({2, 8, 0}));
  write_file(path("bad.moo"), Bytes(2048, 'M'));
  EXPECT_EQ(convert(path("bad.qmv"), path("bad.gp4")), shell::ERR_UNSUPPORTED_CODING);
  EXPECT_TRUE(file_exists(path("bad.moo")));
}

TEST_F(CalsExport, AShortMooFileFailsTheConversionAndIsKept) {
  Bitmap b = random_bitmap(100, 10, 16);
  write_file(path("s.qmv"), group4_oracle::qmv_file(b));
  // One byte short of a header. The file must not be padded out, and it stays for the user to
  // correct.
  write_file(path("s.moo"), Bytes(2047, 'M'));
  EXPECT_EQ(convert(path("s.qmv"), path("s.gp4")), shell::ERR_OPEN_FAILED);
  EXPECT_EQ(read_file(path("s.moo")), Bytes(2047, 'M'));
}

// Replacing the extension of this input by .moo gives the input's own name. Taken as a header, it
// would be copied into the output and then deleted.
TEST_F(CalsExport, AnInputNamedLikeItsMooFileIsNotItsOwnHeader) {
  Bitmap b = random_bitmap(100, 10, 17);
  const Bytes input = group4_oracle::qmv_file(b);
  write_file(path("scan.moo"), input);
  ASSERT_EQ(convert(path("scan.moo"), path("scan.gp4")), 0);
  EXPECT_EQ(read_file(path("scan.moo")), input);
  EXPECT_EQ(record_text(read_file(path("scan.gp4")), 0), padded("srcdocid: NONE"));
}

TEST_F(CalsExport, AStoredHeaderPastTheInputsEndFailsTheConversion) {
  Bitmap b = random_bitmap(100, 10, 18);
  // The block has only 100 bytes, and the input ends before a full 2048-byte header could be read
  // from its start.
  Bytes input = with_trailer(group4_oracle::qmv_file(b), {{16, 0, 0, Bytes(100, 'C')}});
  write_file(path("p.qmv"), input);
  EXPECT_EQ(convert(path("p.qmv"), path("p.gp4")), shell::ERR_OPEN_FAILED);
}

// This input is only a few words long, so a search for a trailer must not step back past the start
// of the file.
TEST_F(CalsExport, AnInputShorterThanATrailerIsConverted) {
  Bitmap b(1, 1);
  b.at(0, 0) = 1;
  Bytes file = convert_and_check(b, group4_oracle::qmv_file(b));
  EXPECT_EQ(record_text(Bytes(file.begin(), file.begin() + 2048), 8), padded("rpelcnt: 000001,000001"));
}

TEST_F(CalsExport, ADamagedEntryCountReadsTwentyEntriesAtMost) {
  Bitmap b = random_bitmap(100, 10, 19);
  Bytes input = with_trailer(group4_oracle::qmv_file(b), {{16, 0, 0, stored_cals_block('q')}});
  // The entry count stands 22 bytes into the 344-byte trailer. Following 5000 entries would run
  // past the end of the file; the one real entry must still be found.
  qmv::put_le16(input.data() + input.size() - 344 + 22, 5000);
  Bytes file = convert_and_check(b, input);
  EXPECT_EQ(record_text(Bytes(file.begin(), file.begin() + 2048), 0), std::string(128, 'q'));
}
