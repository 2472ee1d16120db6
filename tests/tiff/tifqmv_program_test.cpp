// tifqmv end to end: a configured copy of the program converts libtiff files of every
// compression; refused and damaged files leave no output behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "program_copy.h"
#include "tiff/compressions.h"
#include "tiff/tiff_builder.h"
#include "tools/tiffwrite/qmv_runs.h"
#include "tools/tiffwrite/tiff_writer.h"

using testing_support::Bytes;
using testing_support::file_exists;
using testing_support::MenuAnswers;
using testing_support::RunResult;
using tiffwrite::Bitmap;
using tiffwrite::TiffOptions;

namespace {

// Each test gets a new fixture object and with it a program copy of its own, already configured by
// SetUp. File names passed to the helpers are resolved through prog_, so inputs, outputs and the
// program's arguments refer to the same place.
class Tifqmv : public ::testing::Test {
 protected:
  void SetUp() override {
    // First start: the menu with output format 3 and the defaults (density 300).
    MenuAnswers answers;
    answers.output_format = "3";
    // The copy has to be configured before a test runs it. If the title is missing, the fatal
    // assertion in SetUp keeps the test body from running at all.
    const RunResult first = prog_.configure(answers);
    ASSERT_TRUE(first.err.find("Tagged Image File Format to Morvane QMV Raster Conversion Utility\n") !=
                std::string::npos)
        << first.err;
  }

  RunResult run(const std::vector<std::string>& args) const { return prog_.run(args); }

  // A failed write is recorded but does not stop the test; the path comes back either way.
  std::string write_tiff(const std::string& name, const Bitmap& bitmap, const TiffOptions& options) const {
    std::string error;
    EXPECT_TRUE(tiffwrite::write_tiff(prog_.file(name), bitmap, options, &error)) << error;
    return prog_.file(name);
  }

  // The raster part of a QMV output against the bitmap: "" when they agree.
  std::string compare(const std::string& name, const Bitmap& bitmap) const {
    tiffwrite::QmvRaster raster;
    std::string error;
    if (!tiffwrite::parse_qmv(testing_support::read_file(prog_.file(name)), raster, &error)) return error;
    return tiffwrite::compare_with_bitmap(raster, bitmap);
  }

  const testing_support::ProgramCopy prog_{"programs/tifqmv"};
};

// Blackens about one pixel in five. The same size and seed always give the same bitmap, since the
// generator is drawn once per pixel in a fixed order.
Bitmap noise(std::uint32_t w, std::uint32_t h, unsigned seed) {
  Bitmap b(w, h);
  std::mt19937 rng(seed);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      if (rng() % 5 == 0) b.set(x, y);
  return b;
}

}  // namespace

// The argument is "scan" while the file is scan.tif, so the program has to add the extension
// itself. At 400 per inch 123 x 45 pixels are 0.3075 x 0.1125 inches, and 45 lines at 10 a strip
// make 5 strips.
TEST_F(Tifqmv, ConvertsEachCompressionFoundByItsBareName) {
  const Bitmap bitmap = noise(123, 45, 1);
  for (const auto& [compression, kind] : tiff_test::kConvertedCompressions) {
    SCOPED_TRACE(compression);
    TiffOptions options;
    options.compression = compression;
    // Only the Group 3 file is written with photometric 1, so both meanings of a 1 bit pass
    // through the program.
    options.photometric = compression == 2 ? 1 : 0;
    options.x_resolution = options.y_resolution = 400;
    options.rows_per_strip = 10;
    write_tiff("scan.tif", bitmap, options);
    const RunResult r = run({"-V", "scan"});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, std::string("\r\nConverting scan.tif to ./scan.qmv\r\n") +
                         "Image Resolution: 400 pixels per inch.\r\nImage size: 0.3075 x 0.1125 inches.\r\n" +
                         kind + "5 Strips to process.\r\n\rConversion complete\r\n");
    EXPECT_NE(r.err.find("\r100% Done...\r\n"), std::string::npos);
    EXPECT_EQ(compare("scan.qmv", bitmap), "");
  }
}

TEST_F(Tifqmv, GroupFourIsRefusedWithItsNameAndNoOutput) {
  TiffOptions options;
  options.compression = 4;
  write_tiff("fax.tif", noise(64, 8, 2), options);
  const RunResult r = run({"fax.tif"});
  // The exit status is the printed error number negated and cut to 8 bits: error 99 gives 256 - 99
  // = 157.
  EXPECT_EQ(r.exit_status, 256 - 99);
  EXPECT_NE(r.out.find("Image is in CCITT group 4 format.\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("Error 99:  Unsupported compression technique."), std::string::npos);
  EXPECT_FALSE(file_exists(prog_.file("fax.qmv")));
}

TEST_F(Tifqmv, ADamagedFileLeavesNoPartialOutput) {
  TiffOptions options;
  options.compression = 2;
  // All 45 lines share one strip, so there is no later strip at which decoding could start afresh.
  options.rows_per_strip = 45;
  write_tiff("scan.tif", noise(300, 45, 3), options);
  Bytes bytes = testing_support::read_file(prog_.file("scan.tif"));
  // Garble the codes in the middle of the only strip.
  for (std::size_t i = 40; i < 60; ++i) bytes[i] = 0x00;
  testing_support::write_file(prog_.file("scan.tif"), bytes);
  const RunResult r = run({"scan.tif"});
  EXPECT_EQ(r.exit_status, 256 - 42);  // ERR_BAD_CCITT_CODE, low 8 bits
  EXPECT_NE(r.out.find("Error 42:  File has invalid CCITT code."), std::string::npos);
  EXPECT_FALSE(file_exists(prog_.file("scan.qmv")));
}

TEST_F(Tifqmv, DataEndingInsideALineAreAReadFailureAndLeaveNoOutput) {
  // Byte counts short of the lines send the reads on, here to the end of the file.
  struct Case {
    const char* name;
    std::uint16_t compression;
    Bytes data;
    std::uint32_t byte_count;
  };
  // A line takes 2 bytes, so the 3 uncompressed bytes end halfway through the second line. In the
  // PackBits data the first line uses bytes 0 to 2; the second begins at byte 3, inside the count
  // of 4, and its code asks for two literals where only 0x0F is left.
  const Case cases[] = {
      {"one uncompressed strip", 1, {0xFF, 0x00, 0xF0}, 1},
      {"PackBits", 32773, {0x01, 0xFF, 0x00, 0x01, 0x0F}, 4},  // the second line begins within the count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = [&](std::uint32_t strip) {
      tiff_test::TiffBuilder t;
      t.long1(256, 16).long1(257, 2).short1(259, c.compression).long1(273, strip).long1(279, c.byte_count);
      return t;
    };
    testing_support::write_file(prog_.file("scan.tif"), tiff_test::with_data_at_end(image, c.data));
    const RunResult r = run({"scan.tif"});
    // The printed number is negative here, so the exit status is plain 4.
    EXPECT_EQ(r.exit_status, 4);  // ERR_READ_FAILED
    EXPECT_EQ(r.out, "\r\nConverting scan.tif to ./scan.qmv\r\n\r\nError -4:  Error Reading Input File\r\n");
    EXPECT_NE(r.err.find("fatal error!\r\n"), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(prog_.file("scan.qmv")));
  }
}

// The two files differ in size, compression, fill order and byte order, so anything carried over
// from one conversion to the other would spoil the pixels.
TEST_F(Tifqmv, ConvertsEveryMatchOfAWildcard) {
  const Bitmap a = noise(50, 20, 4), b = noise(70, 10, 5);
  TiffOptions options;
  write_tiff("a.tif", a, options);
  options.compression = 32773;
  options.fill_order = 2;
  options.big_endian = true;
  write_tiff("b.tif", b, options);
  const RunResult r = run({"*.tif"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(compare("a.qmv", a), "");
  EXPECT_EQ(compare("b.qmv", b), "");
}

// Needs a file system that tells upper from lower case, or the two inputs would be one file.
TEST_F(Tifqmv, OfTwoNamesForOneOutputOnlyTheNamedOrFirstIsConvertedAndErased) {
  // scan.TIF and scan.tif side by side both give ./scan.qmv.
  const Bitmap upper = noise(40, 12, 6), lower = noise(56, 9, 7);
  struct Case {
    const char* name;                      // given after -E
    std::string converted, skipped;
    const Bitmap* converted_bitmap;
  };
  const Case cases[] = {
      {"scan.TIF", "scan.TIF", "scan.tif", &upper},  // exactly as typed: that file alone
      {"scan.tif", "scan.tif", "scan.TIF", &lower},
      {"scan.?if", "scan.TIF", "scan.tif", &upper},  // both match; the later one is skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both inputs are written anew in each round, because -E erases the converted one and the end
    // of the loop removes the other.
    write_tiff("scan.TIF", upper, {});
    write_tiff("scan.tif", lower, {});
    const Bytes skipped_before = testing_support::read_file(prog_.file(c.skipped));
    const RunResult r = run({"-E", c.name});
    // The status is 0 even in the wildcard round, where the second file is reported as an error
    // and skipped.
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.out.find("\r\nConverting " + c.converted + " to ./scan.qmv\r\n"), std::string::npos) << r.out;
    EXPECT_EQ(compare("scan.qmv", *c.converted_bitmap), "");
    EXPECT_FALSE(file_exists(prog_.file(c.converted)));
    EXPECT_EQ(testing_support::read_file(prog_.file(c.skipped)), skipped_before);  // untouched
    const bool wildcard = std::string(c.name).find('?') != std::string::npos;
    // A name typed in full must not bring up the other file at all; only the pattern matches both,
    // and then the skipped one is announced too.
    EXPECT_EQ(r.out.find("Converting " + c.skipped) != std::string::npos, wildcard) << r.out;
    if (wildcard) {
      EXPECT_NE(r.out.find("\r\nConverting " + c.skipped + " to ./scan.qmv\r\nError: Input and Output Files have "
                           "the same name (" + c.skipped + ")\r\n"),
                std::string::npos)
          << r.out;
    }
    // The next round may name this file in its other role, so it must not stay behind.
    std::remove(prog_.file(c.skipped).c_str());
  }
}
