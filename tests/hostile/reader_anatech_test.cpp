// Corrupt anatech files through their reader.
#include "readers/anatech/anatech_reader.h"
#include "reader_suite.h"

namespace {

hostile::VariantPlan plan() {
  hostile::VariantPlan plan;
  plan.dense_bytes = 64;
  return plan;
}

HOSTILE_READER_SUITE(HostileAnatech, hostile::anatech_fixtures, readers::anatech::convert_anatech_file, "sheet.ana", plan());

}  // namespace
