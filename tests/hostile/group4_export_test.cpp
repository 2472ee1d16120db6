// Corrupt side files and stored records beside sound QMV inputs through the Group 4 export:
// the export refuses what it cannot use with a status, and what it writes, libtiff decodes.
// (Corrupt QMV inputs themselves are in qmv_readers_test.cpp.)
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "fixtures.h"
#include "g4export/export_state.h"
#include "harness.h"
#include "qmv_reader_jobs.h"

namespace {

using hostile::Bytes;

Bytes moo_header() {
  Bytes moo(2100, ' ');
  const std::string text = "srcdocid: NONE\r\ndstdocid: NONE\r\ntxtfilid: NONE\r\nrtype: 1\r\n";
  std::copy(text.begin(), text.end(), moo.begin());
  return moo;
}

TEST(HostileGroup4ExportSideFiles, CorruptSideFiles) {
  struct Case {
    std::string suite;
    hostile::SideFile side;
  };
  hostile::VariantPlan moo_plan;
  moo_plan.all_prefixes_below = 4;
  moo_plan.sampled_prefixes = 12;
  moo_plan.dense_bytes = 8;
  moo_plan.sampled_bytes = 12;
  moo_plan.sampled_bits = 8;
  const Case cases[] = {
      {"qmvg4-moo", {"sheet.moo", moo_header(), moo_plan}},
      {"qmvg4-qmd", hostile::qmd_side_file()},
  };
  for (const Case& c : cases) {
    // Both through the CALS export, which reads the .moo as well as the .qmd.
    EXPECT_EQ(hostile::side_file_variants(hostile::group4_export_job(c.suite, g4export::GROUP4_FORMAT_CALS), c.side),
              "")
        << c.side.name;
  }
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
        hostile::ConverterJob job = hostile::group4_export_job("qmvg4-reals", format);
        EXPECT_EQ(hostile::run_file_variants(job.name, job.input_name, changed,
                      [&](const std::string& path, bool) { return hostile::convert_and_check(job, path, false); },
                      none),
                  "")
            << label << (format == g4export::GROUP4_FORMAT_CALS ? " (CALS)" : " (Morvane)");
      }
    }
  }
}

}  // namespace
