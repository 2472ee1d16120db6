// Reading back the image settings of a QMV file, for the Group 4 export.
#pragma once

#include <string>

#include "qmv/image_record.h"

namespace qmv {

// Replaces `record` (filled by the caller) with the settings stored for the QMV file `path`:
// the whole ImageRecord block of its QMV 2 trailer when one can be read whole (brought into
// host order by the trailer's mark); otherwise the QmdLine fields scanned from its .QMD side
// file, over the caller's values; otherwise the caller's values stay. Then `magic` is 0 and
// `version` 1. A .QMD name that is the input itself is never read. Nothing can fail: each
// source that cannot be read leaves the next one to fill the record.
void read_image_record(const std::string& path, ImageRecord& record);

}  // namespace qmv
