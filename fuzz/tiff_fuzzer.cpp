// Fuzz target: the TIFF reader on any file; what it writes must be a well-formed QMV raster,
// holding libtiff's pixels wherever libtiff reads the file without complaint.
#include "fuzz_core.h"
#include "readers/tiff/tiff_convert.h"
#include "tiff_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ConverterTarget target{.converter = readers::tiff::convert_tiff_file,
                                            .input_name = "sheet.tif",
                                            .check_output = hostile::compare_with_libtiff};
  return fuzz::run_converter(target, data, size);
}
