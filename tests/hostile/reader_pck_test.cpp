// Corrupt pck files through their reader.
#include "readers/pck/pck.h"
#include "reader_suite.h"

namespace {

hostile::VariantPlan plan() {
  hostile::VariantPlan plan;
  plan.dense_bytes = 16;
  return plan;
}

HOSTILE_READER_SUITE(HostilePck, hostile::pck_fixtures, readers::pck::convert_pck_file, "sheet.pck", plan());

}  // namespace
