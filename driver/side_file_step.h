// The side file written after a successful conversion, chosen by the configured output format.
#pragma once

#include <string>

#include "qmv/image_record.h"
#include "shell/status.h"

namespace driver {

// 1 .QMD, 2 .QMX, 3 QMV 2 trailer, 4 .QH; any other format writes nothing and succeeds. The
// writers of separate files give `output_path` their extension, so after the call it names
// what a failure must delete.
[[nodiscard]] shell::Status write_side_file(std::int16_t output_format, std::string& output_path,
                                            const qmv::ImageRecord& image);

}  // namespace driver
