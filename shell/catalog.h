// The MessageCatalog: the 6656-byte block of NUL-separated texts that every program carries
// in its trailer, the table of message offsets built from it, and the replacement catalogue
// "convert.msg". Message 0 is the catalogue's header line; the blanks behind the last text
// form one more entry (the filler), which nothing prints.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace shell {

inline constexpr std::size_t MESSAGE_BLOCK_BYTES = 6656;
using MessageBlock = std::array<char, MESSAGE_BLOCK_BYTES>;

// The standard catalogue (eleven programs, limit 160) or the Group 4 export's (limit 180).
enum class CatalogEdition { standard, group4 };

int message_limit(CatalogEdition edition);
const MessageBlock& builtin_message_block(CatalogEdition edition);

// Offsets of the messages found in a block: entries[n] is where message n starts.
struct MessageTable {
  std::vector<std::size_t> entries;
};

// Splits `block` into `table`. Returns false when the block holds more than `limit` messages
// after message 0; the table then holds message 0 to `limit` (the loader's rule: the rest is
// ignored; the menu refuses such a block).
bool build_message_table(const MessageBlock& block, int limit, MessageTable& table);

// The text of entry `n` of `table` inside `block`: up to its NUL, or to the end of the block
// for an unterminated last entry. Empty when the table has no such entry.
std::string_view table_text(const MessageBlock& block, const MessageTable& table, int n);

// The catalogue in force, program-wide. Starts as the built-in catalogue of the edition.
void init_catalog(CatalogEdition edition);
const MessageBlock& message_block();

// Installs the block read from the program file with the loader's rule. A message whose
// placeholders differ in argument kinds from the built-in text of its number is shown with
// the built-in text instead; the stored bytes stay as loaded.
void install_program_block(const MessageBlock& block);

// True when `text` takes the same argument kinds in the same order as `builtin`
// (flags, width and precision may differ).
bool placeholders_match(std::string_view text, std::string_view builtin);

enum class MessageFileOutcome { none, loaded, failed };

// Looks for "convert.msg" in the current directory, else under $LINVRA/language/, and makes
// it the catalogue in force (menu rule). Prints its own failure texts; a catalogue with more
// messages than the limit prints its message 99 and ends the run with exit code -50.
MessageFileOutcome load_message_file();

}  // namespace shell
