// The PCK reader: round trips through the test encoder, literal records, the line count and
// width written at the end, failures, and the corrupt-file harness.
#include <gtest/gtest.h>

#include "conversion.h"
#include "encoders.h"
#include "harness.h"
#include "readers/pck/pck.h"
#include "test_support.h"

using namespace reader_test;
using readers::pck::convert_pck_file;
using testing_support::to_hex;

namespace {

// Joins the records in the order given, one image line per record. In the file a record is 0x82, a
// 16-bit length with the low byte first, the data, and a closing 'V'.
Bytes records(std::initializer_list<Bytes> datas) {
  Bytes file;
  for (const Bytes& data : datas) {
    Bytes r = pck_record(data);
    file.insert(file.end(), r.begin(), r.end());
  }
  return file;
}

TEST(PckRoundTrip, EveryImageInEveryEntryForm) {
  const PckOptions forms[] = {{true, false}, {false, false}, {true, true}};
  for (const NamedRaster& image : round_trip_images()) {
    for (const PckOptions& form : forms) {
      Conversion c = convert_bytes(convert_pck_file, encode_pck(image.raster, form));
      EXPECT_EQ(check_round_trip(c, image.raster), "") << image.name;
    }
  }
}

TEST(PckRecords, EntriesToRuns) {
  struct Case {
    const char* what;
    Bytes file;
    const char* qmv;
  };
  // The first two entries are both background, then foreground and background alternate. The width
  // is the sum of the entries and the line is written mirrored. For 0, 10, 5, 20, 7 the sum is 42;
  // the 5 covers positions 10 to 15, which become 27 to 32, and the final 7 becomes 0 to 7. An
  // entry of 0xFF is an escape for a 16-bit value, low byte first: FF 2C 01 is 300.
  const Case cases[] = {
      {"odd entry count", records({pck_entries({0, 10, 5, 20, 7})}), "00 01 00 2a 00 02 00 00 00 07 00 1b 00 20"},
      {"three entries", records({pck_entries({4, 6, 5})}), "00 01 00 0f 00 01 00 00 00 05"},
      {"even count: the last entry is trailing background", records({pck_entries({0, 10, 5, 20})}),
       "00 01 00 23 00 01 00 14 00 19"},
      {"escape", records({pck_entries({0, 0, 300}), {0xFF, 0x2C, 0x01, 0x00}}),
       "00 02 01 2c 00 01 00 00 01 2c 00 00"},
      {"escape takes the last data byte", records({pck_entries({2, 2, 2}), {0xFF, 0x2C, 0x01}}),
       "00 02 00 06 00 01 00 00 00 02 00 00"},
      {"length 1 and length 0 are empty lines", records({{0x00}, {}, pck_entries({0, 0, 8})}),
       "00 03 00 08 00 00 00 00 00 01 00 00 00 08"},
      {"runs beyond the width are clipped", records({pck_entries({0, 0, 4}), pck_entries({0, 2, 10, 1, 5})}),
       "00 02 00 04 00 01 00 00 00 04 00 01 00 00 00 02"},
      {"a byte other than 0x82 ends the image", [] {
         // The 0x00 stands where a start byte is due and ends the image without an error. The
         // cut-off record behind it would fail if it were read.
         Bytes f = records({pck_entries({1, 1, 1})});
         f.insert(f.end(), {0x00, 0x82, 0x01});
         return f;
       }(),
       "00 01 00 03 00 01 00 00 00 01"},
  };
  for (const Case& c : cases) {
    Conversion result = convert_bytes(convert_pck_file, c.file);
    EXPECT_EQ(result.status, 0) << c.what;
    EXPECT_EQ(to_hex(result.output), c.qmv) << c.what;
    EXPECT_EQ(read_qmv(result.output).problem, "") << c.what;
  }
}

TEST(PckRecords, RecordsOfAnyLength) {
  // 7000 entries of 1 (longer than any fixed record buffer): 3499 runs of one pixel.
  Bytes data(7000, 1);
  // The last data byte is not an entry unless an escape needs it, so this zero keeps all 7000 ones
  // as entries. Foreground falls on entries 2, 4 and so on to 6998, which makes 3499 runs.
  data.push_back(0);
  Conversion c = convert_bytes(convert_pck_file, records({data}));
  ASSERT_EQ(c.status, 0);
  QmvRead qmv = read_qmv(c.output);
  EXPECT_EQ(qmv.problem, "");
  EXPECT_EQ(qmv.raster.width, 7000);
  ASSERT_GE(qmv.raster.lines, 1);
  EXPECT_EQ(row_pairs(qmv.raster.row(0)).size(), 3499u);
}

TEST(PckConversion, WidthFromTheFirstLineWithATotal) {
  // The first line sums to 0 and cannot set the width; the second sums to 8 and does. The third is
  // one pixel long and, mirrored within 8, becomes the pair 7, 8.
  Conversion c = convert_bytes(convert_pck_file,
                               records({pck_entries({0, 0, 0}), pck_entries({0, 3, 5}), pck_entries({0, 0, 1})}),
                               shell::CONVERT_VERBOSE);
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.out, "Image Width: 8 pixels\r\n");
  EXPECT_EQ(to_hex(c.output), "00 03 00 08 00 00 00 01 00 00 00 05 00 01 00 07 00 08");
  EXPECT_EQ(c.image.width, 8);
  EXPECT_EQ(c.image.lines, 3);
}

TEST(PckConversion, ProgressFollowsThePositionInTheFile) {
  Conversion c = convert_bytes(convert_pck_file, records({pck_entries({0, 0, 8}), pck_entries({0, 0, 8})}));
  ASSERT_EQ(c.status, 0);
  // 16 bytes in all; the positions behind the start bytes are 1 and 9.
  EXPECT_EQ(c.err, "\r  6% Done... \r 56% Done... \r100% Done...\r\n");
}

TEST(PckConversion, SizesQmvCannotHold) {
  // Two escaped or plain entries add up here: 65535 + 1 is 65536, one more than a 16-bit width can
  // hold. The next file stops at 65535 and passes.
  Bytes wide = records({{0xFF, 0xFF, 0xFF, 0x01, 0x00}});
  EXPECT_EQ(convert_bytes(convert_pck_file, wide).status, shell::ERR_IMAGE_TOO_LARGE);
  Bytes widest = records({{0xFF, 0xFF, 0xFF, 0x00}});
  EXPECT_EQ(convert_bytes(convert_pck_file, widest).status, 0);
  Bytes many;
  const Bytes one = pck_record({0x00});
  for (int i = 0; i < 65536; ++i) many.insert(many.end(), one.begin(), one.end());
  EXPECT_EQ(convert_bytes(convert_pck_file, many).status, shell::ERR_IMAGE_TOO_LARGE);
  // All records have the same size, so this drops exactly one and leaves 65535 lines, the largest
  // count accepted.
  many.resize(many.size() - one.size());
  Conversion c = convert_bytes(convert_pck_file, many);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(read_qmv(c.output).problem, "");
}

TEST(PckConversion, CorruptInputs) {
  struct Case {
    const char* what;
    Bytes file;
    shell::Status status;
  };
  const Bytes good = records({pck_entries({0, 2, 3}), pck_entries({1, 1, 3})});
  Bytes not_v = good;
  not_v.back() = 'W';
  // A wrong byte in place of the first 0x82 is a bad header, though after a complete record it
  // would simply end the image. A missing end byte and a wrong one give different statuses.
  const Case cases[] = {
      {"empty file", {}, shell::ERR_BAD_HEADER},
      {"first byte not 0x82", {0x83, 0x01, 0x00, 0x00, 'V'}, shell::ERR_BAD_HEADER},
      {"length cut short", {0x82, 0x01}, shell::ERR_READ_FAILED},
      {"data cut short", {0x82, 0x05, 0x00, 0x01, 0x02}, shell::ERR_READ_FAILED},
      {"no end byte", Bytes(good.begin(), good.end() - 1), shell::ERR_READ_FAILED},
      {"end byte not V", not_v, shell::ERR_PREMATURE_EOF},
      {"escape reads past the data", records({{0x05, 0xFF, 0x01}}), shell::ERR_BAD_DATA},
      {"escape as the second-last byte", records({{0x05, 0x01, 0xFF, 0x02}}), shell::ERR_BAD_DATA},
  };
  for (const Case& c : cases) EXPECT_EQ(convert_bytes(convert_pck_file, c.file).status, c.status) << c.what;
}

TEST(PckConversion, AReadErrorAtARecordStartIsAReadFailure) {
  testing_support::TempDir dir;
  std::string output = dir.file("out.qmv");
  qmv::ImageRecord image;
  // Here the first read fails instead of reaching the end of the file, so the status must differ
  // from the bad header that an empty file gives.
  EXPECT_EQ(convert_pck_file(dir.path(), output, image, 0), shell::ERR_READ_FAILED);  // a directory reads as an error
}

TEST(PckConversion, CorruptFileHarness) {
  Raster raster{300, {}};
  // The stripes are r + 3 pixels wide and repeat after four widths: row 0 sets pixels 3 to 5, 15
  // to 17 and so on. The rows thus have different run lengths.
  for (int r = 0; r < 5; ++r) raster.add_row(make_row(300, [r](unsigned x) { return (x / (r + 3)) % 4 == 1; }));
  PckOptions escaped;
  escaped.escape_every_entry = true;
  for (const Bytes& fixture : {encode_pck(raster), encode_pck(raster, escaped)}) {
    hostile::ConverterJob job("pck-reader", convert_pck_file, "sheet.pck");
    EXPECT_EQ(hostile::run_converter_variants(job, fixture), "");
  }
}

}  // namespace
