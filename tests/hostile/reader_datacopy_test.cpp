// Corrupt datacopy files through their reader.
#include "readers/datacopy/datacopy.h"
#include "reader_suite.h"

namespace {

hostile::VariantPlan plan() {
  hostile::VariantPlan plan;
  plan.dense_bytes = 48;
  return plan;
}

HOSTILE_READER_SUITE(HostileDatacopy, hostile::datacopy_fixtures, readers::datacopy::convert_datacopy_file, "sheet.img", plan());

}  // namespace
