// A test-only program: the standard shell bound to a converter that the tests steer through
// the environment variable QMV_STEER, a comma-separated list of actions:
//   nocreate        do not create the output (by default the converter creates it through
//                   the shell and writes a one-line empty raster)
//   status=N        return status N
//   lines=N width=N set the ImageRecord's size
//   sigint          raise SIGINT (after create, when given)
//   unlink-input    delete the input, so that erasing it afterwards fails
//   divzero         divide a double by zero (floating-point trap)
//   invalid         divide zero by zero (the invalid-operation trap)
//   overflow        multiply the largest double by 2 (the overflow trap)
//   progress        after creating the output, hold three progress texts
//                   ("\r 10% Done... ", 20, 30) as a converter's meter does
//   write-again     after the progress texts, write the output's bytes once more, in place
//   wait            after creating the output, wait (at most 30 seconds) until a file named
//                   "go" appears in the working directory, then write "[steer] resumed" on
//                   standard error
//   edition=earlier|upgrade|group4   run another driver edition
// Every call prints one line "[steer] ..." with what the driver passed.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unistd.h>

#include "driver/driver.h"
#include "platform/console.h"
#include "shell/messages.h"
#include "shell/output.h"

namespace {

std::string steer() {
  const char* s = std::getenv("QMV_STEER");
  return s ? s : "";
}

bool has_action(const std::string& actions, const std::string& name) {
  std::size_t at = 0;
  while (at <= actions.size()) {
    std::size_t end = actions.find(',', at);
    if (end == std::string::npos) end = actions.size();
    if (actions.compare(at, end - at, name) == 0) return true;
    at = end + 1;
  }
  return false;
}

long action_value(const std::string& actions, const std::string& name, long fallback) {
  std::string key = name + "=";
  std::size_t at = actions.find(key);
  if (at == std::string::npos || (at > 0 && actions[at - 1] != ',')) return fallback;
  return std::strtol(actions.c_str() + at + key.size(), nullptr, 10);
}

shell::Status steered_converter(const std::string& input_path, std::string& output_path,
                                qmv::ImageRecord& image, std::uint16_t flags) {
  const std::string actions = steer();
  std::string line = shell::format_text(
      "[steer] in=%s out=%s flags=%u lines=%u d=%g s=%g k=%d p=%d l=%d r=%d x=%g y=%g m=%d\n",
      {input_path, output_path, static_cast<unsigned>(flags), static_cast<unsigned>(image.lines), image.density,
       image.scale, static_cast<int>(image.skip_factor), static_cast<int>(image.speckle_limit),
       static_cast<int>(image.color), static_cast<int>(image.rotation), image.x_position, image.y_position,
       static_cast<int>(image.image_mode)});
  shell::print_text(shell::Stream::out, line);
  if (has_action(actions, "upgrade-in-place")) output_path.clear();
  platform::File out;
  const char bytes[] = "\x00\x01\x00\x08\x00\x00";
  if (!has_action(actions, "nocreate") && !output_path.empty()) {
    out = shell::create_output_file(output_path);
    if (!out.is_open()) return shell::ERR_OPEN_FAILED;
    out.write_all(bytes, 6);
  }
  image.lines = static_cast<std::uint16_t>(action_value(actions, "lines", 1));
  image.width = static_cast<std::uint16_t>(action_value(actions, "width", 8));
  if (has_action(actions, "progress")) {
    for (const char* text : {"\r 10% Done... ", "\r 20% Done... ", "\r 30% Done... "}) platform::hold_stderr(text);
  }
  if (has_action(actions, "write-again") && out.seek(0)) out.write_all(bytes, 6);
  out.close();
  if (has_action(actions, "wait")) {
    for (int tick = 0; tick < 3000 && ::access("go", F_OK) != 0; ++tick) ::usleep(10000);
    shell::print_text(shell::Stream::err, "[steer] resumed\n");
  }
  if (has_action(actions, "unlink-input")) ::unlink(input_path.c_str());
  if (has_action(actions, "sigint")) std::raise(SIGINT);
  volatile double zero = 0.0;
  volatile double largest = std::numeric_limits<double>::max();
  volatile double result = 0.0;
  if (has_action(actions, "divzero")) result = 1.0 / zero;
  if (has_action(actions, "invalid")) result = zero / zero;
  if (has_action(actions, "overflow")) result = largest * 2.0;
  (void)result;
  return static_cast<shell::Status>(action_value(actions, "status", 0));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string actions = steer();
  driver::EditionPolicy edition = driver::STANDARD_EDITION;
  if (actions.find("edition=earlier") != std::string::npos) edition = driver::EARLIER_EDITION;
  if (actions.find("edition=upgrade") != std::string::npos) edition = driver::UPGRADE_EDITION;
  if (actions.find("edition=group4") != std::string::npos) edition = driver::GROUP4_EDITION;
  static const driver::ProgramIdentity identity{
      "Steered Test Conversion Utility\n", "Version 3.5 Revision A - Released", "Jan 01 1991",
      ".vid.rle.   ", steered_converter, edition, nullptr};
  driver::converter_main(argc, argv, identity);
}
