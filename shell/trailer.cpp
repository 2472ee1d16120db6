/*
 * Keeps the configuration and the message catalogue in a trailer at the end of the program's own
 * file. Loading works backwards: the tail's marker vouches for the trailer, its number leads to
 * the record, and the record leads to the message block. A record still marked unconfigured gets
 * defaults and is passed to the menu. Writing lays the same parts out again at the same place in a
 * copy of the whole file, which then replaces the program.
 */
#include "shell/trailer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/endian.h"
#include "platform/file.h"
#include "platform/program_file.h"
#include "platform/signals.h"
#include "shell/handlers.h"
#include "shell/message_ids.h"
#include "shell/messages.h"
#include "shell/status.h"

namespace shell {
namespace {

using platform::get_le16;
using platform::get_le32;
using platform::get_le_double;
using platform::put_le16;
using platform::put_le32;
using platform::put_le_double;

std::int16_t get_s16(const std::uint8_t* p) { return static_cast<std::int16_t>(get_le16(p)); }
void put_s16(std::uint8_t* p, std::int16_t v) { put_le16(p, static_cast<std::uint16_t>(v)); }

// Where each field of the ConfigRecord stands in its bytes, for encoding and decoding alike.
template <typename T>
struct RecordField {
  std::size_t offset;
  T ConfigRecord::*member;
};

// These offsets are the stored format, so moving one makes existing trailers unreadable. The jump
// from 10 to 148 holds the block position (12), the output directory (from 16) and six doubles
// (100 to 147).
constexpr RecordField<std::int16_t> SHORT_FIELDS[] = {
    {0, &ConfigRecord::output_format},           {2, &ConfigRecord::erase_input},
    {4, &ConfigRecord::input_format},            {6, &ConfigRecord::config_reserved_word},
    {8, &ConfigRecord::switch_i},                {10, &ConfigRecord::switch_m},
    {148, &ConfigRecord::config_reserved_short}, {150, &ConfigRecord::skip_factor},
    {152, &ConfigRecord::speckle_limit},         {154, &ConfigRecord::rotation},
    {156, &ConfigRecord::image_mode},            {158, &ConfigRecord::color},
    {160, &ConfigRecord::reserved_short},
};
constexpr std::size_t BLOCK_POSITION_OFFSET = 12;
constexpr std::size_t OUTPUT_DIR_OFFSET = 16;
constexpr RecordField<double> REAL_FIELDS[] = {
    {100, &ConfigRecord::x_position}, {108, &ConfigRecord::y_position},    {116, &ConfigRecord::scale},
    {124, &ConfigRecord::density},    {132, &ConfigRecord::reserved_real}, {140, &ConfigRecord::config_reserved_real},
};
constexpr std::size_t NAME_OFFSET = 162;
// The name is the last field and must end exactly with the record; a size changed on one side only
// stops the build.
static_assert(NAME_OFFSET + CONFIG_NAME_BYTES == CONFIG_RECORD_BYTES);

// Runs only before the program's message block is installed, so its callers pass literal texts
// instead of message numbers.
[[noreturn]] void fail_loading(const char* text) {
  platform::write_stderr(text);
  std::exit(EXIT_BAD_TRAILER);
}

// The exit code tells the stage that failed. A POSIX parent sees just its low byte: -2 arrives as
// 254, -4 as 252.
[[noreturn]] void fail_writing(int exit_code) {
  print_message(Stream::err, MSG_OUTPUT_WRITE_FAILED);
  std::exit(exit_code);
}

// The trailer's parts at `at`, for a message block that begins at byte `position` of the
// program file: the block, the record, the marker and the block's position.
void lay_out_trailer(std::uint8_t* at, const MessageBlock& block, const ConfigRecord& config, std::uint64_t position) {
  std::memcpy(at, block.data(), MESSAGE_BLOCK_BYTES);
  const auto record = encode_config_record(config);
  std::memcpy(at + MESSAGE_BLOCK_BYTES, record.data(), CONFIG_RECORD_BYTES);
  std::uint8_t* tail = at + MESSAGE_BLOCK_BYTES + CONFIG_RECORD_BYTES;
  std::memcpy(tail, TRAILER_MARKER, TRAILER_MARKER_BYTES);
  // The number stored is where the record begins, right after the block, because
  // load_configuration seeks there first. It has 32 bits, so the record must start below 4 GiB.
  put_le32(tail + TRAILER_MARKER_BYTES, static_cast<std::uint32_t>(position + MESSAGE_BLOCK_BYTES));
}

}  // namespace

// Goes field by field in little-endian order, so the bytes do not depend on the struct's padding
// or the host's byte order.
std::array<std::uint8_t, CONFIG_RECORD_BYTES> encode_config_record(const ConfigRecord& c) {
  std::array<std::uint8_t, CONFIG_RECORD_BYTES> b{};
  for (const auto& f : SHORT_FIELDS) put_s16(&b[f.offset], c.*f.member);
  put_le32(&b[BLOCK_POSITION_OFFSET], c.message_block_position);
  std::memcpy(&b[OUTPUT_DIR_OFFSET], c.output_dir.data(), OUTPUT_DIR_BYTES);
  for (const auto& f : REAL_FIELDS) put_le_double(&b[f.offset], c.*f.member);
  std::memcpy(&b[NAME_OFFSET], c.name.data(), CONFIG_NAME_BYTES);
  return b;
}

// `b` must hold CONFIG_RECORD_BYTES bytes. Values are taken as stored, with no range check.
ConfigRecord decode_config_record(const std::uint8_t* b) {
  ConfigRecord c;
  for (const auto& f : SHORT_FIELDS) c.*f.member = get_s16(&b[f.offset]);
  c.message_block_position = get_le32(&b[BLOCK_POSITION_OFFSET]);
  std::memcpy(c.output_dir.data(), &b[OUTPUT_DIR_OFFSET], OUTPUT_DIR_BYTES);
  for (const auto& f : REAL_FIELDS) c.*f.member = get_le_double(&b[f.offset]);
  std::memcpy(c.name.data(), &b[NAME_OFFSET], CONFIG_NAME_BYTES);
  return c;
}

// strnlen stops at `size`, so a field filled to its last byte without a terminator is read whole
// and not beyond.
std::string fixed_text(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

// One byte is kept for the terminator: with size 4, "abc" fits and "abcd" is refused, leaving the
// field untouched. A text with a NUL inside is refused because fixed_text would read it back
// shortened. Clearing first removes the rest of a longer old text.
bool store_fixed_text(char* field, std::size_t size, const std::string& text) {
  if (text.size() >= size || text.find('\0') != std::string::npos) return false;
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), text.size());
  return true;
}

// The unconfigured format is the mark that makes load_configuration run the menu.
ConfigRecord delivered_config_record(std::uint32_t message_block_position) {
  ConfigRecord c;
  c.output_format = OUTPUT_FORMAT_UNCONFIGURED;
  c.message_block_position = message_block_position;
  return c;
}

// Leaves message_block_position alone: it describes the file, not a setting, and
// write_program_trailer needs it to find the trailer.
void store_unconfigured_defaults(ConfigRecord& c) {
  c.output_format = OUTPUT_FORMAT_QMV2;
  c.erase_input = 0;
  c.input_format = GROUP4_FORMAT_MORVANE;
  c.switch_i = 0;
  c.switch_m = 0;
  store_fixed_text(c.output_dir, "./");
  c.x_position = 0.0;
  c.y_position = 0.0;
  c.scale = 1.0;
  // Not a density to divide by: is_usable_density refuses negative numbers.
  c.density = -1.0;
  c.reserved_real = 0.0;
  c.config_reserved_real = 1.0;
  c.config_reserved_short = 0;
  c.skip_factor = -1;
  c.speckle_limit = 0;
  c.rotation = 0;
  c.image_mode = 5;
  c.color = 7;
  c.reserved_short = 0;
  c.name.fill('\0');
}

// The result is meant to follow directly on a program of `image_size` bytes. For 100000 bytes the
// block begins at 100000, which the record stores, and the tail stores 100000 +
// MESSAGE_BLOCK_BYTES.
std::vector<std::uint8_t> delivered_trailer(std::uint64_t image_size, CatalogEdition edition) {
  std::vector<std::uint8_t> trailer(TRAILER_BYTES);
  lay_out_trailer(trailer.data(), builtin_message_block(edition),
                  delivered_config_record(static_cast<std::uint32_t>(image_size)), image_size);
  return trailer;
}

void load_configuration(const std::string& program_path, ConfigRecord& config, std::uint16_t& flags,
                        const MenuRunner& run_menu) {
  constexpr const char* bad_configuration = "Bad configuration.  Please contact your dealer!\n";
  platform::File file = platform::File::open_read(program_path);
  if (!file.is_open() || !file.seek_end(-static_cast<std::int64_t>(TRAILER_TAIL_BYTES)))
    fail_loading(bad_configuration);
  std::uint8_t tail[TRAILER_TAIL_BYTES];
  if (file.read(tail, sizeof tail) != static_cast<long long>(sizeof tail) ||
      std::memcmp(tail, TRAILER_MARKER, TRAILER_MARKER_BYTES) != 0)
    fail_loading(bad_configuration);
  std::uint8_t record[CONFIG_RECORD_BYTES];
  if (!file.seek(get_le32(tail + TRAILER_MARKER_BYTES)) ||
      file.read(record, sizeof record) != static_cast<long long>(sizeof record))
    fail_loading(bad_configuration);
  config = decode_config_record(record);

  MessageBlock block;
  bool block_read = file.seek(config.message_block_position) &&
                    file.read(block.data(), block.size()) == static_cast<long long>(block.size());
  // close() stands first so that it runs even when the block could not be read; the program file
  // is thus no longer open here when the menu starts.
  if (!file.close() || !block_read) fail_loading("Bad message trailer.  Please contact your dealer!\n");
  install_program_block(block);
  // Must follow the install, or the abort texts would stay those of the previous catalogue.
  prepare_handler_texts();

  if (config.output_format != OUTPUT_FORMAT_UNCONFIGURED) return;
  flags |= CONVERT_JUST_CONFIGURED;
  store_unconfigured_defaults(config);
  print_message(Stream::out, MSG_MUST_CONFIGURE);
  print_message(Stream::out, MSG_PRESS_RETURN);
  // Without a line on standard input the run ends with status 113 before the menu, and the program
  // file stays unconfigured.
  if (!platform::read_stdin_line()) abort_conversion();
  run_menu(program_path, config);
}

// Returns only after the file has been replaced; every failure exits the process. `config` must
// carry the message_block_position that was loaded, since the layout check compares it with the
// file.
void write_program_trailer(const std::string& program_path, const ConfigRecord& config,
                           bool names_program_on_open_failure) {
  print_message(Stream::err, MSG_WRITING_CONFIGURATION);
  auto report_open_failure = [&](int err) {
    if (names_program_on_open_failure) platform::write_stdout(format_text("File open of %s failed\n", {program_path}));
    platform::write_stderr(program_path + ": " + platform::system_error_text(err) + "\n");
    std::exit(EXIT_TRAILER_OPEN_FAILED);
  };

  // Only a file that the user (the real user of a set-user-ID program) may write is replaced:
  // write permission on the directory alone is not enough.
  if (int err = platform::write_permission_error(program_path)) report_open_failure(err);

  // The whole program file, so that the new copy can be complete before it replaces it.
  platform::File old_file = platform::File::open_read(program_path);
  if (!old_file.is_open()) report_open_failure(old_file.error());
  std::int64_t size = old_file.size();
  if (size < 0) report_open_failure(old_file.error());
  std::vector<std::uint8_t> image(static_cast<std::size_t>(size));
  // A short read that left no error code is reported as EIO.
  if (old_file.read(image.data(), image.size()) != static_cast<long long>(image.size()))
    report_open_failure(old_file.error() ? old_file.error() : EIO);
  platform::FileOwnership ownership;
  if (int err = platform::file_ownership(old_file, ownership)) report_open_failure(err);
  old_file.close();

  // The trailer must stand where the menu writes it: one run of its parts ending the file.
  std::uint64_t position = config.message_block_position;
  // The size test comes first because the later subtractions from image.size() would wrap on a
  // smaller file. `position` is widened to 64 bits so that the sums cannot wrap either. Passing
  // also guarantees exactly TRAILER_BYTES from `position` to the end, which lay_out_trailer fills.
  bool laid_out = size >= static_cast<std::int64_t>(TRAILER_BYTES) &&
                  position + TRAILER_BYTES == static_cast<std::uint64_t>(size) &&
                  std::memcmp(&image[image.size() - TRAILER_TAIL_BYTES], TRAILER_MARKER, TRAILER_MARKER_BYTES) == 0 &&
                  get_le32(&image[image.size() - TRAILER_TAIL_BYTES + TRAILER_MARKER_BYTES]) ==
                      position + MESSAGE_BLOCK_BYTES;
  if (!laid_out) fail_writing(EXIT_TRAILER_OPEN_FAILED);

  // Only the trailer's bytes change in memory; the program before them is copied as it was read.
  lay_out_trailer(&image[position], message_block(), config, position);

  const platform::TerminationSignalsHeld held;  // Ctrl-C waits until the program file is replaced
  platform::ReplacementFile copy = platform::ReplacementFile::create_beside(program_path);
  if (!copy.is_open()) report_open_failure(copy.error());
  // std::exit does not destroy local objects, so the copy has to be discarded explicitly before
  // leaving.
  auto give_up = [&](int exit_code) {
    copy.discard();
    fail_writing(exit_code);
  };
  // The copy keeps the owner and group, or the file is not replaced: a copy owned by someone
  // else would hand the program to another user.
  if (int err = copy.set_owner(ownership)) {
    copy.discard();
    report_open_failure(err);
  }
  // Program and message block go out first, record and tail second, so that a failure in either
  // part gets its own exit code.
  std::size_t first_part = static_cast<std::size_t>(position + MESSAGE_BLOCK_BYTES);
  if (!copy.file().write_all(image.data(), first_part)) give_up(EXIT_TRAILER_OPEN_FAILED);
  if (!copy.file().write_all(image.data() + first_part, image.size() - first_part))
    give_up(EXIT_TRAILER_WRITE_FAILED);
  // The mode last: a change of owner, and a write without privilege, clear the set-user-ID
  // and set-group-ID bits.
  if (copy.set_mode(ownership) != 0) give_up(EXIT_TRAILER_WRITE_FAILED);
  // Until this succeeds the old program still stands at its name, so the failures above leave it
  // as it was.
  if (!copy.replace_target()) give_up(EXIT_TRAILER_WRITE_FAILED);
  print_message(Stream::err, MSG_CONFIGURATION_SAVED);
}

// argv[0] is only the fallback: it may be a bare name found through PATH, which does not open from
// another directory.
std::string own_program_path(const char* argument0) {
  return platform::own_executable_path().value_or(argument0 ? argument0 : "");
}

}  // namespace shell
