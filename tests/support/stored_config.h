// The ConfigRecord in a program file, for the end-to-end suites (they link shell_core): its
// position is the last 32-bit word of the file, little-endian.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "platform/endian.h"
#include "shell/trailer.h"
#include "test_support.h"

namespace testing_support {

// Where the program file `program` holds its ConfigRecord; throws when the file is too short
// for the position word or the record it names.
inline std::size_t config_record_position(const Bytes& program) {
  if (program.size() < 4) throw std::runtime_error("no ConfigRecord position in a program file that short");
  const std::size_t position = platform::get_le32(&program[program.size() - 4]);
  if (position > program.size() || program.size() - position < shell::CONFIG_RECORD_BYTES)
    throw std::runtime_error("the ConfigRecord position lies past the end of the program file");
  return position;
}

// The ConfigRecord the program file `program` holds.
inline shell::ConfigRecord config_record_of(const Bytes& program) {
  return shell::decode_config_record(&program[config_record_position(program)]);
}

// The ConfigRecord stored in the program file at `program_path`.
inline shell::ConfigRecord stored_config(const std::string& program_path) {
  return config_record_of(read_file(program_path));
}

// Stores `config` in place of the ConfigRecord of the program file at `program_path`.
inline void store_config(const std::string& program_path, const shell::ConfigRecord& config) {
  Bytes program = read_file(program_path);
  const auto bytes = shell::encode_config_record(config);
  std::copy(bytes.begin(), bytes.end(), program.begin() + static_cast<long>(config_record_position(program)));
  write_file(program_path, program);
}

}  // namespace testing_support
