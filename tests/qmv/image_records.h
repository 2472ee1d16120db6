// ImageRecords for the qmv tests.
#pragma once

#include "qmv/image_record.h"

namespace qmv_test {

// The settings every configuration starts from: skip factor -1, image mode 5, colour 7,
// scale 1 and no density (-1).
inline qmv::ImageRecord default_record() {
  qmv::ImageRecord r;
  r.magic = qmv::IMAGE_RECORD_MAGIC;
  r.skip_factor = -1;
  r.image_mode = 5;
  r.color = 7;
  r.scale = 1.0;
  r.density = -1.0;
  return r;
}

}  // namespace qmv_test
