// Corrupt tiff files through their reader.
#include "readers/tiff/tiff_convert.h"
#include "reader_suite.h"
#include "tiff_oracle.h"

namespace {

hostile::VariantPlan plan() {
  hostile::VariantPlan plan;
  plan.dense_bytes = 16;
  return plan;
}

// The harness, and libtiff's pixels wherever libtiff reads a variant without complaint.
class HostileTiff : public testing::TestWithParam<hostile::FormatFixture> {};

TEST_P(HostileTiff, CorruptVariants) {
  hostile::ConverterJob job("HostileTiff-" + GetParam().name, readers::tiff::convert_tiff_file, "sheet.tif");
  job.check_output = hostile::compare_with_libtiff;
  EXPECT_EQ(hostile::run_converter_variants(job, GetParam().bytes, plan()), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileTiff, testing::ValuesIn(hostile::tiff_fixtures()), hostile::fixture_name);

}  // namespace
