// Fuzz target: any file as a QMV file through the readers that take one whole: the two-slot
// reader word by word, the QMV 2 trailer finder, and reading the ImageRecord back.
#include "fuzz_core.h"
#include "loader_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  const std::string path = fuzz::put_file("sheet.qmv", data, size);
  fuzz::InTarget inside;
  const std::string fault = hostile::read_qmv_file_every_way(path);
  if (!fault.empty()) fuzz::fail("reading a QMV file", fault);
  return 0;
}
