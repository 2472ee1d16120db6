/*
 * Hands a converted image to the writer that the output format selects, and returns that writer's
 * status.
 */
#include "shell/side_file_step.h"

#include "shell/trailer.h"

#if __has_include("qmv/side_files.h")
#include "qmv/side_files.h"
// Defined only when the writers' header is found; a build without it still links, and
// write_side_file then succeeds without writing.
#define QMV_HAVE_SIDE_FILES 1
#endif

namespace shell {

Status write_side_file(std::int16_t output_format, std::string& output_path, const qmv::ImageRecord& image) {
#ifdef QMV_HAVE_SIDE_FILES
  switch (output_format) {
    case OUTPUT_FORMAT_QMD: return qmv::write_qmd_file(output_path, image);
    case OUTPUT_FORMAT_QMX: return qmv::write_qmx_file(output_path, image);
    case OUTPUT_FORMAT_QMV2: return qmv::append_qmv2_trailer(output_path, image);
    case OUTPUT_FORMAT_QH: return qmv::write_qh_file(output_path, image);
    default: return ERR_NONE;
  }
#else
  (void)output_format;
  (void)output_path;
  (void)image;
  return ERR_NONE;
#endif
}

}  // namespace shell
