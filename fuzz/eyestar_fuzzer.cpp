// Fuzz target: the Eyestar reader on any file; what it writes must be a well-formed QMV raster.
#include "fuzz_core.h"
#include "readers/eyestar/eyestar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ConverterTarget target{.converter = readers::eyestar::convert_eyestar_file, .input_name = "sheet.eye"};
  return fuzz::run_converter(target, data, size);
}
