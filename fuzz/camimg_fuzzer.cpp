// Fuzz target: the CAD/camera reader on any file; what it writes must be a well-formed QMV raster.
#include "fuzz_core.h"
#include "readers/camimg/camera_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ConverterTarget target{.converter = readers::camimg::convert_camera_image_file, .input_name = "sheet.img"};
  return fuzz::run_converter(target, data, size);
}
