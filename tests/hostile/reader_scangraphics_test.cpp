// Corrupt scangraphics files through their reader.
#include "readers/scangraphics/scangraphics_reader.h"
#include "reader_suite.h"

namespace {

hostile::VariantPlan plan() {
  hostile::VariantPlan plan;
  plan.dense_bytes = 48;
  return plan;
}

// The macro pastes plan() into the test body, so it runs again for each fixture and returns a
// fresh plan.
HOSTILE_READER_SUITE(HostileScanGraphics, hostile::scangraphics_fixtures, readers::scangraphics::convert_scangraphics_file, "sheet.rle", plan());

}  // namespace
