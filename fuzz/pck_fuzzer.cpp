// Fuzz target: the PCK reader on any file; what it writes must be a well-formed QMV raster.
#include "fuzz_core.h"
#include "readers/pck/pck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ConverterTarget target{.converter = readers::pck::convert_pck_file, .input_name = "sheet.pck"};
  return fuzz::run_converter(target, data, size);
}
