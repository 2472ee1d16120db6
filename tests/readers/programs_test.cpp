// eyeqmv, dcqmv, camqmv and pckqmv end to end: a configured copy of each converts a file
// found through its input extensions, prints its banner and statistics and writes its side
// file; after a failure it reports the status and deletes the partial output.
#include <gtest/gtest.h>

#include "converter_programs.h"
#include "encoders.h"
#include "reader_test.h"
#include "shell/status.h"

using namespace reader_test;
using testing_support::ConverterProgram;
using testing_support::file_exists;
using testing_support::ProgramCopy;
using testing_support::read_file;
using testing_support::RunResult;
using testing_support::write_file;

namespace {

// Pairs a good input for each program with the text it must print, a damaged copy and the status
// that copy must give. The raster has to be 200 pixels wide, because the pckqmv case expects that
// number in its statistics.
std::vector<ConverterProgram> program_cases(const Raster& raster) {
  const Bytes eyestar = encode_eyestar(raster, {EyestarLines::mixed, false, 0});
  const Bytes datacopy = encode_datacopy(raster, {true, 14, true, 0, 0, 300, 0, "SHEET 4", 0});
  const Bytes camera = encode_camera(raster);
  const Bytes pck = encode_pck(raster);
  return {
      {"eyeqmv", "Microtek Eyestar Format to Morvane QMV Conversion Utility\n",
       "Version 3.5 Revision A - Released (May 23 1991)\n", "scan.img", "Image Name: [MICROTEK SCANNER300]\r\n",
       eyestar, Bytes(eyestar.begin(), eyestar.end() - 1), shell::ERR_READ_FAILED},
      {"dcqmv", "Datacopy Group 3 IMG to Morvane QMV Conversion Utility\n",
       "Version 3.5 Revision A - Released (May 22 1991)\n", "scan.dat", "Image Name: [SHEET 4]\r\n", datacopy,
       Bytes(datacopy.begin(), datacopy.end() - 3), shell::ERR_READ_FAILED},
      {"camqmv", "Houston Instrument/Eikonix IMG to Morvane QMV Conversion Utility\n",
       "Version 3.5 Revision A - Released (May 29 1991)\n", "scan.img", "Compression Type: IMG Compressed\r\n", camera,
       Bytes(camera.begin(), camera.end() - 1), shell::ERR_PREMATURE_EOF},
      {"pckqmv", "Intergraph/IVS PCK to Morvane QMV Raster Conversion Utility\n",
       "Version 3.5 Revision A - Released (May 30 1991)\n", "scan.pck", "Image Width: 200 pixels\r\n", pck,
       [&] {
         // Works on a copy, so the good file in the same case keeps its 'V' end byte. The length
         // stays the same: the failure comes from the wrong end byte, not from a short read.
         Bytes b = pck;
         b.back() = 'X';
         return b;
       }(),
       shell::ERR_PREMATURE_EOF},
  };
}

// A frame line at both edges and diagonals two pixels wide, nine apart, give many runs per line.
// Row 7 is wholly black, and row 12 is then replaced by a blank one, edges included, so both
// extremes occur.
Raster drawing() {
  Raster raster{200, {}};
  for (unsigned y = 0; y < 30; ++y)
    raster.add_row(make_row(200, [y](unsigned x) { return x == 0 || x == 199 || (x + y) % 9 < 2 || y == 7; }));
  raster.set_row(12, Row(200, false));
  return raster;
}

TEST(ReaderPrograms, EachConvertsAFileFoundThroughItsExtensions) {
  const Raster raster = drawing();
  for (const ConverterProgram& c : program_cases(raster)) {
    SCOPED_TRACE(c.program);
    // The returned copy owns the directory in which the program ran, so it must stay alive while
    // the files are checked below.
    const ProgramCopy prog = testing_support::converted_found_file(c);
    ASSERT_TRUE(file_exists(prog.file("scan.qmv")));
    QmvRead qmv = read_qmv(read_file(prog.file("scan.qmv")));
    EXPECT_EQ(qmv.problem, "");
    // The pixels are compared with the source raster, since a well-formed file could still hold a
    // wrong image.
    EXPECT_EQ(first_difference(raster, qmv.raster), "");
    EXPECT_TRUE(file_exists(prog.file("scan.qmd")));
  }
}

TEST(ReaderPrograms, AFailedConversionIsReportedAndLeavesNoOutput) {
  for (const ConverterProgram& c : program_cases(drawing())) {
    SCOPED_TRACE(c.program);
    testing_support::expect_failure_reported(c);
  }
}

TEST(ReaderPrograms, AnOutputThatCannotBeCreatedIsNamedWithTheSystemError) {
  // /proc takes no new files, whoever asks.
  for (const char* program : {"camqmv", "pckqmv"}) {
    const ProgramCopy prog(std::string("programs/") + program);
    prog.configure();
    const Raster raster = drawing();
    // The input is valid for its program, so the failure can only come from the output. It is
    // passed by its full name, without the search through extensions.
    write_file(prog.file("scan.in"), std::string(program) == "camqmv" ? encode_camera(raster) : encode_pck(raster));
    RunResult r = prog.run({"-O/proc/self", "scan.in"});
    EXPECT_EQ(r.exit_status, shell::ERR_OPEN_FAILED) << program << r.out << r.err;
    // The message must hold the full output path, made from the -O directory and the input's base
    // name, followed by a colon and the system's text. The input has to survive the failure.
    EXPECT_NE(r.err.find("/proc/self/scan.qmv: "), std::string::npos) << program << r.err;
    EXPECT_TRUE(file_exists(prog.file("scan.in")));
  }
}

TEST(ReaderPrograms, TheGroup4ExportAcceptsWhatEachWrites) {
  const Raster raster = drawing();
  for (const ConverterProgram& c : program_cases(raster)) {
    SCOPED_TRACE(c.program);
    const ProgramCopy prog(std::string("programs/") + c.program);
    prog.configure();
    write_file(prog.file(c.found_name), c.file);
    // Stops here on a failure, as the export below needs the scan.qmv that this run writes. The
    // input names in program_cases therefore all have the base name scan.
    ASSERT_EQ(prog.run({c.found_name}).exit_status, 0);
    // A CALS Type 1 export of the same file, by a configured qmvg4 beside it.
    testing_support::expect_group4_export_takes_scan_qmv(prog);
  }
}

}  // namespace
