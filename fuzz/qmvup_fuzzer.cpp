// Fuzz target: the upgrade of qmvup on any QMV file (with a .rub and a .qmd beside it): the
// file must come out upgraded, or exactly as it was.
#include "fixtures.h"
#include "fuzz_core.h"
#include "qmv/upgrade.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string rub = "1 2 3 4\n5 6 7 8\n";
  static const fuzz::ConverterTarget target{
      .converter = qmv::convert_qmv1_to_qmv2_file,
      .kind = hostile::OutputKind::upgrade,
      .input_name = "sheet.qmv",
      .companions = {{"sheet.rub", fuzz::Bytes(rub.begin(), rub.end())},
                     {"sheet.qmd", hostile::qmd_file(hostile::sample_image_record(4, 40))}}};
  return fuzz::run_converter(target, data, size);
}
