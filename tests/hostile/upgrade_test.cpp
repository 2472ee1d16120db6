// Corrupt side files beside a sound QMV file through the upgrade of qmvup: the file is
// upgraded or left exactly as it was, never half-changed, and its .rub file goes only with an
// upgrade. (Corrupt QMV files themselves are in qmv_readers_test.cpp.)
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.h"
#include "harness.h"
#include "qmv_reader_jobs.h"

namespace {

using hostile::Bytes;

// `converts`: whether the side file as given must upgrade the input.
std::string side_file_variants(const std::string& suite, const std::string& side_name, const Bytes& side,
                               hostile::VariantPlan plan, bool converts = true) {
  const hostile::ConverterJob job = hostile::upgrade_job(suite);
  const Bytes input = hostile::qmv_raster(12, 60);
  return hostile::run_file_variants(suite, side_name, side, [&](const std::string& path, bool is_fixture) {
    const std::string qmv_path = std::filesystem::path(path).replace_extension(".qmv").string();
    hostile::write_bytes(qmv_path, input);
    return hostile::convert_and_check(job, qmv_path, is_fixture && converts);
  }, plan);
}

TEST(HostileUpgradeSideFiles, CorruptSideFiles) {
  struct Case {
    std::string suite;
    std::string side_name;
    Bytes side;
    hostile::VariantPlan plan;
  };
  const Bytes rub = hostile::upgrade_rub_text();
  hostile::VariantPlan rub_plan;
  rub_plan.dense_bytes = rub.size() + 1;
  rub_plan.extra_values = {' ', '\n', '-', '.', 'e', '9'};
  hostile::VariantPlan qmd_plan;
  qmd_plan.dense_bytes = 64;
  qmd_plan.extra_values = {'(', ')', ' ', '-', '9'};
  const Case cases[] = {
      {"qmvup-rub", "sheet.rub", rub, rub_plan},
      {"qmvup-qmd", "sheet.qmd", hostile::qmd_file(hostile::sample_image_record(12, 60)), qmd_plan},
  };
  for (const Case& c : cases) EXPECT_EQ(side_file_variants(c.suite, c.side_name, c.side, c.plan), "") << c.side_name;
}

TEST(HostileUpgradeSideFiles, RubFilesOfEverySize) {
  // 49 to 52 groups around the table's 50: more are refused, and the file stays as it was.
  for (int groups : {49, 50, 51, 52}) {
    std::string rub;
    for (int g = 0; g < groups; ++g) rub += "1 2 3 4\n";
    hostile::VariantPlan none;
    none.all_prefixes_below = none.sampled_prefixes = none.dense_bytes = none.sampled_bytes = none.sampled_bits = 0;
    EXPECT_EQ(side_file_variants("qmvup-rub-" + std::to_string(groups), "sheet.rub", Bytes(rub.begin(), rub.end()),
                                 none, groups <= 50),
              "");
  }
}

}  // namespace
