// Fuzz target: the Anatech reader on any file; what it writes must be a well-formed QMV raster.
#include "fuzz_core.h"
#include "readers/anatech/anatech_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ConverterTarget target{.converter = readers::anatech::convert_anatech_file, .input_name = "sheet.ana"};
  return fuzz::run_converter(target, data, size);
}
