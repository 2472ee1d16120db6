// Corrupt QMV inputs and side files through the Group 4 export, in both output kinds: the
// export refuses what it cannot code with a status, and what it writes, libtiff decodes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

#include "fixtures.h"
#include "format_fixtures.h"
#include "g4export/export_state.h"
#include "g4export/group4_converter.h"
#include "group4_check.h"
#include "harness.h"
#include "reader_suite.h"
#include "shell/catalog.h"

namespace {

using hostile::Bytes;

hostile::ConverterJob export_job(const std::string& suite, std::int16_t format) {
  hostile::ConverterJob job(suite, g4export::group4_converter(format), "sheet.qmv");
  job.kind = hostile::OutputKind::group4;
  job.output_extension = format == g4export::GROUP4_FORMAT_CALS ? ".gp4" : ".mg4";
  job.check_output = hostile::check_group4_output;
  job.prepare = [] { shell::init_catalog(shell::CatalogEdition::group4); };
  return job;
}

hostile::VariantPlan qmv_plan() {
  hostile::VariantPlan plan;
  plan.dense_bytes = 24;
  plan.sampled_bytes = 48;
  return plan;
}

class HostileGroup4Export : public testing::TestWithParam<hostile::FormatFixture> {};

TEST_P(HostileGroup4Export, MorvaneFromCorruptQmv) {
  hostile::ConverterJob job = export_job("qmvg4-morvane-" + GetParam().name, g4export::GROUP4_FORMAT_MORVANE);
  EXPECT_EQ(hostile::run_converter_variants(job, GetParam().bytes, qmv_plan()), "");
}

TEST_P(HostileGroup4Export, CalsFromCorruptQmv) {
  hostile::ConverterJob job = export_job("qmvg4-cals-" + GetParam().name, g4export::GROUP4_FORMAT_CALS);
  EXPECT_EQ(hostile::run_converter_variants(job, GetParam().bytes, qmv_plan()), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileGroup4Export, testing::ValuesIn(hostile::qmv_input_fixtures()),
                         hostile::fixture_name);

// A side file varied beside a sound QMV input.
std::string side_file_variants(const std::string& suite, std::int16_t format, const std::string& side_name,
                               const Bytes& side, const Bytes& input, hostile::VariantPlan plan) {
  const hostile::ConverterJob job = export_job(suite, format);
  return hostile::run_file_variants(suite, side_name, side, [&](const std::string& path, bool is_fixture) {
    const std::string qmv_path = std::filesystem::path(path).replace_extension(".qmv").string();
    hostile::write_bytes(qmv_path, input);
    return hostile::convert_and_check(job, qmv_path, is_fixture);
  }, plan);
}

TEST(HostileGroup4ExportSideFiles, CorruptMooHeader) {
  Bytes moo(2100, ' ');
  const std::string text = "srcdocid: NONE\r\ndstdocid: NONE\r\ntxtfilid: NONE\r\nrtype: 1\r\n";
  std::copy(text.begin(), text.end(), moo.begin());
  hostile::VariantPlan plan;
  plan.all_prefixes_below = 4;
  plan.sampled_prefixes = 12;
  plan.dense_bytes = 8;
  plan.sampled_bytes = 12;
  plan.sampled_bits = 8;
  EXPECT_EQ(side_file_variants("qmvg4-moo", g4export::GROUP4_FORMAT_CALS, "sheet.moo", moo,
                               hostile::qmv_raster(12, 60), plan),
            "");
}

TEST(HostileGroup4ExportSideFiles, CorruptQmdFile) {
  hostile::VariantPlan plan;
  plan.dense_bytes = 64;
  plan.extra_values = {'(', ')', ' ', '-', '9'};
  const Bytes qmd = hostile::qmd_file(hostile::sample_image_record(12, 60));
  EXPECT_EQ(side_file_variants("qmvg4-qmd", g4export::GROUP4_FORMAT_CALS, "sheet.qmd", qmd,
                               hostile::qmv_raster(12, 60), plan),
            "");
}

// A QMV 2 input whose stored ImageRecord holds every awkward double in each real field: the
// export must take the record as it comes (the programs run with floating-point traps on).
TEST(HostileGroup4ExportSideFiles, StoredRecordReals) {
  const qmv::ImageRecord image = hostile::sample_image_record(12, 60);
  const Bytes file = hostile::qmv2_file(12, 60, image);
  const std::size_t record_at = hostile::qmv_raster(12, 60).size();
  const double awkward[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::signaling_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), 0.0, -0.0, -1.0, 1e308, -1e308,
                            std::numeric_limits<double>::denorm_min(), 1e-300};
  hostile::VariantPlan none;
  none.all_prefixes_below = none.sampled_prefixes = none.dense_bytes = none.sampled_bytes = none.sampled_bits = 0;
  for (std::int16_t format : {g4export::GROUP4_FORMAT_MORVANE, g4export::GROUP4_FORMAT_CALS}) {
    for (std::size_t field = 0; field < 5; ++field) {  // x and y position, scale, density, reserved
      for (double value : awkward) {
        Bytes changed = file;
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int k = 0; k < 8; ++k) changed[record_at + 8 + 8 * field + k] = static_cast<std::uint8_t>(bits >> (8 * k));
        const std::string label = "field " + std::to_string(field) + " = " + std::to_string(value);
        hostile::ConverterJob job = export_job("qmvg4-reals", format);
        EXPECT_EQ(hostile::run_file_variants(job.name, job.input_name, changed,
                      [&](const std::string& path, bool) { return hostile::convert_and_check(job, path, false); },
                      none),
                  "")
            << label << (format == g4export::GROUP4_FORMAT_CALS ? " (CALS)" : " (Morvane)");
      }
    }
  }
}

// The same awkward reals as settings handed over by the driver, for a QMV 1 input without a
// .QMD file (whose settings are then the ones used).
TEST(HostileGroup4ExportSideFiles, SettingsReals) {
  const double awkward[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::signaling_NaN(),
                            std::numeric_limits<double>::infinity(), 0.0, -1.0, 1e308};
  double qmv::ImageRecord::*const fields[] = {&qmv::ImageRecord::x_position, &qmv::ImageRecord::y_position,
                                              &qmv::ImageRecord::scale, &qmv::ImageRecord::density,
                                              &qmv::ImageRecord::reserved_real};
  hostile::VariantPlan none;
  none.all_prefixes_below = none.sampled_prefixes = none.dense_bytes = none.sampled_bytes = none.sampled_bits = 0;
  for (std::int16_t format : {g4export::GROUP4_FORMAT_MORVANE, g4export::GROUP4_FORMAT_CALS}) {
    for (std::size_t f = 0; f < std::size(fields); ++f) {
      for (double value : awkward) {
        hostile::ConverterJob job = export_job("qmvg4-settings", format);
        job.settings.*fields[f] = value;
        EXPECT_EQ(hostile::run_converter_variants(job, hostile::qmv_raster(12, 60), none), "")
            << "real field " << f << " = " << value << (format == g4export::GROUP4_FORMAT_CALS ? " (CALS)" : "");
      }
    }
  }
}

}  // namespace
