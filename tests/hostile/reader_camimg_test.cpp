// Corrupt camimg files through their reader.
#include "readers/camimg/camera_image.h"
#include "reader_suite.h"

namespace {

hostile::VariantPlan plan() {
  hostile::VariantPlan plan;
  plan.dense_bytes = 38;
  return plan;
}

HOSTILE_READER_SUITE(HostileCameraImage, hostile::camera_fixtures, readers::camimg::convert_camera_image_file, "sheet.img", plan());

}  // namespace
