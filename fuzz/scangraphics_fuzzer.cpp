// Fuzz target: the ScanGraphics reader on any file; what it writes must be a well-formed QMV raster.
#include "fuzz_core.h"
#include "readers/scangraphics/scangraphics_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ConverterTarget target{.converter = readers::scangraphics::convert_scangraphics_file, .input_name = "sheet.rle"};
  return fuzz::run_converter(target, data, size);
}
