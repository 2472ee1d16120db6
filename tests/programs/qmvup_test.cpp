// qmvup end to end: the first start, upgrades in place with -V and -O, skipped names, and an
// interrupted run.
#include <gtest/gtest.h>

#include <csignal>

#include "qmvup_fixture.h"

using testing_support::Bytes;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::write_file;
using testing_support::write_text;

namespace {

// One line of 8 pixels with one run.
const Bytes kQmv1 = {0x00, 0x01, 0x00, 0x08, 0x00, 0x01, 0x00, 0x02, 0x00, 0x05};

class Qmvup : public qmvup_test::QmvupProgram {};

}  // namespace

TEST_F(Qmvup, UpgradesInPlaceAndDeletesTheSideFiles) {
  write_file(file("maps/scan.qmv"), kQmv1);
  write_text(file("maps/scan.qmd"), "(1 2 1 3 1 0 (1.5 2.5) 2.0 400.0)\r\n");
  write_text(file("maps/scan.rub"), "1 2 3 4\n5 6 7 8\n");
  RunResult r = run({"-V", "-E", "maps/scan"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out.find("Converting"), std::string::npos);
  EXPECT_NE(r.out.find("\rConversion complete\r\n"), std::string::npos);
  Bytes upgraded = read_file(file("maps/scan.qmv"));
  ASSERT_GT(upgraded.size(), kQmv1.size() + 208 + 344);
  EXPECT_TRUE(std::equal(kQmv1.begin(), kQmv1.end(), upgraded.begin()));  // the raster is untouched
  EXPECT_FALSE(file_exists(file("maps/scan.qmd")));
  EXPECT_FALSE(file_exists(file("maps/scan.rub")));

  // A second run recognises the upgrade and changes nothing.
  RunResult again = run({"-V", "maps/scan.qmv"});
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_NE(again.out.find("\r\nFile maps/scan.qmv is already QMV 2.\r\n"), std::string::npos);
  EXPECT_EQ(read_file(file("maps/scan.qmv")), upgraded);
}

TEST_F(Qmvup, FilesInTheOutputDirectoryInForceAreSkipped) {
  write_file(file("scan.qmv"), kQmv1);
  RunResult plain = run({"scan.qmv"});
  EXPECT_NE(plain.out.find("Error: Input and Output Files have the same name (scan.qmv)\r\n"), std::string::npos);
  RunResult dotted = run({"./scan.qmv"});
  EXPECT_NE(dotted.err.find("\r\nInput and output filenames are identical (./scan.qmv).\r\n"), std::string::npos);
  EXPECT_EQ(read_file(file("scan.qmv")), kQmv1);
  // With -O naming another directory it is upgraded, and nothing is written there.
  RunResult other = run({"-Omaps", "scan.qmv"});
  EXPECT_EQ(other.exit_status, 0);
  EXPECT_GT(read_file(file("scan.qmv")).size(), kQmv1.size());
  EXPECT_FALSE(file_exists(file("maps/scan.qmv")));
}

TEST_F(Qmvup, AnInterruptedRunDeletesNothing) {
  write_file(file("maps/scan.qmv"), kQmv1);
  RunOptions at_prompt;
  at_prompt.keep_stdin_open = true;
  at_prompt.send_signal = SIGINT;
  at_prompt.signal_after = "Name of file to convert:";
  RunOptions end_of_input;
  end_of_input.close_stdin = true;  // end of input at the name prompt takes the same path
  for (const RunOptions& options : {at_prompt, end_of_input}) {
    RunResult r = run({}, options);
    EXPECT_EQ(r.exit_status, 113);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.out, "Interrupted!\a\r\n");
    EXPECT_EQ(read_file(file("maps/scan.qmv")), kQmv1);
  }
}

TEST_F(Qmvup, AFailedUpgradeLeavesTheFileAndItsSideFiles) {
  write_file(file("maps/scan.qmv"), kQmv1);
  write_text(file("maps/scan.qmd"), "(1 2 1 3 1 0 (1.5 2.5) 2.0 400.0)\r\n");
  RunOptions small;
  small.file_size_limit = 64;  // the appended blocks cannot be written
  RunResult r = run({"maps/scan.qmv"}, small);
  EXPECT_EQ(r.exit_status, 5);
  EXPECT_EQ(read_file(file("maps/scan.qmv")), kQmv1);
  EXPECT_TRUE(file_exists(file("maps/scan.qmd")));
}
