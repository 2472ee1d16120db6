#include "driver/side_file_step.h"

#include "qmv/qmv2_trailer.h"
#include "qmv/side_files.h"
#include "shell/trailer.h"

namespace driver {

using namespace shell;  // the layer below

Status write_side_file(std::int16_t output_format, std::string& output_path, const qmv::ImageRecord& image) {
  switch (output_format) {
    case OUTPUT_FORMAT_QMD: return qmv::write_qmd_file(output_path, image);
    case OUTPUT_FORMAT_QMX: return qmv::write_qmx_file(output_path, image);
    case OUTPUT_FORMAT_QMV2: return qmv::append_qmv2_trailer(output_path, image);
    case OUTPUT_FORMAT_QH: return qmv::write_qh_file(output_path, image);
    default: return ERR_NONE;  // no side file: the raster alone is the result
  }
}

}  // namespace driver
