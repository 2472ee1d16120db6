// qmvup's menu on a copy of the program: it asks for the placement settings only and keeps the
// output directory, the output format and the erase setting that the program file holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/endian.h"
#include "shell/trailer.h"
#include "test_support.h"

using testing_support::Bytes;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

std::size_t config_offset(const Bytes& program) { return platform::get_le32(&program[program.size() - 4]); }

shell::ConfigRecord stored_record(const std::string& program_path) {
  const Bytes program = read_file(program_path);
  return shell::decode_config_record(&program[config_offset(program)]);
}

void store_record(const std::string& program_path, const shell::ConfigRecord& config) {
  Bytes program = read_file(program_path);
  const auto bytes = shell::encode_config_record(config);
  std::copy(bytes.begin(), bytes.end(), program.begin() + static_cast<long>(config_offset(program)));
  write_file(program_path, program);
}

TEST(QmvupMenu, AsksThePlacementSettingsAndKeepsTheRest) {
  TempDir dir;
  const std::string program = testing_support::copy_program(testing_support::built_program("programs/qmvup"), dir.path());
  ASSERT_EQ(::mkdir(dir.file("maps").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.file("other").c_str(), 0755), 0);
  RunOptions options;
  options.cwd = dir.path();
  options.stdin_text = "\n\n\n\n\n\n\n\n\n300\n";  // first start: Enter, then the nine questions
  ASSERT_EQ(testing_support::run_program(program, {"nothing.qmv"}, options).exit_status, 2);

  // Settings that only the standard menu asks for, as another program's menu could leave them.
  shell::ConfigRecord config = stored_record(program);
  config.erase_input = 1;
  config.output_format = 2;
  std::strcpy(config.output_dir.data(), "maps/");
  store_record(program, config);

  const Bytes qmv1 = {0x00, 0x01, 0x00, 0x08, 0x00, 0x00};
  write_file(dir.file("other/scan.qmv"), qmv1);
  options.stdin_text = "3\n\n\n\n\n\n\n\n\n";  // skip factor 3, every other answer kept
  RunResult r = testing_support::run_program(program, {"-C", "other/scan.qmv"}, options);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.err.find("Please enter desired defaults for the following:\r\n\r\nSkip Factor <-1>: Speckle Limit <0>: "),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Directory for output files"), std::string::npos);
  EXPECT_EQ(r.err.find("Output Format:"), std::string::npos);
  EXPECT_EQ(r.err.find("Erase source image file"), std::string::npos);

  const shell::ConfigRecord after = stored_record(program);
  EXPECT_EQ(after.skip_factor, 3);
  EXPECT_EQ(after.erase_input, 1);
  EXPECT_EQ(after.output_format, 2);
  EXPECT_STREQ(after.output_dir.data(), "maps/");
  // Erasing is configured, yet the upgraded input stays, and nothing is written in maps/.
  ASSERT_TRUE(file_exists(dir.file("other/scan.qmv")));
  EXPECT_EQ(read_file(dir.file("other/scan.qmv")).size(), qmv1.size() + 552);
  EXPECT_FALSE(file_exists(dir.file("maps/scan.qmv")));
  EXPECT_FALSE(file_exists(dir.file("other/scan.qmx")));
}

}  // namespace
