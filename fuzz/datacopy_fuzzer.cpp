// Fuzz target: the Datacopy reader on any file; what it writes must be a well-formed QMV raster.
#include "fuzz_core.h"
#include "readers/datacopy/datacopy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ConverterTarget target{.converter = readers::datacopy::convert_datacopy_file, .input_name = "sheet.img"};
  return fuzz::run_converter(target, data, size);
}
