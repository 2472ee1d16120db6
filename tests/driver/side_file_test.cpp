// The side file written after a successful conversion, by output format, and what a failed
// side file leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "program_fixture.h"

using driver_test::configure_output_format;
using driver_test::kSteeredRaster;
using driver_test::SteeredProgram;
using testing_support::Bytes;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::read_text;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::write_text;

TEST(SideFiles, EachOutputFormatWritesItsFile) {
  struct Case {
    const char* format;
    const char* side_file;  // nullptr: the trailer is appended to the raster
    // With a side file this is that file's size. For format 3 it is the size of the whole raster
    // file: 6 bytes of raster and 208 + 344 bytes of trailer, 558 in all.
    std::size_t side_size;
  };
  const Case cases[] = {{"1", "scan.qmd", 57}, {"2", "scan.qmx", 80}, {"3", nullptr, 6 + 208 + 344}, {"4", "scan.qh", 208}};
  for (const auto& c : cases) {
    SteeredProgram prog;
    configure_output_format(prog, c.format);
    write_text(prog.file("scan.vid"), "x");
    // "create" matches no action of the steered converter, which therefore does what it does by
    // default: it creates the raster and returns status 0.
    RunResult r = prog.run_steered("create", {"scan.vid"});
    EXPECT_EQ(r.exit_status, 0) << c.format << r.err << r.out;
    Bytes raster = read_file(prog.file("scan.qmv"));
    if (c.side_file) {
      EXPECT_EQ(raster, kSteeredRaster) << c.format;
      EXPECT_EQ(read_file(prog.file(c.side_file)).size(), c.side_size) << c.format;
    } else {
      EXPECT_EQ(raster.size(), c.side_size);
      // Only the first 6 bytes are compared, since the trailer follows them in the same file.
      EXPECT_TRUE(std::equal(kSteeredRaster.begin(), kSteeredRaster.end(), raster.begin()));
    }
  }
  SteeredProgram qmd;
  configure_output_format(qmd, "1");
  write_text(qmd.file("scan.vid"), "x");
  ASSERT_EQ(qmd.run_steered("create", {"scan.vid"}).exit_status, 0);
  // The NUL is part of the file: 54 characters of text, CR, LF and the NUL give the 57 bytes
  // expected above. The -1, 5 and 7 are the default skip factor, image mode and color.
  EXPECT_EQ(read_text(qmd.file("scan.qmd")),
            std::string("(0 -1 5 7 0 0 (0.000000 0.000000) 1.000000 300.000000)\r\n") + '\0');
}

// A separate side file can fail without harm to the raster. A trailer cut short leaves the raster
// file itself damaged, so that file is deleted. The status tells the cases apart: 2 for a failed
// open, 5 for a failed write.
TEST(SideFiles, AFailedSideFileKeepsTheRasterAndAFailedTrailerDeletesIt) {
  SteeredProgram qmd;
  configure_output_format(qmd, "1");
  write_text(qmd.file("scan.vid"), "x");
  ASSERT_EQ(::mkdir(qmd.file("scan.qmd").c_str(), 0755), 0);  // cannot be created as a file
  RunResult side = qmd.run_steered("create", {"scan.vid"});
  EXPECT_EQ(side.exit_status, 2);
  EXPECT_NE(side.out.find("Error -2:  File I/O failed during file open."), std::string::npos);
  EXPECT_EQ(read_file(qmd.file("scan.qmv")), kSteeredRaster);
  EXPECT_TRUE(file_exists(qmd.file("scan.qmd")));  // not ours to delete

  SteeredProgram trailer;
  configure_output_format(trailer, "3");
  write_text(trailer.file("scan.vid"), "x");
  RunOptions small;
  small.file_size_limit = 100;  // the raster fits, the trailer does not
  RunResult r = trailer.run_steered("create", {"scan.vid"}, small);
  EXPECT_EQ(r.exit_status, 5);
  EXPECT_NE(r.err.find("\r\n\aError writing file ./scan.qmv\r\n"), std::string::npos);
  EXPECT_FALSE(file_exists(trailer.file("scan.qmv")));
}

// For the input X.qmd the raster would be X.qmv and the side file X.qmd again. The clash has to be
// found before the conversion, hence no "[steer]" line and no raster.
TEST(SideFiles, ASideFileThatWouldBeTheInputIsSkipped) {
  SteeredProgram prog;
  configure_output_format(prog, "1");
  write_text(prog.file("X.qmd"), "the user's file");
  RunResult r = prog.run_steered("create", {"X.qmd"});
  EXPECT_NE(r.err.find("\r\nInput and output filenames are identical (X.qmd).\r\n"), std::string::npos);
  EXPECT_EQ(r.out.find("[steer]"), std::string::npos);
  EXPECT_EQ(read_text(prog.file("X.qmd")), "the user's file");
  EXPECT_FALSE(file_exists(prog.file("X.qmv")));
}

// Opening a pipe for writing normally blocks until a reader comes, and none comes here. With
// scan.qmv the converter's own open fails; with scan.qmd the raster is already written when the
// side file fails.
TEST(SideFiles, ANamedPipeUnderAnOutputNameIsRefusedNotWaitedOn) {
  for (const char* name : {"scan.qmv", "scan.qmd"}) {
    SteeredProgram prog;
    configure_output_format(prog, "1");
    write_text(prog.file("scan.vid"), "x");
    ASSERT_EQ(::mkfifo(prog.file(name).c_str(), 0644), 0);
    RunOptions bounded;
    // Without a bound, a driver that waits on the pipe would hang the whole test run.
    bounded.timeout_seconds = 10;
    RunResult r = prog.run_steered("", {"scan.vid"}, bounded);
    EXPECT_FALSE(r.timed_out) << name;
    EXPECT_EQ(r.exit_status, 2) << name;  // the steered converter's open failure, or the side file's
    // A failed run must not erase the user's input.
    EXPECT_TRUE(file_exists(prog.file("scan.vid"))) << name;
  }
}
