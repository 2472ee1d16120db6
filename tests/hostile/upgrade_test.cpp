// Corrupt side files beside a sound QMV file through the upgrade of qmvup: the file is
// upgraded or left exactly as it was, never half-changed, and its .rub file goes only with an
// upgrade. (Corrupt QMV files themselves are in qmv_readers_test.cpp.)
#include <gtest/gtest.h>


#include "fixtures.h"
#include "harness.h"
#include "qmv_reader_jobs.h"

namespace {

using hostile::Bytes;

TEST(HostileUpgradeSideFiles, CorruptSideFiles) {
  struct Case {
    std::string suite;
    hostile::SideFile side;
  };
  const Bytes rub = hostile::upgrade_rub_text();
  hostile::VariantPlan rub_plan;
  rub_plan.dense_bytes = rub.size() + 1;
  rub_plan.extra_values = {' ', '\n', '-', '.', 'e', '9'};
  const Case cases[] = {
      {"qmvup-rub", {"sheet.rub", rub, rub_plan}},
      {"qmvup-qmd", hostile::qmd_side_file()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hostile::side_file_variants(hostile::upgrade_job(c.suite), c.side), "") << c.side.name;
}

TEST(HostileUpgradeSideFiles, RubFilesOfEverySize) {
  // 49 to 52 groups around the table's 50: more are refused, and the file stays as it was.
  for (int groups : {49, 50, 51, 52}) {
    std::string rub;
    for (int g = 0; g < groups; ++g) rub += "1 2 3 4\n";
    hostile::VariantPlan none;
    none.all_prefixes_below = none.sampled_prefixes = none.dense_bytes = none.sampled_bytes = none.sampled_bits = 0;
    EXPECT_EQ(hostile::side_file_variants(hostile::upgrade_job("qmvup-rub-" + std::to_string(groups)),
                                          {"sheet.rub", Bytes(rub.begin(), rub.end()), none}, groups <= 50),
              "");
  }
}

}  // namespace
