// The main driver shared by the twelve programs: start-up, switches, input names, the
// wildcard loop, output names, the converter call, side files, status handling, exit status.
// Each program binds its ProgramIdentity and calls converter_main from main().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/edition.h"
#include "qmv/image_record.h"
#include "shell/status.h"

namespace shell {
struct ConfigRecord;
}

namespace driver {

// Every program's converter: reads `input_path`, creates the file named by `output_path`
// (through create_output_file), completes `image` and returns a status. A converter that
// works in place empties `output_path` first.
using Converter = shell::Status (*)(const std::string& input_path, std::string& output_path,
                             qmv::ImageRecord& image, std::uint16_t flags);

struct ProgramIdentity {
  std::string_view title;             // ends with "\n"
  std::string_view version_text;
  std::string_view release_date;
  std::string_view input_extensions;  // 4-character entries, the last one "." and blanks
  Converter converter;
  EditionPolicy edition;  // one of the four editions of edition.h
  // For a program whose converter depends on its settings (the Group 4 export's output kind):
  // called once after the settings are loaded, before the first file, it gives the converter
  // of the run in place of `converter`. May be null.
  Converter (*run_converter)(const shell::ConfigRecord& config) = nullptr;
};

// Runs the whole program and ends the process with its exit status.
[[noreturn]] void converter_main(int argc, char** argv, const ProgramIdentity& identity);

}  // namespace driver
