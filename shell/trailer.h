// The ProgramTrailer behind every program image: the 6656-byte message block, the 306-byte
// ConfigRecord, the marker "0123456789ABCDEF" and the 32-bit little-endian file offset of the
// ConfigRecord. It is the only place where settings persist.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/catalog.h"

namespace shell {

inline constexpr std::size_t CONFIG_RECORD_BYTES = 306;
inline constexpr std::size_t TRAILER_MARKER_BYTES = 16;
inline constexpr char TRAILER_MARKER[TRAILER_MARKER_BYTES + 1] = "0123456789ABCDEF";
// The marker and the 32-bit offset of the ConfigRecord behind it.
inline constexpr std::size_t TRAILER_TAIL_BYTES = TRAILER_MARKER_BYTES + 4;
inline constexpr std::size_t TRAILER_BYTES = MESSAGE_BLOCK_BYTES + CONFIG_RECORD_BYTES + TRAILER_TAIL_BYTES;
inline constexpr std::size_t OUTPUT_DIR_BYTES = 84;
inline constexpr std::size_t CONFIG_NAME_BYTES = 144;

inline constexpr std::int16_t OUTPUT_FORMAT_UNCONFIGURED = -1;
inline constexpr std::int16_t OUTPUT_FORMAT_QMD = 1;
inline constexpr std::int16_t OUTPUT_FORMAT_QMX = 2;
inline constexpr std::int16_t OUTPUT_FORMAT_QMV2 = 3;
inline constexpr std::int16_t OUTPUT_FORMAT_QH = 4;
inline constexpr std::int16_t GROUP4_FORMAT_MORVANE = 4;
inline constexpr std::int16_t GROUP4_FORMAT_CALS = 9;

struct ConfigRecord {
  std::int16_t output_format = 0;
  std::int16_t erase_input = 0;
  std::int16_t input_format = 0;
  std::int16_t config_reserved_word = 0;
  std::int16_t switch_i = 0;
  std::int16_t switch_m = 0;
  std::uint32_t message_block_position = 0;
  std::array<char, OUTPUT_DIR_BYTES> output_dir{};  // NUL-terminated
  double x_position = 0.0;
  double y_position = 0.0;
  double scale = 0.0;
  double density = 0.0;
  double reserved_real = 0.0;
  double config_reserved_real = 0.0;
  std::int16_t config_reserved_short = 0;
  std::int16_t skip_factor = 0;
  std::int16_t speckle_limit = 0;
  std::int16_t rotation = 0;
  std::int16_t image_mode = 0;
  std::int16_t color = 0;
  std::int16_t reserved_short = 0;
  std::array<char, CONFIG_NAME_BYTES> name{};  // NUL-terminated
};

std::array<std::uint8_t, CONFIG_RECORD_BYTES> encode_config_record(const ConfigRecord& config);
ConfigRecord decode_config_record(const std::uint8_t* bytes);

// The text of a NUL-terminated fixed field, and storing one (false when it does not fit).
std::string fixed_text(const char* field, std::size_t size);
template <std::size_t N>
std::string fixed_text(const std::array<char, N>& field) { return fixed_text(field.data(), N); }
bool store_fixed_text(char* field, std::size_t size, const std::string& text);
template <std::size_t N>
bool store_fixed_text(std::array<char, N>& field, const std::string& text) {
  return store_fixed_text(field.data(), N, text);
}

// The ConfigRecord of a delivered program: output_format -1, all else zero but the block position.
ConfigRecord delivered_config_record(std::uint32_t message_block_position);

// Stores the defaults of an unconfigured program (every field but config_reserved_word and
// message_block_position).
void store_unconfigured_defaults(ConfigRecord& config);

// The delivered trailer for a program file whose image is `image_size` bytes long.
std::vector<std::uint8_t> delivered_trailer(std::uint64_t image_size, CatalogEdition edition);

using MenuRunner = std::function<void(const std::string& program_path, ConfigRecord& config)>;

// Reads the trailer of the program file, installs its message block and fills `config`. For an
// unconfigured program it stores the defaults, asks for the return key, runs `run_menu` and sets
// CONVERT_JUST_CONFIGURED in `flags`. Ends the process (exit -1) on a damaged trailer.
void load_configuration(const std::string& program_path, ConfigRecord& config, std::uint16_t& flags,
                        const MenuRunner& run_menu);

// Writes the message block in force and `config` back into the program file: a complete new file
// in the same directory, renamed over the old one, so a failure leaves the old file as it was.
// `names_program_on_open_failure` adds the line "File open of %s failed" on standard output
// before the error text of a program file that cannot be opened. Ends the process on failure
// (-2, -4).
void write_program_trailer(const std::string& program_path, const ConfigRecord& config,
                           bool names_program_on_open_failure);

// The path of the running program's own file.
std::string own_program_path(const char* argument0);

}  // namespace shell
