/*
 * Runs one fuzz input at a time through a converter in a shared temporary directory. run_converter
 * empties that directory, lays out the files, makes the checked call and reports any fault through
 * fail. The in_target flag is set only around the call, which lets the exit wrappers at the end
 * tell a converter that quits from the process ending normally.
 */
#include "fuzz_core.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "test_support.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

bool in_target = false;

}  // namespace

const std::string& work_dir() {
  static const testing_support::TempDir dir;
  return dir.path();
}

std::string put_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = work_dir() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

void clear_work_dir() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(work_dir(), ec)) fs::remove_all(entry.path(), ec);
}

void fail(const std::string& what, const std::string& fault) {
  std::fprintf(stderr, "\n==qmv-fuzz== %s: %s\n", what.c_str(), fault.c_str());
  std::fflush(stderr);
  std::abort();
}

InTarget::InTarget() { in_target = true; }
InTarget::~InTarget() { in_target = false; }

int run_converter(const ConverterTarget& target, const std::uint8_t* data, std::size_t size,
                  const std::string& side_name, const Bytes& fixed_input) {
  clear_work_dir();
  std::string input_path;
  if (side_name.empty()) {
    input_path = put_file(target.input_name, data, size);
  } else {
    // With a side name the roles change: the fixed bytes become the input, and the fuzz data go to
    // the side file.
    input_path = put_file(target.input_name, fixed_input.data(), fixed_input.size());
    put_file(side_name, data, size);
  }
  // A companion named like the side file is skipped, or it would overwrite the fuzz data just
  // written.
  for (const auto& [name, bytes] : target.companions)
    if (name != side_name) put_file(name, bytes.data(), bytes.size());
  if (target.prepare) target.prepare();

  hostile::ConversionCall call;
  call.converter = target.converter;
  call.kind = target.kind;
  call.dir = work_dir();
  call.input_path = input_path;
  // An upgrade works in place, so its output is the input itself. Otherwise the extension is
  // swapped: "sheet.qmv" with ".gp4" becomes "sheet.gp4" in the working directory.
  call.output_path = target.kind == hostile::OutputKind::upgrade
                         ? input_path
                         : work_dir() + "/" + fs::path(target.input_name).stem().string() + target.output_extension;
  call.flags = shell::CONVERT_VERBOSE;
  call.check_output = target.check_output;
  std::string faults;
  {
    InTarget inside;
    faults = hostile::call_and_check(call);
  }
  if (!faults.empty()) fail("conversion of " + target.input_name, faults);
  return 0;
}

}  // namespace fuzz

// exit() and _exit() are linked as these (-Wl,--wrap=exit,--wrap=_exit): inside a call into the
// code under test they are crashes; elsewhere (libFuzzer's own end) they pass through.
extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __real__exit(int status);

extern "C" [[noreturn]] void __wrap_exit(int status) {
  // fail ends in abort(), not exit(), so the wrapper is not entered again.
  if (fuzz::in_target) fuzz::fail("exit inside the target", "exit(" + std::to_string(status) + ")");
  __real_exit(status);
}

extern "C" [[noreturn]] void __wrap__exit(int status) {
  if (fuzz::in_target) fuzz::fail("_exit inside the target (the abort path)", "_exit(" + std::to_string(status) + ")");
  __real__exit(status);
}
