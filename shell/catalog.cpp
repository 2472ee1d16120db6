// The catalogue in force: the message block the program carries (or the one loaded from
// "convert.msg"), its table of messages, and the messages that are shown with the built-in
// text because their placeholders do not fit the arguments the programs pass.
#include "shell/catalog.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/file.h"
#include "shell/messages.h"
#include "shell/status.h"

namespace shell {
namespace {

// The one message whose text no program prints; a catalogue may hold anything there.
constexpr int UNUSED_MESSAGE = 127;

constexpr std::string_view MESSAGE_FILE_NAME = "convert.msg";

struct CatalogInForce {
  CatalogEdition edition = CatalogEdition::standard;
  MessageBlock block{};
  MessageTable table;
  std::vector<bool> shown_builtin;  // per entry: show the built-in text of that number
};

MessageTable split(const MessageBlock& block, CatalogEdition edition) {
  MessageTable table;
  build_message_table(block, message_limit(edition), table);
  return table;
}

const MessageTable& builtin_table(CatalogEdition edition) {
  static const MessageTable standard =
      split(builtin_message_block(CatalogEdition::standard), CatalogEdition::standard);
  static const MessageTable group4 =
      split(builtin_message_block(CatalogEdition::group4), CatalogEdition::group4);
  return edition == CatalogEdition::group4 ? group4 : standard;
}

CatalogInForce builtin_catalog(CatalogEdition edition) {
  CatalogInForce catalog;
  catalog.edition = edition;
  catalog.block = builtin_message_block(edition);
  catalog.table = builtin_table(edition);
  catalog.shown_builtin.assign(catalog.table.entries.size(), false);
  return catalog;
}

CatalogInForce& catalog_in_force() {
  static CatalogInForce catalog = builtin_catalog(CatalogEdition::standard);
  return catalog;
}

// True for an entry that runs to the end of the block without a terminator: the filler.
bool is_unterminated(const MessageBlock& block, const MessageTable& table, int n) {
  const std::string_view text = table_text(block, table, n);
  return table.entries[static_cast<std::size_t>(n)] + text.size() == block.size();
}

// Numbers of the built-in catalogue that hold a text (the filler is not one).
int builtin_text_count(CatalogEdition edition) {
  const MessageBlock& block = builtin_message_block(edition);
  const MessageTable& table = builtin_table(edition);
  int count = static_cast<int>(table.entries.size());
  if (count > 0 && is_unterminated(block, table, count - 1)) --count;
  return count;
}

// Per entry of `table`: true when its placeholders differ in argument kinds from the built-in
// text of its number. Message 127, the filler, and numbers the built-in catalogue has no text
// for are not compared.
std::vector<bool> placeholder_mismatches(const MessageBlock& block, const MessageTable& table,
                                         CatalogEdition edition) {
  const int entries = static_cast<int>(table.entries.size());
  const int builtin_texts = builtin_text_count(edition);
  std::vector<bool> mismatches(table.entries.size(), false);
  for (int n = 0; n < entries && n < builtin_texts; ++n) {
    if (n == UNUSED_MESSAGE || is_unterminated(block, table, n)) continue;
    const std::string_view builtin =
        table_text(builtin_message_block(edition), builtin_table(edition), n);
    mismatches[static_cast<std::size_t>(n)] =
        !placeholders_match(table_text(block, table, n), builtin);
  }
  return mismatches;
}

bool any(const std::vector<bool>& flags) {
  for (bool flag : flags) {
    if (flag) return true;
  }
  return false;
}

// A regular (non-directory) file that this process may read.
bool readable_file(const std::string& path) {
  return platform::may_read(path) && !platform::is_directory(path);
}

// "convert.msg" in the current directory, else in the "language" directory under $LINVRA.
std::optional<std::string> find_message_file() {
  const std::string local(MESSAGE_FILE_NAME);
  if (readable_file(local)) return local;
  if (const char* linvra = std::getenv("LINVRA")) {
    std::string path = std::string(linvra) + "/language/" + local;
    if (readable_file(path)) return path;
  }
  return std::nullopt;
}

}  // namespace

bool build_message_table(const MessageBlock& block, int limit, MessageTable& table) {
  table.entries.assign(1, 0);
  int messages = 0;  // messages after message 0
  for (std::size_t p = 1; p < block.size(); ++p) {
    if (block[p - 1] != '\0') continue;
    if (messages >= limit) return false;
    ++messages;
    table.entries.push_back(p);
  }
  return true;
}

std::string_view table_text(const MessageBlock& block, const MessageTable& table, int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= table.entries.size()) return {};
  const std::size_t start = table.entries[static_cast<std::size_t>(n)];
  if (start >= block.size()) return {};
  const std::string_view rest(block.data() + start, block.size() - start);
  return rest.substr(0, rest.find('\0'));
}

void init_catalog(CatalogEdition edition) { catalog_in_force() = builtin_catalog(edition); }

const MessageBlock& message_block() { return catalog_in_force().block; }

void install_program_block(const MessageBlock& block) {
  CatalogInForce& catalog = catalog_in_force();
  catalog.block = block;
  catalog.table = split(block, catalog.edition);  // what lies beyond the limit is ignored
  catalog.shown_builtin = placeholder_mismatches(catalog.block, catalog.table, catalog.edition);
}

std::string_view message_text(int number) {
  const CatalogInForce& catalog = catalog_in_force();
  const bool has_entry =
      number >= 0 && static_cast<std::size_t>(number) < catalog.table.entries.size();
  if (has_entry && !catalog.shown_builtin[static_cast<std::size_t>(number)] &&
      !is_unterminated(catalog.block, catalog.table, number)) {
    return table_text(catalog.block, catalog.table, number);
  }
  // No text of that number in force (a short catalogue's filler counts as none).
  return table_text(builtin_message_block(catalog.edition), builtin_table(catalog.edition),
                    number);
}

MessageFileOutcome load_message_file() {
  const std::optional<std::string> path = find_message_file();
  if (!path) return MessageFileOutcome::none;

  platform::File file = platform::File::open_read(*path);
  if (!file.is_open()) {
    print_text(Stream::out, "Invalid message file!\r\n\a");
    return MessageFileOutcome::failed;
  }
  MessageBlock block{};
  if (file.read(block.data(), block.size()) != static_cast<long long>(block.size())) {
    print_text(Stream::out, "Error reading message file!\n");
    return MessageFileOutcome::failed;
  }
  file.close();

  CatalogInForce& catalog = catalog_in_force();
  MessageTable table;
  if (!build_message_table(block, message_limit(catalog.edition), table)) {
    // The complaint comes in the language of the catalogue being loaded.
    print_text(Stream::out, format_text(table_text(block, table, 99), {}));
    std::exit(EXIT_TOO_MANY_MESSAGES);
  }
  if (any(placeholder_mismatches(block, table, catalog.edition))) {
    print_text(Stream::out, "Invalid message file!\r\n\a");
    return MessageFileOutcome::failed;
  }
  catalog.block = block;
  catalog.table = std::move(table);
  catalog.shown_builtin.assign(catalog.table.entries.size(), false);
  return MessageFileOutcome::loaded;
}

}  // namespace shell
