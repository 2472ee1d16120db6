// Fuzz target: any ".rub" text file beside a sound QMV 1 file, through the upgrade.
#include "fixtures.h"
#include "fuzz_core.h"
#include "qmv/upgrade.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ConverterTarget target{.converter = qmv::convert_qmv1_to_qmv2_file,
                                            .kind = hostile::OutputKind::upgrade,
                                            .input_name = "sheet.qmv"};
  static const fuzz::Bytes input = hostile::qmv_raster(6, 40);
  return fuzz::run_converter(target, data, size, "sheet.rub", input);
}
