// Corrupt optigraphics files through their reader.
#include "readers/optigraphics/optigraphics_reader.h"
#include "reader_suite.h"

namespace {

// The plan overrides the dense range alone, so sampling of the remaining bytes keeps the defaults
// of VariantPlan.
hostile::VariantPlan plan() {
  hostile::VariantPlan plan;
  plan.dense_bytes = 64;
  return plan;
}

HOSTILE_READER_SUITE(HostileOptigraphics, hostile::optigraphics_fixtures, readers::optigraphics::convert_optigraphics_file, "sheet.rl", plan());

}  // namespace
