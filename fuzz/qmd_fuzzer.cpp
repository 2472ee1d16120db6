// Fuzz target: any .QMD side file, through its parser, through reading the ImageRecord of a
// QMV file without a trailer, and beside a QMV 1 file through the upgrade.
#include "fixtures.h"
#include "fuzz_core.h"
#include "qmv/qmd_line.h"
#include "qmv/read_image_record.h"
#include "qmv/upgrade.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::Bytes input = hostile::qmv_raster(6, 40);
  fuzz::clear_work_dir();
  const std::string qmd = fuzz::put_file("sheet.qmd", data, size);
  const std::string qmv_path = fuzz::put_file("sheet.qmv", input.data(), input.size());
  {
    fuzz::InTarget inside;
    qmv::ImageRecord record = hostile::default_image_record();
    const int fields = qmv::read_qmd_file(qmd, record);
    if (fields < -1 || fields > qmv::QMD_FIELDS) fuzz::fail("read_qmd_file", "field count " + std::to_string(fields));
    qmv::ImageRecord back = hostile::default_image_record();
    qmv::read_image_record(qmv_path, back);
  }
  static const fuzz::ConverterTarget upgrade{.converter = qmv::convert_qmv1_to_qmv2_file,
                                             .kind = hostile::OutputKind::upgrade,
                                             .input_name = "sheet.qmv"};
  return fuzz::run_converter(upgrade, data, size, "sheet.qmd", input);
}
