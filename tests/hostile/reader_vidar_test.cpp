// Corrupt vidar files through their reader.
#include "readers/vidar/vidar_reader.h"
#include "reader_suite.h"

namespace {

hostile::VariantPlan plan() {
  hostile::VariantPlan plan;
  plan.dense_bytes = 64;
  return plan;
}

HOSTILE_READER_SUITE(HostileVidar, hostile::vidar_fixtures, readers::vidar::convert_vidar_file, "sheet.rle", plan());

}  // namespace
