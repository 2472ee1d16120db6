// The five programs end to end: a configured copy of each converts a file found through its
// input extensions, prints its banner and statistics, writes its side file, and after a
// failure reports the status and deletes the partial output.
#include <gtest/gtest.h>

#include "driver/program_fixture.h"
#include "encoders.h"
#include "raster.h"
#include "shell/status.h"

using namespace readers2_test;
using driver_test::MenuAnswers;
using driver_test::ProgramCopy;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::RunResult;
using testing_support::write_file;

namespace {

struct ProgramCase {
  const char* program;
  const char* banner;  // the title and, after the fixed notice, the version line
  const char* version_line;
  const char* found_name;  // the file found for the typed name "scan"
  Bytes file;
  Bytes damaged;           // a file that fails
  shell::Status damaged_status;
};

std::vector<ProgramCase> program_cases(const Raster& raster) {
  Bytes vidar = encode_vidar(raster);  // the raster's width is a whole number of bytes
  Bytes gtx = encode_gtx(raster);
  Bytes scg = encode_scangraphics(raster, {.big_endian = true});
  Bytes ana = encode_anatech(raster);
  Bytes opt = encode_optigraphics(raster);
  return {
      {"gtxqmv", "GTX Raster Format to Morvane QMV Conversion Utility\n", "Version 3.5 Revision A - Released (Jun 05 1991)\n",
       "scan.g3", gtx, Bytes(gtx.begin(), gtx.begin() + 40), shell::ERR_READ_FAILED},
      {"vidqmv", "Vidar RLE Format to Morvane QMV Conversion Utility\n", "Version 3.5 Revision A - Released (Jun 04 1991)\n",
       "scan.rle", vidar, Bytes(vidar.begin(), vidar.end() - 1), shell::ERR_READ_FAILED},
      {"scgqmv", "ScanGraphics RLE to Morvane QMV Conversion Utility\n", "Version 3.5 Revision A - Released (May 30 1991)\n",
       "scan.scn", scg, Bytes(scg.begin(), scg.end() - 2), shell::ERR_PREMATURE_EOF},
      {"anaqmv", "Anatech to Morvane QMV Raster Conversion Utility\n", "Version 3.5 Revision A - Released (May 29 1991)\n",
       "scan.lrd", ana, Bytes(ana.begin(), ana.end() - 4), shell::ERR_PREMATURE_EOF},
      {"optqmv", "Optigraphics Runlength to Morvane QMV Conversion Utility\n",
       "Version 3.5 Revsion A - Released (May 30 1991)\n", "scan.opt", opt, Bytes(opt.begin(), opt.end() - 4),
       shell::ERR_READ_FAILED},
  };
}

}  // namespace

TEST(Programs, EachConvertsAFileFoundThroughItsExtensions) {
  const Raster raster = make_raster("edges", 200, 30);
  for (const ProgramCase& c : program_cases(raster)) {
    ProgramCopy prog(std::string("programs/") + c.program, c.program);
    MenuAnswers answers;
    answers.output_format = "1";  // .QMD beside the raster
    prog.configure(answers);
    write_file(prog.file(c.found_name), c.file);

    RunResult r = prog.run({"-V", "scan"});
    EXPECT_EQ(r.exit_status, 0) << c.program << "\n" << r.out << r.err;
    EXPECT_EQ(r.err.substr(0, std::string(c.banner).size()), c.banner) << c.program;
    EXPECT_NE(r.err.find(c.version_line), std::string::npos) << c.program;
    EXPECT_NE(r.out.find(std::string("Converting ") + c.found_name), std::string::npos) << c.program << r.out;
    EXPECT_NE(r.out.find("\rConversion complete\r\n"), std::string::npos) << c.program;
    ASSERT_TRUE(file_exists(prog.file("scan.qmv"))) << c.program;
    QmvRead q = read_qmv(read_file(prog.file("scan.qmv")));
    EXPECT_TRUE(q.ok) << c.program << ": " << q.problem;
    EXPECT_EQ(first_difference(raster, q.raster), "") << c.program;
    EXPECT_TRUE(file_exists(prog.file("scan.qmd"))) << c.program;

    // The Group 4 export takes the file as it is.
    const std::string qmvg4 =
        testing_support::copy_program(testing_support::built_program("programs/qmvg4"), prog.dir());
    testing_support::RunOptions options;
    options.cwd = prog.dir();
    options.stdin_text = "\n\n2\n\n300\n";  // first start: CALS output
    testing_support::run_program(qmvg4, {"nothing-to-find.xyz"}, options);
    options.stdin_text.clear();
    RunResult g4 = testing_support::run_program(qmvg4, {"scan.qmv"}, options);
    EXPECT_EQ(g4.exit_status, 0) << c.program << "\n" << g4.out << g4.err;
    EXPECT_TRUE(file_exists(prog.file("scan.gp4"))) << c.program;
  }
}

TEST(Programs, AFailedConversionIsReportedAndLeavesNoOutput) {
  const Raster raster = make_raster("stripes", 64, 10);
  for (const ProgramCase& c : program_cases(raster)) {
    ProgramCopy prog(std::string("programs/") + c.program, c.program);
    prog.configure();
    write_file(prog.file(c.found_name), c.damaged);
    RunResult r = prog.run({c.found_name});
    EXPECT_EQ(r.exit_status, c.damaged_status & 0xFF) << c.program << "\n" << r.out << r.err;
    EXPECT_NE(r.out.find("Error " + std::to_string(-c.damaged_status) + ":"), std::string::npos) << c.program << r.out;
    EXPECT_FALSE(file_exists(prog.file("scan.qmv"))) << c.program;
    EXPECT_TRUE(file_exists(prog.file(c.found_name))) << c.program;
  }
}
