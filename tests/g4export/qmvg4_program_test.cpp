// End-to-end tests of qmvg4: a copy of the built program, configured through its first-start
// menu, run on QMV files in its directory.
#include <gtest/gtest.h>

#include "g4export_fixture.h"

using namespace g4test;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::write_file;

namespace {

class Qmvg4Program : public Qmvg4Copy {
 protected:
  // The pixels of a Morvane Group 4 file, decoded by libtiff.
  Bitmap morvane_pixels(const std::string& name) {
    MorvaneFile m = read_morvane(file(name));
    group4_oracle::Decoded d = decode_morvane(m);
    // A method that returns a value cannot use ASSERT_TRUE, so a failed decoding is recorded here
    // and the image is returned all the same; the caller's comparison then runs on whatever was
    // decoded.
    EXPECT_TRUE(d.ok) << d.messages;
    return d.image;
  }
};

}  // namespace

TEST_F(Qmvg4Program, ConvertsABareNameToAMorvaneFile) {
  configure("1");
  Bitmap b = random_bitmap(1000, 700, 21);
  write_file(file("scan.qmv"), group4_oracle::qmv_file(b));
  RunResult r = run({"scan"});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Converting scan.qmv to ./scan.mg4\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\rConversion complete\r\n"), std::string::npos);
  EXPECT_NE(r.err.find("\r100% Done...\r\n"), std::string::npos);
  EXPECT_TRUE(morvane_pixels("scan.mg4") == b);
  EXPECT_TRUE(file_exists(file("scan.qmv")));

  // A second run stops at the existing output and deletes nothing.
  Bytes before = read_file(file("scan.mg4"));
  r = run({"scan"});
  // The exit status keeps the low eight bits of the program's code: 256 - 22 = 234.
  EXPECT_EQ(r.exit_status, 234);  // -22
  EXPECT_NE(r.out.find("already exists.\r\n"), std::string::npos);
  // Comparing the bytes, not just the existence, shows that the refused run has not rewritten or
  // cut the file.
  EXPECT_EQ(read_file(file("scan.mg4")), before);
}

TEST_F(Qmvg4Program, ConvertsToCalsAndMirrorsWithSwitchM) {
  configure("2");
  Bitmap b = random_bitmap(333, 90, 22);
  write_file(file("scan.qmv"), group4_oracle::qmv_file(b));
  RunResult r = run({"-M", "scan.qmv"});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  Bytes cals = read_file(file("scan.gp4"));
  // This has to come before the iterators below: with a shorter file, begin() + 2048 would lie
  // past the end.
  ASSERT_GT(cals.size(), 2048u);
  // The coded data follow the 2048-byte header and are decoded as one strip of all 90 lines, in
  // fill order 1, where the first bit of a code goes to the highest bit of a byte.
  group4_oracle::Decoded d = group4_oracle::decode_group4({Bytes(cals.begin() + 2048, cals.end())},
                                                          333, 90, 90, 1);
  EXPECT_TRUE(d.ok) << d.messages;
  EXPECT_TRUE(d.image == group4_oracle::mirrored(b));
  // The field takes 22 characters, 1024 to 1045: nine for the name, colon and blank, then width
  // and lines padded with zeros to six digits each, with a comma between them.
  EXPECT_EQ(std::string(cals.begin() + 1024, cals.begin() + 1046), "rpelcnt: 000333,000090");
}

TEST_F(Qmvg4Program, BadInputDeletesThePartialOutputAndKeepsTheInput) {
  configure("1");
  const Bytes bad = group4_oracle::be_words({700, 50, 1, 3, 9, 2, 4, 4, 6, 10});
  write_file(file("bad.qmv"), bad);
  RunResult r = run({"bad.qmv"});
  // 256 - 46 = 210; the signal check below tells this orderly exit from a crash.
  EXPECT_EQ(r.exit_status, 210);  // -46
  EXPECT_EQ(r.signal, 0);
  EXPECT_NE(r.out.find("Unsupported compression technique."), std::string::npos) << r.out;
  EXPECT_FALSE(file_exists(file("bad.mg4")));
  EXPECT_EQ(read_file(file("bad.qmv")), bad);
}

TEST_F(Qmvg4Program, ErasingDeletesTheInputAndItsQmd) {
  configure("1");
  Bitmap b = random_bitmap(64, 8, 23);
  write_file(file("e.qmv"), group4_oracle::qmv_file(b));
  testing_support::write_text(file("e.qmd"), "(0 -1 5 7 0 0 (0.000000 0.000000) 1.000000 400.000000)\r\n");
  RunResult r = run({"-E", "e.qmv"});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_FALSE(file_exists(file("e.qmv")));
  EXPECT_FALSE(file_exists(file("e.qmd")));
  // 400.0 is the last number of the line written to e.qmd. That file is gone by now, so the
  // program must have read it before erasing it.
  EXPECT_EQ(read_morvane(file("e.mg4")).record.density, 400.0);  // settings of the .QMD
  EXPECT_TRUE(morvane_pixels("e.mg4") == b);
}

TEST_F(Qmvg4Program, ADrawingFromTifqmvRoundTrips) {
  const std::string tifqmv = testing_support::build_dir() + "/programs/tifqmv";
  if (!file_exists(tifqmv)) GTEST_SKIP() << "tifqmv is not built";
  Bitmap drawing(2200, 1700);
  for (int y = 0; y < drawing.lines; ++y) {
    for (int x = 0; x < drawing.width; ++x) {
      bool border = x < 20 || y < 20 || x >= drawing.width - 20 || y >= drawing.lines - 20;
      bool grid = (x % 200) < 3 || (y % 170) < 3;
      int dx = x - 1100, dy = y - 850;
      // Comparing squares avoids a root: the points within 1500 of 600 * 600 form a ring around
      // (1100, 850) about 2.5 pixels wide, since 1500 / (2 * 600) = 1.25 on either side. The
      // largest sum, 1100 * 1100 + 850 * 850 = 1932500, fits an int.
      bool circle = std::abs(dx * dx + dy * dy - 600 * 600) < 1500;
      bool diagonal = std::abs(x - y) < 2 || std::abs(x + y - 2000) < 2;
      drawing.at(x, y) = border || grid || circle || diagonal;
    }
  }
  ASSERT_TRUE(group4_oracle::write_uncompressed_tiff(drawing, file("drawing.tif"), 200.0f));

  // tifqmv beside the copy, configured with the defaults of its menu and converting at once.
  const testing_support::ProgramCopy tif_copy("programs/tifqmv", prog_);
  RunOptions options;
  // The line end answers the return key that the first start waits for; the answers to the menu
  // follow in the same text, as standard input is set before the run.
  options.stdin_text = "\n" + testing_support::MenuAnswers{}.text();
  RunResult t = tif_copy.run({"drawing.tif"}, options);
  // Without the QMV file the rest would fail for a reason that has nothing to do with qmvg4, so
  // the test stops here.
  ASSERT_TRUE(file_exists(file("drawing.qmv"))) << t.out << t.err;

  configure("1");
  RunResult r = run({"drawing.qmv"});
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  // The comparison is with the bitmap drawn above, not with the QMV file, so a pixel changed by
  // either program shows up.
  EXPECT_TRUE(morvane_pixels("drawing.mg4") == drawing);
}

// An output whose head cannot be written (a file-size limit below it) is a write failure, not
// an open failure; the partial output is deleted.
TEST_F(Qmvg4Program, AHeadThatCannotBeWrittenIsAWriteFailure) {
  struct Case {
    const char* kind;
    const char* output;
    long limit;  // below the 4 header bytes of a Morvane file, or the 2048 of a CALS header
  };
  for (const Case& c : {Case{"1", "scan.mg4", 3}, Case{"2", "scan.gp4", 1000}}) {
    // Each case gets a new copy, because first_start answers the menu of a program that is not
    // configured yet.
    const testing_support::ProgramCopy prog("programs/qmvg4");
    // This start runs without the size limit, since the menu has to store its answers in the
    // program file.
    ASSERT_EQ(prog.first_start(std::string(c.kind) == "2" ? testing_support::kQmvg4CalsAnswers
                                                           : testing_support::kQmvg4MorvaneAnswers)
                  .signal,
              0);
    const Bytes input = group4_oracle::qmv_file(random_bitmap(64, 8, 23));
    write_file(prog.file("scan.qmv"), input);
    RunOptions options;
    options.file_size_limit = c.limit;
    RunResult r = prog.run({"scan.qmv"}, options);
    EXPECT_EQ(r.exit_status, 5) << c.kind << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("Error Writing Output File"), std::string::npos) << c.kind << r.out << r.err;
    EXPECT_FALSE(file_exists(prog.file(c.output))) << c.kind;
    EXPECT_EQ(read_file(prog.file("scan.qmv")), input) << c.kind;
  }
}
