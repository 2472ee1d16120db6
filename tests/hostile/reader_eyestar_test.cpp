// Corrupt eyestar files through their reader.
#include "readers/eyestar/eyestar.h"
#include "reader_suite.h"

namespace {

hostile::VariantPlan plan() {
  hostile::VariantPlan plan;
  plan.dense_bytes = 64;
  return plan;
}

HOSTILE_READER_SUITE(HostileEyestar, hostile::eyestar_fixtures, readers::eyestar::convert_eyestar_file, "sheet.eye", plan());

}  // namespace
