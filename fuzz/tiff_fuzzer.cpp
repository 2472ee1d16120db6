// Fuzz target: the TIFF reader on any file; what it writes must be a well-formed QMV raster.
#include "fuzz_core.h"
#include "readers/tiff/tiff_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ConverterTarget target{.converter = readers::tiff::convert_tiff_file, .input_name = "sheet.tif"};
  return fuzz::run_converter(target, data, size);
}
