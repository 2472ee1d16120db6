// qmvup end to end with side files: the statistics of -V, the .qmd of a file already QMV 2,
// an input named like its own .qmd, and a .rub of too many groups.
#include <gtest/gtest.h>

#include "qmvup_fixture.h"

using testing_support::Bytes;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::write_file;
using testing_support::write_text;

namespace {

// Two lines of 8 pixels, one run each.
const Bytes kQmv1 = {0x00, 0x02, 0x00, 0x08, 0x00, 0x01, 0x00, 0x02, 0x00, 0x05,
                     0x00, 0x01, 0x00, 0x00, 0x00, 0x08};
constexpr int kBadDataExit = -50 & 0xFF;  // ERR_BAD_DATA as an exit status
const std::string kQmd = "(1 2 1 3 1 0 (1.5 2.5) 2.0 400.0)\r\n";

class QmvupSideFiles : public qmvup_test::QmvupProgram {};

TEST_F(QmvupSideFiles, VerbosePrintsTheStatisticsBeforeConversionComplete) {
  write_file(file("maps/scan.qmv"), kQmv1);
  write_text(file("maps/scan.qmd"), kQmd);
  RunResult r = run({"-V", "maps/scan"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  // The density is the .qmd's; nothing is printed before the upgrade runs.
  EXPECT_EQ(r.out,
            "\nImage Statistics:\r\nImage size: 2 x 8 pixels.\r\nImage Resolution: 400 dpi\r\n"
            "Image Name: [maps/scan.qmv]\r\n\rConversion complete\r\n");
  EXPECT_EQ(read_file(file("maps/scan.qmv")).size(), kQmv1.size() + 552);
}

TEST_F(QmvupSideFiles, AFileAlreadyQmv2KeepsItsBytesAndLosesItsQmd) {
  write_file(file("maps/scan.qmv"), kQmv1);
  ASSERT_EQ(run({"maps/scan.qmv"}).exit_status, 0);
  const Bytes upgraded = read_file(file("maps/scan.qmv"));
  write_text(file("maps/scan.qmd"), kQmd);
  write_text(file("maps/scan.rub"), "1 2 3 4\n");
  RunResult r = run({"-V", "maps/scan.qmv"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, "\r\nFile maps/scan.qmv is already QMV 2.\r\n\rConversion complete\r\n");
  EXPECT_EQ(read_file(file("maps/scan.qmv")), upgraded);
  EXPECT_FALSE(file_exists(file("maps/scan.qmd")));
  EXPECT_TRUE(file_exists(file("maps/scan.rub")));  // not read, not deleted
}

TEST_F(QmvupSideFiles, AnInputNamedLikeItsOwnQmdIsUpgradedAndKept) {
  write_file(file("maps/scan.qmd"), kQmv1);
  write_text(file("maps/scan.rub"), "1 2 3 4\n");
  RunResult r = run({"maps/scan.qmd"});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  ASSERT_TRUE(file_exists(file("maps/scan.qmd")));
  EXPECT_EQ(read_file(file("maps/scan.qmd")).size(), kQmv1.size() + 208 + 168 + 344);
  EXPECT_FALSE(file_exists(file("maps/scan.rub")));
}

TEST_F(QmvupSideFiles, TooManyRubGroupsLeaveEveryFileAsItWas) {
  write_file(file("maps/scan.qmv"), kQmv1);
  write_text(file("maps/scan.qmd"), kQmd);
  std::string rubs;
  for (int i = 0; i < 51; ++i) rubs += "1 2 3 4\n";
  write_text(file("maps/scan.rub"), rubs);
  RunResult r = run({"maps/scan.qmv"});
  EXPECT_EQ(r.exit_status, kBadDataExit) << r.out << r.err;
  EXPECT_EQ(r.out.find("Conversion complete"), std::string::npos);
  EXPECT_EQ(read_file(file("maps/scan.qmv")), kQmv1);
  EXPECT_TRUE(file_exists(file("maps/scan.qmd")));
  EXPECT_EQ(read_file(file("maps/scan.rub")).size(), rubs.size());
}

}  // namespace
