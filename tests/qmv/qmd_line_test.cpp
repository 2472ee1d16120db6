/*
 * Tests the one-line text form of an image record: six integers, a position in inner parentheses,
 * the scale and the density. format_qmd_line writes it, and scan_qmd_line reads it into an
 * existing record, returning how many of the ten fields it stored. Scanning stops at the first
 * mismatch, so the tests prefill the target with 99 to see which fields were left alone.
 */
#include "qmv/qmd_line.h"

#include <gtest/gtest.h>

#include <cmath>

#include "image_records.h"

namespace {

using qmv_test::default_record;

// A record whose ten QmdLine fields all differ from anything a test line holds.
qmv::ImageRecord marked_record() {
  qmv::ImageRecord r;
  r.speckle_limit = r.skip_factor = r.image_mode = r.color = r.rotation = r.reserved_short = 99;
  r.x_position = r.y_position = r.scale = r.density = 99.0;
  return r;
}

}  // namespace

TEST(QmdLine, DefaultLineHasFiftyThreeCharactersAndCrLf) {
  std::string line = qmv::format_qmd_line(default_record());
  EXPECT_EQ(line, "(0 -1 5 7 0 0 (0.000000 0.000000) 1.000000 -1.000000)\r\n");
  EXPECT_EQ(line.size(), 55u);
}

// In fixed notation 1e300 takes 301 digits, a point and six decimals, so two such values make a
// line of over 600 characters. The digits are complete, and scanning gives back exactly the same
// doubles.
TEST(QmdLine, HugeRealsArePrintedWhole) {
  qmv::ImageRecord r = default_record();
  r.x_position = 1e300;
  r.density = -1e300;
  std::string line = qmv::format_qmd_line(r);
  EXPECT_GT(line.size(), 600u);
  qmv::ImageRecord back = marked_record();
  EXPECT_EQ(qmv::scan_qmd_line(line, back), 10);
  EXPECT_EQ(back.x_position, 1e300);
  EXPECT_EQ(back.density, -1e300);
}

TEST(QmdLine, ScanStoresTheFieldsBeforeTheFirstMismatch) {
  struct Case { const char* text; int fields; };
  // The count is that of the fields stored before the mismatch. With 70000 in fifth place four are
  // stored, and the valid numbers after it are not read.
  const Case cases[] = {
      {"(1 2 3 4 5 6 (1.5 -2.5) 3 300)\r\n", 10},
      {"(1 2 3 4 5 6(1.5 -2.5)3 300)", 10},           // white space may be absent
      {"(1\t2\n3  4 5 6 (  1.5\r\n-2.5) 3 300)", 10},   // or any run of it
      {"(1 2 3 4", 4},                                  // the line breaks off
      {"(1 2 3 4 70000 6 (1 2) 3 4)", 4},               // beyond 16 bits
      {"(1 2 3 4 -32769 6 (1 2) 3 4)", 4},
      {"(1 2 3 4 5 6 (1e999 2) 3 4)", 6},               // not finite
      {"(1 2 3 4 5 6 (1 2 ) 3 4)", 8},                  // ")" must follow the number at once
      {"(1 2 3 4 5 6 (abc 2) 3 4)", 6},
      {"(1 2 3 x", 3},
      {" (1 2 3 4 5 6 (1 2) 3 4)", 0},                  // the "(" must come first
      {"", 0},
      {"(+1 -2 3 4 5 6 1 2) 3 4)", 6},                  // the second "(" is missing
  };
  for (const auto& c : cases) {
    qmv::ImageRecord r = marked_record();
    EXPECT_EQ(qmv::scan_qmd_line(c.text, r), c.fields) << c.text;
    // The fields after the count keep their values.
    const double reals[] = {r.x_position, r.y_position, r.scale, r.density};
    // Both arrays follow the order of the line, so field i is integers[i] below 6 and reals[i - 6]
    // from there on; field 8 is the scale.
    const int integers[] = {r.speckle_limit, r.skip_factor, r.image_mode, r.color, r.rotation, r.reserved_short};
    for (int i = c.fields; i < 10; ++i) {
      if (i < 6) EXPECT_EQ(integers[i], 99) << c.text << " field " << i;
      else EXPECT_EQ(reals[i - 6], 99.0) << c.text << " field " << i;
    }
  }
}

TEST(QmdLine, ScannedValuesLandInTheirFields) {
  qmv::ImageRecord r = marked_record();
  // Uses both ends of the 16-bit range, a real without a leading digit and one with an exponent.
  // The values differ from each other, so two exchanged fields would be noticed.
  ASSERT_EQ(qmv::scan_qmd_line("(-32768 32767 3 4 5 6 (1.5 -2.5) .25 3e2)", r), 10);
  EXPECT_EQ(r.speckle_limit, -32768);
  EXPECT_EQ(r.skip_factor, 32767);
  EXPECT_EQ(r.image_mode, 3);
  EXPECT_EQ(r.color, 4);
  EXPECT_EQ(r.rotation, 5);
  EXPECT_EQ(r.reserved_short, 6);
  EXPECT_EQ(r.x_position, 1.5);
  EXPECT_EQ(r.y_position, -2.5);
  EXPECT_EQ(r.scale, 0.25);
  EXPECT_EQ(r.density, 300.0);
}

TEST(QmdLine, FormattedLinesScanBack) {
  qmv::ImageRecord r = default_record();
  r.speckle_limit = 80;
  r.skip_factor = -15;
  r.rotation = 3;
  r.reserved_short = -7;
  // These fractions are exact in binary and need at most two decimals, so six printed decimals
  // lose nothing.
  r.x_position = -12.5;
  r.y_position = 1234.25;
  r.scale = 0.5;
  r.density = 400.0;
  qmv::ImageRecord back = marked_record();
  // A NUL after the CR LF must not disturb the scan.
  ASSERT_EQ(qmv::scan_qmd_line(qmv::format_qmd_line(r) + std::string(1, '\0'), back), 10);
  EXPECT_EQ(qmv::format_qmd_line(back), qmv::format_qmd_line(r));
}
