// The five programs end to end: a configured copy of each converts a file found through its
// input extensions, prints its banner and statistics, writes its side file, and after a
// failure reports the status and deletes the partial output.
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

namespace {

std::vector<ConverterProgram> program_cases(const Raster& raster) {
  Bytes vidar = encode_vidar(raster);  // the raster's width is a whole number of bytes
  Bytes gtx = encode_gtx(raster);
  Bytes scg = encode_scangraphics(raster, {.big_endian = true});
  Bytes ana = encode_anatech(raster);
  Bytes opt = encode_optigraphics(raster);
  return {
      {"gtxqmv", "GTX Raster Format to Morvane QMV Conversion Utility\n", "Version 3.5 Revision A - Released (Jun 05 1991)\n",
       "scan.g3", nullptr, gtx, Bytes(gtx.begin(), gtx.begin() + 40), shell::ERR_READ_FAILED},
      {"vidqmv", "Vidar RLE Format to Morvane QMV Conversion Utility\n", "Version 3.5 Revision A - Released (Jun 04 1991)\n",
       "scan.rle", nullptr, vidar, Bytes(vidar.begin(), vidar.end() - 1), shell::ERR_READ_FAILED},
      {"scgqmv", "ScanGraphics RLE to Morvane QMV Conversion Utility\n", "Version 3.5 Revision A - Released (May 30 1991)\n",
       "scan.scn", nullptr, scg, Bytes(scg.begin(), scg.end() - 2), shell::ERR_PREMATURE_EOF},
      {"anaqmv", "Anatech to Morvane QMV Raster Conversion Utility\n", "Version 3.5 Revision A - Released (May 29 1991)\n",
       "scan.lrd", nullptr, ana, Bytes(ana.begin(), ana.end() - 4), shell::ERR_PREMATURE_EOF},
      {"optqmv", "Optigraphics Runlength to Morvane QMV Conversion Utility\n",
       "Version 3.5 Revsion A - Released (May 30 1991)\n", "scan.opt", nullptr, opt, Bytes(opt.begin(), opt.end() - 4),
       shell::ERR_READ_FAILED},
  };
}

}  // namespace

TEST(Programs, EachConvertsAFileFoundThroughItsExtensions) {
  const Raster raster = make_raster("edges", 200, 30);
  for (const ConverterProgram& c : program_cases(raster)) {
    SCOPED_TRACE(c.program);
    const ProgramCopy prog = testing_support::converted_found_file(c);
    ASSERT_TRUE(file_exists(prog.file("scan.qmv")));
    QmvRead q = read_qmv(read_file(prog.file("scan.qmv")));
    EXPECT_TRUE(q.ok) << q.problem;
    EXPECT_EQ(first_difference(raster, q.raster), "");
    EXPECT_TRUE(file_exists(prog.file("scan.qmd")));
    // The Group 4 export takes the file as it is.
    testing_support::expect_group4_export_takes_scan_qmv(prog);
  }
}

TEST(Programs, AFailedConversionIsReportedAndLeavesNoOutput) {
  for (const ConverterProgram& c : program_cases(make_raster("stripes", 64, 10))) {
    SCOPED_TRACE(c.program);
    testing_support::expect_failure_reported(c);
  }
}
