// The side-file step of the driver in the cases a menu never produces: an output format
// outside 1..4 (a program file changed by other means) and a side file whose write is cut
// short after it was created.
#include <gtest/gtest.h>

#include "program_fixture.h"
#include "stored_config.h"

using driver_test::configure_output_format;
using driver_test::kSteeredRaster;
using driver_test::SteeredProgram;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::store_config;
using testing_support::stored_config;
using testing_support::write_text;

namespace {

// Stores `value` as the output format of the program file's ConfigRecord.
void store_output_format(const SteeredProgram& prog, std::int16_t value) {
  shell::ConfigRecord config = stored_config(prog.path());
  config.output_format = value;
  store_config(prog.path(), config);
}

}  // namespace

TEST(SideFileCases, AnOutputFormatOutsideTheTableWritesNothingAndCountsAsSuccess) {
  for (std::int16_t format : {std::int16_t{0}, std::int16_t{5}, std::int16_t{9}, std::int16_t{-2}}) {
    SCOPED_TRACE(format);
    SteeredProgram prog;
    configure_output_format(prog, "1");
    store_output_format(prog, format);
    write_text(prog.file("scan.vid"), "x");
    RunResult r = prog.run_steered("create", {"scan.vid"});
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\rConversion complete\r\n"), std::string::npos) << r.out;
    EXPECT_EQ(read_file(prog.file("scan.qmv")), kSteeredRaster);  // no trailer behind it either
    for (const char* side : {"scan.qmd", "scan.qmx", "scan.qh", "scan.qh "})
      EXPECT_FALSE(file_exists(prog.file(side))) << side;
  }
}

TEST(SideFileCases, ASideFileCutShortIsDeletedAndTheRasterKept) {
  struct Case {
    const char* format;
    const char* side_file;
  };
  const Case cases[] = {{"1", "scan.qmd"}, {"2", "scan.qmx"}, {"4", "scan.qh"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side_file);
    SteeredProgram prog;
    configure_output_format(prog, c.format);
    write_text(prog.file("scan.vid"), "x");
    RunOptions small;
    small.file_size_limit = 30;  // the 6-byte raster fits; none of the side files does
    RunResult r = prog.run_steered("create", {"scan.vid"}, small);
    EXPECT_EQ(r.exit_status, 5);
    const std::string side = std::string("./") + c.side_file;
    EXPECT_NE(r.err.find(side + ": File too large\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\r\n\aError writing file " + side + "\r\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Conversion complete"), std::string::npos) << r.out;
    EXPECT_FALSE(file_exists(prog.file(c.side_file)));
    EXPECT_EQ(read_file(prog.file("scan.qmv")), kSteeredRaster);
  }
}
