// Output names that already stand for something, from a real shell: a symbolic link to
// another file, to the input or to nothing, another name (a hard link) of an older output, a
// link at a side file's name; the Group 4 export's existing names; and several matches of one
// output name when the first of them fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "encoders.h"
#include "program_copy.h"
#include "raster.h"
#include "shell_session.h"
#include "tools/tiffwrite/drawing.h"
#include "tools/tiffwrite/tiff_writer.h"

using testing_support::Bytes;
using testing_support::file_exists;
using testing_support::MenuAnswers;
using testing_support::ProgramCopy;
using testing_support::read_file;
using testing_support::RunResult;
using testing_support::write_file;

namespace {

// How a name stands after the command.
enum class After {
  converted,  // a file of its own holding the conversion of `ref/<its name>`
  gone,       // no entry at all
  same_link,  // still the symbolic link the setup made
};

struct NameAfter {
  const char* name;
  After after;
};

struct LinkCase {
  const char* what;
  const char* setup;    // bash, in a directory holding a.tif, b.tif, x.img and out/
  const char* command;  // the programs are in the parent directory
  int exit_status;
  const char* message;  // printed on standard output or standard error
  const char* kept;     // a file whose bytes the command must leave as the setup left them
  std::vector<NameAfter> names;
};

// tifqmv and dcqmv (output format 1: a raster and its .QMD) and qmvg4 (Morvane Group 4)
// configured side by side, two drawings a.tif and b.tif and a Datacopy file x.img, and in
// ref/ what each of them converts into.
class OutputNames : public ::testing::Test {
 protected:
  void SetUp() override {
    MenuAnswers answers;
    answers.output_format = "1";
    ASSERT_EQ(tifqmv_.configure(answers).exit_status, 2);
    ASSERT_EQ(dcqmv_.configure(answers).exit_status, 2);
    ASSERT_EQ(qmvg4_.first_start(testing_support::kQmvg4MorvaneAnswers).exit_status, 2);
    std::string error;
    // Large enough that their QMV files pass a file-size limit of one block.
    ASSERT_TRUE(tiffwrite::write_tiff(file("a.tif"), tiffwrite::make_drawing(640, 400, 1), {}, &error)) << error;
    ASSERT_TRUE(tiffwrite::write_tiff(file("b.tif"), tiffwrite::make_drawing(640, 400, 2), {}, &error)) << error;
    const testing_support::Raster sheet = testing_support::make_raster("stripes", 200, 40);
    write_file(file("x.img"), reader_test::encode_datacopy(sheet, {true, 14, true, 0, 0, 300, 0, "SHEET 4", 0}));
    const RunResult r = bash("mkdir ref && cp a.tif b.tif x.img ref/ && cd ref && ../tifqmv a.tif b.tif && ../dcqmv x.img");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  }

  std::string file(const std::string& name) const { return tifqmv_.file(name); }
  RunResult bash(const std::string& script, const std::string& subdirectory = "") const {
    return run_ends::run_bash(script, tifqmv_.dir() + (subdirectory.empty() ? "" : "/" + subdirectory));
  }

  // Runs `c` in a fresh directory of its own and checks what it left.
  void expect_case(const LinkCase& c, const std::string& dir) const {
    const RunResult setup = bash("mkdir " + dir + " " + dir + "/out && cp a.tif b.tif x.img " + dir + "/ && cd " +
                                 dir + " && " + c.setup);
    ASSERT_EQ(setup.exit_status, 0) << c.what << "\n" << setup.err;
    const std::string base = file(dir) + "/";
    const Bytes kept = c.kept ? read_file(base + c.kept) : Bytes();

    const RunResult r = bash(c.command, dir);
    EXPECT_EQ(r.exit_status, c.exit_status) << c.what << "\n" << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << c.what << "\n" << r.out << r.err;
    if (c.kept) {
      EXPECT_EQ(read_file(base + c.kept), kept) << c.what << ": " << c.kept;
    }
    for (const NameAfter& n : c.names) {
      const std::string path = base + n.name;
      struct stat entry;
      const bool there = ::lstat(path.c_str(), &entry) == 0;
      switch (n.after) {
        case After::gone:
          EXPECT_FALSE(there) << c.what << ": " << n.name;
          break;
        case After::same_link:
          EXPECT_TRUE(there && S_ISLNK(entry.st_mode)) << c.what << ": " << n.name;
          break;
        case After::converted: {
          ASSERT_TRUE(there && S_ISREG(entry.st_mode) && entry.st_nlink == 1) << c.what << ": " << n.name;
          const std::string name = std::filesystem::path(n.name).filename().string();
          EXPECT_EQ(read_file(path), read_file(file("ref/" + name))) << c.what << ": " << n.name;
          break;
        }
      }
    }
  }

  const ProgramCopy tifqmv_{"programs/tifqmv"};
  const ProgramCopy dcqmv_{"programs/dcqmv", tifqmv_};
  const ProgramCopy qmvg4_{"programs/qmvg4", tifqmv_};
};

}  // namespace

TEST_F(OutputNames, AnExistingNameIsReplacedAndNeverWrittenThrough) {
  const std::string exists = "./x.mg4 already exists.\r\nConversion from x.qmv to ./x.mg4 aborted.\r\n"
                             "Remove target file ./x.mg4 before converting.\r\n";
  const LinkCase cases[] = {
      {"tifqmv, an output linked to the next input", "ln -s ../b.tif out/a.qmv", "../tifqmv -Oout a.tif b.tif", 0,
       "Converting b.tif to out/b.qmv", "b.tif",
       {{"out/a.qmv", After::converted}, {"out/b.qmv", After::converted}}},
      {"tifqmv -E, an output linked to the next input", "ln -s ../b.tif out/a.qmv",
       "../tifqmv -E -Oout a.tif b.tif", 0, "Converting b.tif to out/b.qmv", nullptr,
       {{"out/a.qmv", After::converted}, {"out/b.qmv", After::converted}, {"b.tif", After::gone}}},
      {"tifqmv, a side file linked to another file", "ln -s ../b.tif out/a.qmd", "../tifqmv -Oout a.tif", 0,
       "Conversion complete", "b.tif", {{"out/a.qmv", After::converted}, {"out/a.qmd", After::converted}}},
      {"tifqmv, an output linked to nothing", "ln -s ../gone.qmv out/a.qmv", "../tifqmv -Oout a.tif", 0,
       "Conversion complete", nullptr, {{"out/a.qmv", After::converted}, {"gone.qmv", After::gone}}},
      {"tifqmv, an output linked to the input", "ln -s ../a.tif out/a.qmv", "../tifqmv -Oout a.tif", 2,
       "Error: Input and Output Files have the same name (a.tif)", "a.tif", {{"out/a.qmv", After::same_link}}},
      {"tifqmv, a side file linked to the input", "ln -s ../a.tif out/a.qmd", "../tifqmv -Oout a.tif", 2,
       "Input and output filenames are identical (a.tif)", "a.tif",
       {{"out/a.qmd", After::same_link}, {"out/a.qmv", After::gone}}},
      // The conversion fails after its output was opened: past a file-size limit of one block.
      {"tifqmv, another name of an older output, failing", "../tifqmv a.tif && ln a.qmv backup.qmv",
       "ulimit -f 1; ../tifqmv a.tif", 5, "Error writing file ./a.qmv", "backup.qmv", {{"a.qmv", After::gone}}},
      {"tifqmv, an output linked to another file, failing", "ln -s b.tif a.qmv", "ulimit -f 1; ../tifqmv a.tif", 5,
       "Error writing file ./a.qmv", "b.tif", {{"a.qmv", After::gone}}},
      {"dcqmv, an output linked to another file", "ln -s b.tif x.qmv", "../dcqmv x.img", 0, "Conversion complete",
       "b.tif", {{"x.qmv", After::converted}, {"x.qmd", After::converted}}},
      {"dcqmv, a side file linked to another file", "ln -s b.tif x.qmd", "../dcqmv x.img", 0, "Conversion complete",
       "b.tif", {{"x.qmv", After::converted}, {"x.qmd", After::converted}}},
      // A Datacopy file cut short fails once the output is open.
      {"dcqmv, another name of an older output, failing",
       "../dcqmv x.img && ln x.qmv backup.qmv && head -c -3 x.img > short && mv short x.img", "../dcqmv x.img", 4,
       "Error -4:", "backup.qmv", {{"x.qmv", After::gone}}},
      {"dcqmv, an output linked to another file, failing",
       "ln -s b.tif x.qmv && head -c -3 x.img > short && mv short x.img", "../dcqmv x.img", 4, "Error -4:", "b.tif",
       {{"x.qmv", After::gone}}},
      {"qmvg4, an output linked to nothing", "cp ../ref/a.qmv x.qmv && ln -s gone.mg4 x.mg4", "../qmvg4 x.qmv", 234,
       exists.c_str(), nullptr, {{"x.mg4", After::same_link}, {"gone.mg4", After::gone}}},
      {"qmvg4, an output linked to another file", "cp ../ref/a.qmv x.qmv && ln -s b.tif x.mg4", "../qmvg4 x.qmv",
       234, exists.c_str(), "b.tif", {{"x.mg4", After::same_link}}},
      {"qmvg4, another name of an older output", "cp ../ref/a.qmv x.qmv && ../qmvg4 x.qmv && ln x.mg4 backup.mg4",
       "../qmvg4 x.qmv", 234, exists.c_str(), "backup.mg4", {}},
  };
  int n = 0;
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    expect_case(c, "case" + std::to_string(++n));
  }
}

TEST_F(OutputNames, AFailedMatchLeavesItsOutputNameToTheNextMatch) {
  // scan.qmd sorts before scan.qmv and is no QMV raster; x.dat sorts before x.img and is
  // too short for a Datacopy file. Each later match is converted as if it stood alone.
  const RunResult group4 = bash(
      "mkdir g4 && cp ref/a.qmv g4/scan.qmv && cp ref/a.qmd g4/scan.qmd && cd g4 && ../qmvg4 'scan.*'");
  EXPECT_EQ(group4.exit_status, 0) << group4.out << group4.err;
  EXPECT_NE(group4.out.find("Converting scan.qmd to ./scan.mg4\r\n\r\nError 46:"), std::string::npos) << group4.out;
  EXPECT_NE(group4.out.find("Converting scan.qmv to ./scan.mg4\r\n"), std::string::npos) << group4.out;
  EXPECT_EQ(group4.out.find("the same name"), std::string::npos) << group4.out;
  EXPECT_TRUE(file_exists(file("g4/scan.mg4")));

  const RunResult datacopy = bash("mkdir dc && cp x.img dc/ && printf 'short' > dc/x.dat && cd dc && ../dcqmv 'x.*'");
  EXPECT_EQ(datacopy.exit_status, 0) << datacopy.out << datacopy.err;
  EXPECT_NE(datacopy.out.find("Converting x.img to ./x.qmv\r\n"), std::string::npos) << datacopy.out;
  EXPECT_EQ(datacopy.out.find("the same name"), std::string::npos) << datacopy.out;
  EXPECT_EQ(read_file(file("dc/x.qmv")), read_file(file("ref/x.qmv")));
  EXPECT_EQ(read_file(file("dc/x.qmd")), read_file(file("ref/x.qmd")));
}
