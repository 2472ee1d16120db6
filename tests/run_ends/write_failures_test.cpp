// Writes that fail as users meet them, from a real shell: past a file-size limit (`ulimit -f`)
// and into a pipe nobody reads any more. A reader, the Group 4 export, the upgrade and the
// menu's write-back each end as for any write failure; a failed write to standard output or
// standard error does not fail a conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "program_copy.h"
#include "shell_session.h"
#include "tools/tiffwrite/drawing.h"
#include "tools/tiffwrite/tiff_writer.h"

using testing_support::Bytes;
using testing_support::file_exists;
using testing_support::MenuAnswers;
using testing_support::ProgramCopy;
using testing_support::read_file;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::write_file;

namespace {

// A file-size limit of 4 KiB: above the Group 4 export's header, below every output here.
const std::string kLimit = "ulimit -f 4; ";

// Makes a pipe whose reader has gone, on descriptor 4 of the script.
const std::string kClosedPipe = "mkfifo pipe && exec 3<>pipe 4>pipe 3<&- && rm pipe && ";

// tifqmv (output format 1: a QMV 1 raster and its .QMD), qmvg4 (CALS) and qmvup side by side,
// configured, with a drawing scan.tif, its conversion sheet.qmv/sheet.qmd for the export and
// a copy maps/sheet.qmv for the upgrade.
class WriteFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    MenuAnswers answers;
    answers.output_format = "1";
    ASSERT_EQ(tifqmv_.configure(answers).exit_status, 2);
    ASSERT_EQ(qmvg4_.first_start(testing_support::kQmvg4CalsAnswers).exit_status, 2);
    ASSERT_EQ(qmvup_.first_start(testing_support::kQmvupAnswers).exit_status, 2);
    std::string error;
    ASSERT_TRUE(tiffwrite::write_tiff(file("scan.tif"), tiffwrite::make_drawing(1600, 1600, 3), {}, &error))
        << error;
    std::filesystem::copy_file(file("scan.tif"), file("sheet.tif"));
    ASSERT_EQ(tifqmv_.run({"sheet.tif"}).exit_status, 0);
    ASSERT_EQ(::mkdir(file("maps").c_str(), 0755), 0);
    std::filesystem::copy_file(file("sheet.qmv"), file("maps/sheet.qmv"));
  }

  std::string file(const std::string& name) const { return tifqmv_.file(name); }
  RunResult bash(const std::string& script, RunOptions options = {}) const {
    return run_ends::run_bash(script, tifqmv_.dir(), options);
  }

  struct Conversion {
    const char* command;
    const char* output;  // the file it writes
    const char* input;
    int write_failure_status;
  };
  // A reader, the Group 4 export (whose coder ends the run through the abort path) and the
  // upgrade in place.
  static constexpr Conversion kConversions[] = {
      {"./tifqmv scan.tif", "scan.qmv", "scan.tif", 5},
      {"./qmvg4 sheet.qmv", "sheet.gp4", "sheet.qmv", 113},
      {"./qmvup maps/sheet.qmv", "maps/sheet.qmv", "maps/sheet.qmv", 5},
  };

  // Each conversion, run after `setup` with the console streams redirected by `redirection`,
  // ends with status 0 and writes the bytes it writes with the streams open.
  void expect_converted_as_with_the_streams_open(const std::string& setup, const std::string& redirection) const {
    for (const Conversion& c : kConversions) {
      const std::string what = std::string(c.command) + redirection;
      const Bytes input = read_file(file(c.input));
      ASSERT_EQ(bash(c.command).exit_status, 0) << what;
      const Bytes expected = read_file(file(c.output));
      restore(c, input);

      const RunResult r = bash(setup + c.command + redirection);
      EXPECT_EQ(r.exit_status, 0) << what << "\n" << r.out << r.err;
      ASSERT_TRUE(file_exists(file(c.output))) << what;
      EXPECT_EQ(read_file(file(c.output)), expected) << what;
      restore(c, input);
    }
  }
  // Undoes conversion `c`: the input back as it was, the output removed.
  void restore(const Conversion& c, const Bytes& input) const {
    if (std::string(c.output) == c.input) write_file(file(c.input), input);
    else std::filesystem::remove(file(c.output));
  }

  const ProgramCopy tifqmv_{"programs/tifqmv"};
  const ProgramCopy qmvg4_{"programs/qmvg4", tifqmv_};
  const ProgramCopy qmvup_{"programs/qmvup", tifqmv_};
};

}  // namespace

TEST_F(WriteFailures, PastTheFileSizeLimitEveryConverterReportsAWriteFailure) {
  for (const Conversion& c : kConversions) {
    const Bytes input = read_file(file(c.input));
    const RunResult r = bash(kLimit + c.command);
    EXPECT_EQ(r.exit_status, c.write_failure_status) << c.command << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find("\r\nError -5:  Error Writing Output File\r\n"), std::string::npos) << c.command;
    EXPECT_NE(r.err.find("fatal error!\r\n"), std::string::npos) << c.command;
    EXPECT_EQ(read_file(file(c.input)), input) << c.command;
    if (std::string(c.output) != c.input) {
      EXPECT_FALSE(file_exists(file(c.output))) << c.command;
    }
  }
  const RunResult reader = bash(kLimit + kConversions[0].command);
  EXPECT_NE(reader.err.find("\r\n\aError writing file ./scan.qmv\r\n"), std::string::npos) << reader.err;
  EXPECT_FALSE(file_exists(file("scan.qmd")));
}

TEST_F(WriteFailures, PastTheFileSizeLimitTheWriteBackLeavesTheProgramAsItWas) {
  const Bytes program = read_file(tifqmv_.path());
  RunOptions answers;
  answers.stdin_text = MenuAnswers{}.text();
  const RunResult r = bash(kLimit + "./tifqmv -C x.xyz", answers);
  EXPECT_EQ(r.exit_status, 254) << r.err;
  EXPECT_NE(r.err.find("Writing new configuration to disk...\r\nError Writing Output File"), std::string::npos)
      << r.err;
  EXPECT_EQ(read_file(tifqmv_.path()), program);
  for (const auto& entry : std::filesystem::directory_iterator(tifqmv_.dir()))
    EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
}

TEST_F(WriteFailures, AClosedPipeOnTheConsoleStreamsDoesNotFailTheConversion) {
  for (const char* redirection : {" 2>&4", " >&4", " >&4 2>&4"})
    expect_converted_as_with_the_streams_open(kClosedPipe, redirection);
}

TEST_F(WriteFailures, ClosedConsoleStreamsNeverReachTheOutput) {
  // A script that closes the streams (`prog >&- 2>&-`): the files opened on the way must not
  // take over their descriptors, or the console texts land in the output.
  for (const char* redirection : {" >&- 2>&-", " 2>&-", " >&-", " <&- >&- 2>&-"})
    expect_converted_as_with_the_streams_open("", redirection);
}
