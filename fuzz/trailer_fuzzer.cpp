// Fuzz target: any program file, through the reading of its trailer (ConfigRecord and message
// block). Files whose trailer is damaged end the run on purpose and are passed over.
#include "fuzz_core.h"
#include "loader_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::clear_work_dir();
  const std::string path = fuzz::put_file("program", data, size);
  fuzz::InTarget inside;
  if (hostile::trailer_would_exit(path)) return 0;
  const std::string fault = hostile::load_trailer(path);
  if (!fault.empty()) fuzz::fail("loading the program trailer", fault);
  return 0;
}
