// The shared core of the fuzz targets. A target hands its input to one of these; each writes
// the bytes to a file in the process's temporary directory, calls the converter or loader and
// checks what it must leave (hostile::call_and_check). A fault ends the process with abort(),
// which libFuzzer reports as a crash and keeps as a reproducer.
//
// The exits the programs take on purpose (a damaged program trailer, a catalogue with too many
// messages) are kept out of the targets by testing for them first; any other exit() or
// _exit() from inside a call (the abort path, which the Group 4 export also takes when its
// coder fails) is intercepted by the link option --wrap and turned into a crash as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "conversion_check.h"

namespace fuzz {

using hostile::Bytes;

// The process's empty working directory (made on first use, removed at exit).
const std::string& work_dir();

// Writes `size` bytes to `name` in the working directory and returns its path.
std::string put_file(const std::string& name, const std::uint8_t* data, std::size_t size);

// Empties the working directory.
void clear_work_dir();

// Ends the process as a crash, after printing `what` and the fault.
[[noreturn]] void fail(const std::string& what, const std::string& fault);

// Marks the calls into the code under test: an exit from inside is a crash.
class InTarget {
 public:
  InTarget();
  ~InTarget();
  InTarget(const InTarget&) = delete;
  InTarget& operator=(const InTarget&) = delete;
};

struct ConverterTarget {
  driver::Converter converter = nullptr;
  hostile::OutputKind kind = hostile::OutputKind::qmv_raster;
  std::string input_name;           // the file the data go to
  std::string output_extension = ".qmv";
  std::vector<std::pair<std::string, Bytes>> companions;  // written beside it
  std::string (*check_output)(const std::string& input_path, const std::string& output_path) = nullptr;
  void (*prepare)() = nullptr;      // program-wide settings, before every call
};

// One run of a converter on `data` as its input file (or, with `side_name`, on a fixed input
// with `data` as the side file of that name). Always returns 0.
int run_converter(const ConverterTarget& target, const std::uint8_t* data, std::size_t size,
                  const std::string& side_name = "", const Bytes& fixed_input = {});

}  // namespace fuzz
