// Corrupt QMV files, and awkward settings handed over by the driver, through every program
// that reads QMV files: the Group 4 export refuses what it cannot code with a status and what
// it writes, libtiff decodes; the upgrade leaves the file upgraded or exactly as it was.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "fixtures.h"
#include "format_fixtures.h"
#include "qmv_reader_jobs.h"

namespace {

struct ReaderInput {
  std::size_t reader;  // in hostile::qmv_readers()
  hostile::FormatFixture fixture;
};

void PrintTo(const ReaderInput& input, std::ostream* os) {
  *os << hostile::qmv_readers()[input.reader].name << " on " << input.fixture.name;
}

std::vector<ReaderInput> reader_inputs() {
  std::vector<ReaderInput> inputs;
  for (std::size_t r = 0; r < hostile::qmv_readers().size(); ++r) {
    for (const hostile::FormatFixture& f : hostile::qmv_input_fixtures()) inputs.push_back({r, f});
  }
  return inputs;
}

std::string reader_input_name(const testing::TestParamInfo<ReaderInput>& info) {
  return hostile::file_label(hostile::qmv_readers()[info.param.reader].name + "_" + info.param.fixture.name);
}

class HostileQmvReaders : public testing::TestWithParam<ReaderInput> {};

TEST_P(HostileQmvReaders, CorruptQmvFile) {
  const hostile::QmvReader& reader = hostile::qmv_readers()[GetParam().reader];
  const hostile::FormatFixture& fixture = GetParam().fixture;
  EXPECT_EQ(hostile::run_converter_variants(reader.job(reader.name + "-" + fixture.name), fixture.bytes,
                                            reader.qmv_plan),
            "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileQmvReaders, testing::ValuesIn(reader_inputs()), reader_input_name);

// Awkward reals in the settings the driver hands over, for a QMV 1 input: written into the
// appended ImageRecord, or used when no .QMD file gives others.
TEST(HostileQmvReaderSettings, SettingsReals) {
  const double awkward[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::signaling_NaN(),
                            std::numeric_limits<double>::infinity(), 0.0, -1.0, 1e308};
  double qmv::ImageRecord::*const fields[] = {&qmv::ImageRecord::x_position, &qmv::ImageRecord::y_position,
                                              &qmv::ImageRecord::scale, &qmv::ImageRecord::density,
                                              &qmv::ImageRecord::reserved_real};
  hostile::VariantPlan none;
  none.all_prefixes_below = none.sampled_prefixes = none.dense_bytes = none.sampled_bytes = none.sampled_bits = 0;
  for (const hostile::QmvReader& reader : hostile::qmv_readers()) {
    for (std::size_t f = 0; f < std::size(fields); ++f) {
      for (double value : awkward) {
        hostile::ConverterJob job = reader.job(reader.name + "-settings");
        job.companions.clear();
        job.settings.*fields[f] = value;
        EXPECT_EQ(hostile::run_converter_variants(job, hostile::qmv_raster(12, 60), none), "")
            << reader.name << ": real field " << f << " = " << value;
      }
    }
  }
}

}  // namespace
