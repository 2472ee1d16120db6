// Fuzz target: the Optigraphics reader on any file; what it writes must be a well-formed QMV raster.
#include "fuzz_core.h"
#include "readers/optigraphics/optigraphics_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ConverterTarget target{.converter = readers::optigraphics::convert_optigraphics_file, .input_name = "sheet.rl"};
  return fuzz::run_converter(target, data, size);
}
