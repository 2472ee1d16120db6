// Corrupt tiff files through their reader.
#include "readers/tiff/tiff_convert.h"
#include "reader_suite.h"

namespace {

hostile::VariantPlan plan() {
  hostile::VariantPlan plan;
  plan.dense_bytes = 16;
  return plan;
}

HOSTILE_READER_SUITE(HostileTiff, hostile::tiff_fixtures, readers::tiff::convert_tiff_file, "sheet.tif", plan());

}  // namespace
