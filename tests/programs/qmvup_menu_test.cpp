// qmvup's menu on a copy of the program: it asks for the placement settings only and keeps the
// output directory, the output format and the erase setting that the program file holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "qmvup_fixture.h"
#include "shell/trailer.h"
#include "stored_config.h"

using testing_support::Bytes;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::store_config;
using testing_support::stored_config;
using testing_support::write_file;

namespace {

class QmvupMenu : public qmvup_test::QmvupProgram {};

TEST_F(QmvupMenu, AsksThePlacementSettingsAndKeepsTheRest) {
  ASSERT_EQ(::mkdir(file("other").c_str(), 0755), 0);

  // Settings that only the standard menu asks for, as another program's menu could leave them.
  shell::ConfigRecord config = stored_config(prog_.path());
  config.erase_input = 1;
  config.output_format = 2;
  std::strcpy(config.output_dir.data(), "maps/");
  store_config(prog_.path(), config);

  const Bytes qmv1 = {0x00, 0x01, 0x00, 0x08, 0x00, 0x00};
  write_file(file("other/scan.qmv"), qmv1);
  RunOptions options;
  options.stdin_text = "3\n\n\n\n\n\n\n\n\n";  // skip factor 3, every other answer kept
  RunResult r = run({"-C", "other/scan.qmv"}, options);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.err.find("Please enter desired defaults for the following:\r\n\r\nSkip Factor <-1>: Speckle Limit <0>: "),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Directory for output files"), std::string::npos);
  EXPECT_EQ(r.err.find("Output Format:"), std::string::npos);
  EXPECT_EQ(r.err.find("Erase source image file"), std::string::npos);

  const shell::ConfigRecord after = stored_config(prog_.path());
  EXPECT_EQ(after.skip_factor, 3);
  EXPECT_EQ(after.erase_input, 1);
  EXPECT_EQ(after.output_format, 2);
  EXPECT_STREQ(after.output_dir.data(), "maps/");
  // Erasing is configured, yet the upgraded input stays, and nothing is written in maps/.
  ASSERT_TRUE(file_exists(file("other/scan.qmv")));
  EXPECT_EQ(read_file(file("other/scan.qmv")).size(), qmv1.size() + 552);
  EXPECT_FALSE(file_exists(file("maps/scan.qmv")));
  EXPECT_FALSE(file_exists(file("other/scan.qmx")));
}

}  // namespace
