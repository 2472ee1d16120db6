// Corrupt gtx files through their reader.
#include "readers/gtx/gtx_reader.h"
#include "reader_suite.h"

namespace {

hostile::VariantPlan plan() {
  hostile::VariantPlan plan;
  plan.dense_bytes = 72;
  return plan;
}

HOSTILE_READER_SUITE(HostileGtx, hostile::gtx_fixtures, readers::gtx::convert_gtx_file, "sheet.gtx", plan());

}  // namespace
