// vidqmv -V divides the image size by the density in force when the header gives none: no
// density from a switch or from the program file may end that run in the floating-point abort.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "encoders.h"
#include "program_copy.h"
#include "reader_test.h"
#include "stored_config.h"

using namespace reader_test;
using testing_support::file_exists;
using testing_support::ProgramCopy;
using testing_support::RunResult;

namespace {

// A configured copy (density 300) with scan.rle, a banded file whose header gives no
// resolution, so the density in force is the one the statistics use.
class VidqmvDensity : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(prog_.configure().exit_status, 2);
    testing_support::write_file(prog_.file("scan.rle"), encode_vidar(make_raster("edges", 64, 5), {.resolution = 0}));
  }

  // Converts scan.rle with -V and `args`: the run ends normally and writes its output.
  RunResult convert(std::vector<std::string> args) {
    std::remove(prog_.file("scan.qmv").c_str());
    args.insert(args.begin(), "-V");
    args.push_back("scan");
    RunResult r = prog_.run(args);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("Floating Point Error"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\rConversion complete\r\n"), std::string::npos) << r.out;
    EXPECT_TRUE(file_exists(prog_.file("scan.qmv")));
    return r;
  }

  const ProgramCopy prog_{"programs/vidqmv"};
};

}  // namespace

TEST_F(VidqmvDensity, ASwitchDensityThatWouldOverflowIsRefused) {
  struct Case {
    const char* value;
    const char* statistics;  // the resolution and size lines printed
  };
  const Case cases[] = {
      {"1e-320", "Image Resolution: 300 pixels per inch.\r\nImage size: 0.0166667 x 0.213333 inches.\r\n"},
      {"4.9e-324", "Image Resolution: 300 pixels per inch.\r\n"},
      {"2.2250738585072014e-308", "Image Resolution: 300 pixels per inch.\r\n"},
      {"1e-300", "Image Resolution: 300 pixels per inch.\r\n"},
      {"1e-290", "Image Resolution: 1e-290 pixels per inch.\r\nImage size: 5e+290 x 6.4e+291 inches.\r\n"},
      {"1e308", "Image Resolution: 1e+308 pixels per inch.\r\nImage size: 5e-308 x 6.4e-307 inches.\r\n"},
      {"0.5", "Image Resolution: 0.5 pixels per inch.\r\nImage size: 10 x 128 inches.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    RunResult r = convert({std::string("-D") + c.value});
    EXPECT_NE(r.out.find(c.statistics), std::string::npos) << r.out;
    const bool refused = std::string(c.statistics).find("300 pixels") != std::string::npos;
    EXPECT_EQ(r.err.find("Invalid density given on command line") != std::string::npos, refused) << r.err;
  }
}

TEST_F(VidqmvDensity, AStoredDensityThatCannotDivideGivesNoInchSize) {
  using limits = std::numeric_limits<double>;
  const double stored[] = {limits::denorm_min(), limits::min(), 1e-300, 0.0, -1.0, limits::infinity(),
                           limits::quiet_NaN(), limits::signaling_NaN()};
  for (double density : stored) {
    SCOPED_TRACE(density);
    shell::ConfigRecord config = testing_support::stored_config(prog_.path());
    config.density = density;
    testing_support::store_config(prog_.path(), config);
    RunResult r = convert({});
    EXPECT_NE(r.out.find("Image Resolution: "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("inches."), std::string::npos) << r.out;
  }
}
