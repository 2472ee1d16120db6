// Fuzz target: the GTX reader on any file; what it writes must be a well-formed QMV raster.
#include "fuzz_core.h"
#include "readers/gtx/gtx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ConverterTarget target{.converter = readers::gtx::convert_gtx_file, .input_name = "sheet.gtx"};
  return fuzz::run_converter(target, data, size);
}
