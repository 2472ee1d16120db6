// Corrupt QMV files and side files through the upgrade of qmvup: the file is upgraded or left
// exactly as it was, never half-changed, and its .rub file goes only with an upgrade.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "fixtures.h"
#include "format_fixtures.h"
#include "harness.h"
#include "qmv/upgrade.h"
#include "reader_suite.h"

namespace {

using hostile::Bytes;

Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Three groups of four numbers, mixing fractions, signs and exponents so that damage can hit each
// part of the number syntax.
const char kRub[] = "1.5 2.5 3.5 4.5\n-1 -2 -3 -4\n1e3 2e-3 0 7\n";

// Both side files are sound here, and the .qmd record is built from the same 12 and 60 as the
// rasters the side-file tests convert.
hostile::ConverterJob upgrade_job(const std::string& suite) {
  hostile::ConverterJob job(suite, qmv::convert_qmv1_to_qmv2_file, "sheet.qmv");
  job.kind = hostile::OutputKind::upgrade;
  job.companions = {{"sheet.rub", text_bytes(kRub)}, {"sheet.qmd", hostile::qmd_file(hostile::sample_image_record(12, 60))}};
  return job;
}

class HostileUpgrade : public testing::TestWithParam<hostile::FormatFixture> {};

// Only the QMV file is varied in this test; its companions stay as upgrade_job gives them.
TEST_P(HostileUpgrade, CorruptQmvFile) {
  hostile::VariantPlan plan;
  plan.dense_bytes = 16;
  plan.sampled_bytes = 48;
  EXPECT_EQ(hostile::run_converter_variants(upgrade_job("qmvup-" + GetParam().name), GetParam().bytes, plan), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileUpgrade, testing::ValuesIn(hostile::qmv_input_fixtures()),
                         hostile::fixture_name);

// `converts`: whether the side file as given must upgrade the input.
std::string side_file_variants(const std::string& suite, const std::string& side_name, const Bytes& side,
                               hostile::VariantPlan plan, bool converts = true) {
  // The roles are swapped here: the harness varies the side file, while the QMV input is the same
  // sound raster each time. The job supplies the converter and the kind of check.
  const hostile::ConverterJob job = upgrade_job(suite);
  const Bytes input = hostile::qmv_raster(12, 60);
  return hostile::run_file_variants(suite, side_name, side, [&](const std::string& path, bool is_fixture) {
    // The input must share the side file's directory and stem to be its partner: for
    // ".../sheet.rub" this gives ".../sheet.qmv".
    const std::string qmv_path = std::filesystem::path(path).replace_extension(".qmv").string();
    // The upgrade changes its input in place, so the raster is written again for each variant;
    // otherwise a later variant would start from an already upgraded file.
    hostile::write_bytes(qmv_path, input);
    // Success is demanded only of the undamaged side file, and only if the caller expects it to
    // convert. A damaged variant may be upgraded or refused, as long as the check of the result
    // holds.
    return hostile::convert_and_check(job, qmv_path, is_fixture && converts);
  }, plan);
}

TEST(HostileUpgradeSideFiles, CorruptRubFile) {
  hostile::VariantPlan plan;
  // sizeof counts the terminating zero, giving 42 for 41 characters of text, so the dense range
  // reaches to the end of the file.
  plan.dense_bytes = sizeof kRub;
  // These characters can split or join numbers, change a sign or turn digits into an exponent.
  plan.extra_values = {' ', '\n', '-', '.', 'e', '9'};
  EXPECT_EQ(side_file_variants("qmvup-rub", "sheet.rub", text_bytes(kRub), plan), "");
}

TEST(HostileUpgradeSideFiles, RubFilesOfEverySize) {
  // 49 to 52 groups around the table's 50: more are refused, and the file stays as it was.
  for (int groups : {49, 50, 51, 52}) {
    std::string rub;
    for (int g = 0; g < groups; ++g) rub += "1 2 3 4\n";
    hostile::VariantPlan none;
    none.all_prefixes_below = none.sampled_prefixes = none.dense_bytes = none.sampled_bytes = none.sampled_bits = 0;
    // The last argument is true for 49 and 50 groups and false for 51 and 52, where the unaltered
    // file is not required to convert.
    EXPECT_EQ(side_file_variants("qmvup-rub-" + std::to_string(groups), "sheet.rub", text_bytes(rub), none, groups <= 50), "");
  }
}

TEST(HostileUpgradeSideFiles, CorruptQmdFile) {
  hostile::VariantPlan plan;
  plan.dense_bytes = 64;
  plan.extra_values = {'(', ')', ' ', '-', '9'};
  EXPECT_EQ(side_file_variants("qmvup-qmd", "sheet.qmd", hostile::qmd_file(hostile::sample_image_record(12, 60)), plan),
            "");
}

// Awkward reals in the settings the driver hands over, written into the appended ImageRecord.
TEST(HostileUpgradeSideFiles, SettingsReals) {
  const double awkward[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::signaling_NaN(),
                            std::numeric_limits<double>::infinity(), 0.0, -1.0, 1e308};
  double qmv::ImageRecord::*const fields[] = {&qmv::ImageRecord::x_position, &qmv::ImageRecord::y_position,
                                              &qmv::ImageRecord::scale, &qmv::ImageRecord::density,
                                              &qmv::ImageRecord::reserved_real};
  // Nothing in the QMV file is varied, so a failure points to the field and value named in the
  // message.
  hostile::VariantPlan none;
  none.all_prefixes_below = none.sampled_prefixes = none.dense_bytes = none.sampled_bytes = none.sampled_bits = 0;
  for (std::size_t f = 0; f < std::size(fields); ++f) {
    for (double value : awkward) {
      hostile::ConverterJob job = upgrade_job("qmvup-settings");
      // Without the .rub and .qmd companions, no side file supplies values alongside the settings
      // under test.
      job.companions.clear();
      job.settings.*fields[f] = value;
      EXPECT_EQ(hostile::run_converter_variants(job, hostile::qmv_raster(12, 60), none), "")
          << "real field " << f << " = " << value;
    }
  }
}

}  // namespace
