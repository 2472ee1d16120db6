/*
 * Calls the loaders on one file and turns what they must guarantee into a text: empty when it
 * holds, else the fault. The two loaders that can end the process have a predicate beside them,
 * which reads the same blocks itself and answers without calling the loader. A caller asks the
 * predicate first, because after an exit there is no result to return. The loading functions
 * select the catalogue before they load, then format its messages to exercise the loaded text.
 */
#include "loader_checks.h"

#include <cstdlib>
#include <cstring>

#include "conversion_check.h"
#include "platform/file.h"
#include "qmv/qmv2_trailer.h"
#include "qmv/read_image_record.h"
#include "qmv/two_slot_reader.h"
#include "shell/messages.h"
#include "shell/trailer.h"

namespace hostile {
namespace {

// Stands in for the menu, so load_configuration cannot wait for input; load_trailer detects that
// path by its flag instead.
void no_menu(const std::string&, shell::ConfigRecord&) {}

std::uint32_t le32(const std::uint8_t* p) {
  // Widening before the shift matters for p[3]: as an int, a byte of 0x80 or more would be shifted
  // into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

std::string read_qmv_file_every_way(const std::string& path) {
  const std::int64_t size = platform::file_size(path).value_or(0);
  const int slot = qmv::Bufopen(path);
  if (slot < 0) return "Bufopen failed";
  // Division drops an odd last byte: a file of 5 bytes has 2 words, and the read after them must
  // report the end.
  for (std::int64_t k = 0; k < size / 2; ++k) qmv::Bufgetw(slot);
  const std::uint16_t end = qmv::Bufgetw(slot);
  const std::int16_t error = qmv::Buferror();
  qmv::Bufclose(slot);
  // The end value is itself a possible 16-bit word of data, so the error code has to confirm it.
  if (end != qmv::BUF_END_OF_DATA || error != qmv::BUFERROR_END_OF_DATA) return "no end after the last word";

  platform::File file = platform::File::open_read(path);
  const std::optional<qmv::QmvTrailer> trailer = qmv::find_qmv_trailer(file);
  if (trailer && trailer->used_entries() > qmv::QMV_TRAILER_ENTRIES) return "more entries than a trailer holds";
  file.close();

  qmv::ImageRecord record;
  FpTraps traps;
  qmv::read_image_record(path, record);
  if (record.magic != 0 || record.version != 1) return "read_image_record did not set magic and version";
  return {};
}

void format_every_message(shell::CatalogEdition edition) {
  // Starts below zero and runs past the limit, so numbers outside the catalogue are looked up too.
  for (int n = -1; n <= shell::message_limit(edition) + 2; ++n)
    (void)shell::format_text(shell::message_text(n), {42, "name", 3.5, 'x', 7u, -1L, 1.0e300, "tail"});
}

bool catalogue_would_exit(const std::string& path, shell::CatalogEdition edition) {
  platform::File file = platform::File::open_read(path);
  shell::MessageBlock block{};
  // A file that cannot be opened or is too short for a block counts as no exit; only a full block
  // whose table cannot be built does.
  if (!file.is_open() || file.read(block.data(), block.size()) != static_cast<long long>(block.size())) return false;
  shell::MessageTable table;
  return !shell::build_message_table(block, shell::message_limit(edition), table);
}

std::string load_catalogue(const std::string&, shell::CatalogEdition edition, bool must_load) {
  FpTraps traps;
  shell::init_catalog(edition);
  const shell::MessageFileOutcome outcome = shell::load_message_file();
  if (must_load && outcome != shell::MessageFileOutcome::loaded) return "the catalogue was refused";
  format_every_message(edition);
  return {};
}

bool trailer_would_exit(const std::string& path) {
  platform::File file = platform::File::open_read(path);
  std::uint8_t tail[shell::TRAILER_TAIL_BYTES];
  // The tests run in order and stop at the first failure, so tail is compared only once it has
  // been read completely.
  if (!file.is_open() || !file.seek_end(-static_cast<std::int64_t>(sizeof tail)) ||
      file.read(tail, sizeof tail) != static_cast<long long>(sizeof tail) ||
      std::memcmp(tail, shell::TRAILER_MARKER, 16) != 0)
    return true;
  std::uint8_t record[shell::CONFIG_RECORD_BYTES];
  // The four bytes behind the 16-byte marker are the record's position in the file, low byte
  // first; a damaged one may point anywhere.
  if (!file.seek(le32(tail + 16)) || file.read(record, sizeof record) != static_cast<long long>(sizeof record))
    return true;
  const shell::ConfigRecord config = shell::decode_config_record(record);
  shell::MessageBlock block;
  // The message block only has to be readable in full; its contents play no part in the answer.
  if (!file.seek(config.message_block_position) ||
      file.read(block.data(), block.size()) != static_cast<long long>(block.size()))
    return true;
  return config.output_format == shell::OUTPUT_FORMAT_UNCONFIGURED;
}

std::string load_trailer(const std::string& path) {
  FpTraps traps;
  shell::init_catalog(shell::CatalogEdition::standard);
  shell::ConfigRecord config;
  std::uint16_t flags = 0;
  shell::load_configuration(path, config, flags, no_menu);
  if (flags & shell::CONVERT_JUST_CONFIGURED) return "the first-start path was taken";
  format_every_message(shell::CatalogEdition::standard);
  return {};
}

}  // namespace hostile
