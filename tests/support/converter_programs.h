// End-to-end checks shared by the suites of the converter programs (eyeqmv, gtxqmv and the
// rest): a configured copy converts a file it finds through its input extensions, a damaged
// file is reported and leaves no output, and the Group 4 export takes what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "program_copy.h"
#include "shell/status.h"

namespace testing_support {

// What the tests know of one converter program.
struct ConverterProgram {
  const char* program;          // its name in programs/
  const char* banner;           // the start of its standard error
  const char* version_line;     // the version line after the fixed notice
  const char* found_name;       // the file it finds for the typed name "scan"
  const char* statistics;       // a line its -V statistics hold; nullptr: not checked
  Bytes file;                   // a file it converts
  Bytes damaged;                // a file it fails on
  shell::Status damaged_status;  // with this status
};

// A copy of the program configured for output format 1 (a .QMD beside the raster) converts
// `c.file`, found for the typed name "scan", with -V: the banner, the version line, the name
// found, the statistics line and "Conversion complete" are printed. Returns the copy, whose
// scan.qmv and scan.qmd the caller checks.
inline ProgramCopy converted_found_file(const ConverterProgram& c) {
  ProgramCopy prog(std::string("programs/") + c.program);
  MenuAnswers answers;
  answers.output_format = "1";
  prog.configure(answers);
  write_file(prog.file(c.found_name), c.file);

  const RunResult r = prog.run({"-V", "scan"});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(r.err.substr(0, std::string(c.banner).size()), c.banner);
  EXPECT_NE(r.err.find(c.version_line), std::string::npos);
  EXPECT_NE(r.out.find(std::string("Converting ") + c.found_name), std::string::npos) << r.out;
  if (c.statistics) {
    EXPECT_NE(r.out.find(c.statistics), std::string::npos) << r.out;
  }
  EXPECT_NE(r.out.find("\rConversion complete\r\n"), std::string::npos);
  return prog;
}

// A configured copy of the program given `c.damaged` exits with the low byte of the status,
// prints "Error N:", writes no scan.qmv and keeps its input.
inline void expect_failure_reported(const ConverterProgram& c) {
  const ProgramCopy prog(std::string("programs/") + c.program);
  prog.configure();
  write_file(prog.file(c.found_name), c.damaged);
  const RunResult r = prog.run({c.found_name});
  EXPECT_EQ(r.exit_status, c.damaged_status & 0xFF) << r.out << r.err;
  EXPECT_NE(r.out.find("Error " + std::to_string(-c.damaged_status) + ":"), std::string::npos) << r.out;
  EXPECT_FALSE(file_exists(prog.file("scan.qmv")));
  EXPECT_TRUE(file_exists(prog.file(c.found_name)));
}

// A copy of qmvg4 beside `prog`, configured for CALS output, exports prog's scan.qmv as
// scan.gp4.
inline void expect_group4_export_takes_scan_qmv(const ProgramCopy& prog) {
  const ProgramCopy qmvg4("programs/qmvg4", prog);
  qmvg4.first_start(kQmvg4CalsAnswers);
  const RunResult r = qmvg4.run({"scan.qmv"});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_TRUE(file_exists(prog.file("scan.gp4")));
}

}  // namespace testing_support
