/*
 * Checks how a fixed-size message block is cut at its NULs into numbered texts, and how the
 * catalogue in force gives way to a program block or a convert.msg file. Typically builtin_texts
 * takes a delivered block apart, a test changes some texts, and block_of packs them into a new
 * block for install_program_block or load_message_file. The catalogue in force is state that the
 * tests of one process share, so init_catalog runs before messages are looked up and again once a
 * test has replaced them. capture_fd collects what the shell prints, and the cases that end the
 * run happen in a child process.
 */
#include "shell/catalog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/messages.h"
#include "test_support.h"

using shell::CatalogEdition;
using shell::MessageBlock;
using shell::MessageFileOutcome;
using shell::MessageTable;
using testing_support::TempDir;

namespace {

constexpr std::size_t BLOCK = shell::MESSAGE_BLOCK_BYTES;

// Passes the size explicitly, so the NULs between texts are kept and a comparison covers the whole
// block, filler included.
std::string block_string(const MessageBlock& block) { return {block.data(), block.size()}; }

// Texts ended by NULs, the rest of the block filled with `fill`.
MessageBlock block_of(const std::vector<std::string>& texts, char fill = ' ') {
  MessageBlock block;
  // The fill decides how the rest of the block splits: blanks hold no NUL and form one last entry,
  // while '\0' turns each leftover byte into an empty message.
  block.fill(fill);
  std::size_t at = 0;
  for (const std::string& text : texts) {
    // The 1 is the closing NUL. A last text whose NUL lands on the final byte of the block still
    // fits.
    if (at + text.size() + 1 > block.size()) throw std::length_error("texts exceed the block");
    text.copy(block.data() + at, text.size());
    at += text.size();
    // std::string::copy writes no terminator, so the NUL that separates this text from the next is
    // set here.
    block[at++] = '\0';
  }
  return block;
}

// Room the texts take in a block, one NUL each: {"first", "second"} needs 6 + 7 = 13 bytes.
std::size_t text_bytes(const std::vector<std::string>& texts) {
  std::size_t total = 0;
  for (const std::string& text : texts) total += text.size() + 1;
  return total;
}

// The texts of the built-in catalogue, numbers 0 up to the filler.
std::vector<std::string> builtin_texts(CatalogEdition edition) {
  const MessageBlock& block = shell::builtin_message_block(edition);
  MessageTable table;
  shell::build_message_table(block, shell::message_limit(edition), table);
  std::vector<std::string> texts;
  // Stops one short of the last entry, which is the filler in a delivered block. The 160 entries
  // of the standard edition give the texts 0 to 158.
  for (int n = 0; n + 1 < static_cast<int>(table.entries.size()); ++n) {
    texts.emplace_back(shell::table_text(block, table, n));
  }
  return texts;
}

std::string builtin_text(CatalogEdition edition, int n) {
  return builtin_texts(edition).at(static_cast<std::size_t>(n));
}

// Appends one text of 'x' that ends `filler` bytes before the end of the block.
void append_text_leaving(std::vector<std::string>& texts, std::size_t filler) {
  // The final 1 is the new text's own NUL. After "first" and "second" (13 bytes) and with filler
  // 0, the text gets BLOCK - 14 characters and its NUL is the last byte of the block. The texts,
  // the filler and that NUL must fit in BLOCK, or the unsigned subtraction wraps to a length
  // std::string refuses.
  texts.push_back(std::string(BLOCK - filler - text_bytes(texts) - 1, 'x'));
}

// Runs `action` with file descriptor `fd` (1 or 2) sent to a file; returns what it wrote.
template <typename Action>
std::string capture_fd(int fd, Action action) {
  TempDir dir;
  const std::string path = dir.file("captured");
  // Keeps the original descriptor open under another number, so it can be put back after the
  // action.
  const int saved = ::dup(fd);
  const int target = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(target, fd);
  ::close(target);
  // Nothing is flushed here: only output that has reached the descriptor by the time the action
  // returns ends up in the file.
  action();
  ::dup2(saved, fd);
  ::close(saved);
  // The file is read while dir still exists, and after the descriptor points back to its old
  // target.
  return testing_support::read_text(path);
}

}  // namespace

TEST(Catalog, DeliveredBlocksSplitIntoTextsAndFiller) {
  struct Case { CatalogEdition edition; int limit; std::size_t entries; std::size_t filler; };
  const Case cases[] = {{CatalogEdition::standard, 160, 160, 964},
                        {CatalogEdition::group4, 180, 167, 624}};
  for (const Case& c : cases) {
    const MessageBlock& block = shell::builtin_message_block(c.edition);
    MessageTable table;
    EXPECT_EQ(shell::message_limit(c.edition), c.limit);
    // Fatal on failure, because the checks below index into the table.
    ASSERT_TRUE(shell::build_message_table(block, c.limit, table));
    ASSERT_EQ(table.entries.size(), c.entries);
    const int last = static_cast<int>(c.entries) - 1;
    // Entries are start offsets into the block, so the filler entry begins where the last text's
    // NUL ends.
    EXPECT_EQ(table.entries.back(), BLOCK - c.filler);
    EXPECT_EQ(shell::table_text(block, table, last), std::string(c.filler, ' '));
  }
}

TEST(Catalog, DeliveredTextsByNumber) {
  struct Case { CatalogEdition edition; int number; const char* text; };
  const Case cases[] = {
      {CatalogEdition::standard, 0, "convert: English Messages for Version 3.0 QMV Converters"},
      {CatalogEdition::standard, 1, "\r\nError %i:  %s\r\n"},
      {CatalogEdition::standard, 49, "\r%3d%% Done... "},
      {CatalogEdition::group4, 49, "\r%.3d%% Done... "},
      {CatalogEdition::standard, 99, "Too many messages!\r\r\n"},
      {CatalogEdition::standard, 128, "Please Specify Location of Cals Header:"},
      {CatalogEdition::standard, 158, "Error: Input and Output Files have the same name (%s)\r\n"},
      {CatalogEdition::group4, 159, "\rWarning Strip exceeds 32K \r\n"},
      {CatalogEdition::group4, 165, "           qmvg4 /Z%d %s \r\n"},
      {CatalogEdition::standard, 160, ""},  // beyond the catalogue
      {CatalogEdition::group4, -1, ""},
  };
  for (const Case& c : cases) {
    // message_text reads the catalogue in force, so each case first selects its own edition.
    shell::init_catalog(c.edition);
    EXPECT_EQ(shell::message_text(c.number), c.text) << "message " << c.number;
  }
  shell::init_catalog(CatalogEdition::standard);
}

TEST(Catalog, GroupFourCatalogueDiffersOnlyInProgressAndItsOwnTexts) {
  const auto standard = builtin_texts(CatalogEdition::standard);
  const auto group4 = builtin_texts(CatalogEdition::group4);
  ASSERT_EQ(standard.size(), 159u);
  ASSERT_EQ(group4.size(), 166u);
  for (std::size_t n = 0; n < standard.size(); ++n) {
    // Message 49 differs in its number format (%3d against %.3d), and 127 is left out as well. The
    // loop ends at 158, so the seven texts 159 to 165 that only the group 4 edition has are not
    // compared.
    if (n == 49 || n == 127) continue;
    EXPECT_EQ(group4[n], standard[n]) << "message " << n;
  }
}

TEST(CatalogSplit, NulAfterNulIsAnEmptyMessageAndTheRestIsFiller) {
  const MessageBlock block = block_of({"A", "", "B"});
  MessageTable table;
  ASSERT_TRUE(shell::build_message_table(block, 160, table));
  // Offsets by hand: "A" at 0 with its NUL at 1, the empty text is the NUL at 2, "B" at 3 with its
  // NUL at 4, and the blanks start at 5.
  ASSERT_EQ(table.entries, (std::vector<std::size_t>{0, 2, 3, 5}));
  EXPECT_EQ(shell::table_text(block, table, 1), "");
  EXPECT_EQ(shell::table_text(block, table, 3), std::string(BLOCK - 5, ' '));
  EXPECT_EQ(shell::table_text(block, table, 4), "");
}

TEST(CatalogSplit, LastTextEndingAtTheBlockEndLeavesNoFiller) {
  std::vector<std::string> texts{"first", "second"};
  append_text_leaving(texts, 0);
  const MessageBlock block = block_of(texts);
  MessageTable table;
  ASSERT_TRUE(shell::build_message_table(block, 160, table));
  // Three texts and three entries: no byte follows the last NUL, so no filler entry is added.
  ASSERT_EQ(table.entries.size(), 3u);
  EXPECT_EQ(shell::table_text(block, table, 2), texts[2]);
}

TEST(CatalogSplit, MoreMessagesThanTheLimitStopsAtTheLimit) {
  MessageBlock block;
  block.fill('\0');  // 6655 empty messages after message 0
  MessageTable table;
  EXPECT_FALSE(shell::build_message_table(block, 160, table));
  // The limit counts messages after message 0, so a limit of 160 allows 161 entries, numbered 0 to
  // 160. A failed split keeps the entries found up to there.
  EXPECT_EQ(table.entries.size(), 161u);
  EXPECT_EQ(table.entries.back(), 160u);

  std::vector<std::string> texts(160, "m");  // 159 after message 0, then the filler: 160
  EXPECT_TRUE(shell::build_message_table(block_of(texts), 160, table));
  EXPECT_EQ(table.entries.size(), 161u);
  texts.push_back("m");
  EXPECT_FALSE(shell::build_message_table(block_of(texts), 160, table));
}

TEST(CatalogSplit, UnterminatedBlockIsOneMessageReadUpToTheBlockEnd) {
  MessageBlock block;
  block.fill('z');
  MessageTable table;
  ASSERT_TRUE(shell::build_message_table(block, 160, table));
  // With no NUL in the block, the end of the block closes the text, and nothing is left for a
  // second entry.
  ASSERT_EQ(table.entries.size(), 1u);
  EXPECT_EQ(shell::table_text(block, table, 0).size(), BLOCK);
}

TEST(CatalogProgramBlock, MessageWithOtherPlaceholdersShowsTheBuiltinTextButKeepsItsBytes) {
  shell::init_catalog(CatalogEdition::standard);
  auto texts = builtin_texts(CatalogEdition::standard);
  texts[1] = "\r\nFehler %s:  %i\r\n";                 // argument kinds swapped
  texts[8] = "\r\nKonvertiere %s nach %s\r\n";         // same kinds
  texts[127] = "%s%s%s";                               // never checked
  const MessageBlock block = block_of(texts);
  // A program block is judged message by message: a text whose placeholders take other kinds of
  // argument is passed over for the built-in one, and the others stay in force. load_message_file
  // instead refuses the whole file for one such text.
  shell::install_program_block(block);
  EXPECT_EQ(shell::message_text(1), builtin_text(CatalogEdition::standard, 1));
  EXPECT_EQ(shell::message_text(8), texts[8]);
  EXPECT_EQ(shell::message_text(127), "%s%s%s");
  // The substitution happens at lookup only; the installed block still holds the swapped message
  // 1.
  EXPECT_EQ(block_string(shell::message_block()), block_string(block));
  shell::init_catalog(CatalogEdition::standard);
}

TEST(CatalogProgramBlock, MissingNumbersAndExtraMessagesFallBackSilently) {
  shell::init_catalog(CatalogEdition::standard);
  auto texts = builtin_texts(CatalogEdition::standard);
  // Leaves the texts 0 to 99, so entry 100 is the blank filler and 120 has no entry at all. Both
  // lookups must give the built-in text.
  texts.resize(100);
  texts[50] = "Bild im CCITT Gruppe 3 Format.\r\n";
  shell::install_program_block(block_of(texts));
  EXPECT_EQ(shell::message_text(50), texts[50]);
  EXPECT_EQ(shell::message_text(100), builtin_text(CatalogEdition::standard, 100));  // filler
  EXPECT_EQ(shell::message_text(120), builtin_text(CatalogEdition::standard, 120));

  // The loader ignores whatever lies beyond the limit.
  shell::install_program_block(block_of(builtin_texts(CatalogEdition::standard), '\0'));
  // The 964 NULs behind the last text take this block far past 160 messages, yet installing it
  // succeeds. The same bytes in a convert.msg end the run, see NulFilledFileHasTooManyMessages.
  EXPECT_EQ(shell::message_text(158), builtin_text(CatalogEdition::standard, 158));
  EXPECT_EQ(shell::message_text(160), "");
  shell::init_catalog(CatalogEdition::standard);
}

// Gives each test an empty current directory, no LINVRA and the standard catalogue, the three
// things load_message_file depends on here. TearDown puts the process state back, as later tests
// share it.
class MessageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    // Copied into a string before unsetenv, since the pointer from getenv need not stay valid once
    // the environment changes.
    if (const char* value = std::getenv("LINVRA")) old_linvra_ = value;
    ::unsetenv("LINVRA");
    shell::init_catalog(CatalogEdition::standard);
  }
  void TearDown() override {
    // Leaves the temporary directory before dir_ is destroyed, which happens after TearDown.
    std::filesystem::current_path(old_cwd_);
    if (old_linvra_) {
      ::setenv("LINVRA", old_linvra_->c_str(), 1);
    } else {
      ::unsetenv("LINVRA");
    }
    shell::init_catalog(CatalogEdition::standard);
  }

  static void write_bytes(const std::string& path, const std::string& bytes) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as "convert.msg" has an empty parent path, and create_directories is
    // skipped for it.
    if (!parent.empty()) std::filesystem::create_directories(parent);
    testing_support::write_text(path, bytes);
  }
  static void write_catalog(const std::string& path, const MessageBlock& block) {
    write_bytes(path, block_string(block));
  }

  // load_message_file with what it prints on standard output.
  static std::pair<MessageFileOutcome, std::string> load() {
    MessageFileOutcome outcome = MessageFileOutcome::none;
    // The lambda fills outcome by reference while capture_fd runs, so the pair may be built only
    // after this call.
    std::string out = capture_fd(1, [&] { outcome = shell::load_message_file(); });
    return {outcome, out};
  }

  // A standard catalogue whose message 8 says `word`.
  static MessageBlock marked_catalog(const std::string& word) {
    auto texts = builtin_texts(CatalogEdition::standard);
    // Keeps two %s as in the built-in message 8, so the placeholder check passes and the word
    // tells which file was loaded.
    texts[8] = "\r\n" + word + " %s -> %s\r\n";
    return block_of(texts);
  }

  TempDir dir_;
  std::filesystem::path old_cwd_;
  // Empty when LINVRA was not set at all, which TearDown must tell apart from a variable set to an
  // empty value.
  std::optional<std::string> old_linvra_;
};

TEST_F(MessageFile, NoFileKeepsTheCatalogueInForce) {
  ::setenv("LINVRA", dir_.file("nowhere").c_str(), 1);
  std::filesystem::create_directory(dir_.file("convert.msg"));  // a directory is no catalogue
  const auto [outcome, out] = load();
  EXPECT_EQ(outcome, MessageFileOutcome::none);
  EXPECT_EQ(out, "");
  EXPECT_EQ(block_string(shell::message_block()),
            block_string(shell::builtin_message_block(CatalogEdition::standard)));
}

TEST_F(MessageFile, CurrentDirectoryIsPreferredOverLinvra) {
  write_catalog(dir_.file("convert.msg"), marked_catalog("HERE"));
  // LINVRA names the directory above "language", so this is the path the loader would take if the
  // current directory held no file.
  write_catalog(dir_.file("tools/language/convert.msg"), marked_catalog("THERE"));
  ::setenv("LINVRA", dir_.file("tools").c_str(), 1);
  const auto [outcome, out] = load();
  EXPECT_EQ(outcome, MessageFileOutcome::loaded);
  EXPECT_EQ(out, "");
  EXPECT_EQ(shell::message_text(8), "\r\nHERE %s -> %s\r\n");
  EXPECT_EQ(block_string(shell::message_block()), block_string(marked_catalog("HERE")));
}

TEST_F(MessageFile, LinvraValueIsJoinedAsItStands) {
  // Two components of 200 characters make a long path while each stays under the usual limit of
  // 255 bytes for one name.
  const std::string long_dir =
      dir_.file(std::string(200, 'a') + "/" + std::string(200, 'b'));  // far beyond 256 bytes
  for (const std::string& linvra : {long_dir, dir_.path() + "/"}) {
    // Both rounds expect the same message 8. Without the reset, the text check of the second round
    // would pass on what the first one loaded.
    shell::init_catalog(CatalogEdition::standard);
    std::filesystem::remove_all(dir_.file("language"));
    write_catalog(linvra + "/language/convert.msg", marked_catalog("LINVRA"));
    ::setenv("LINVRA", linvra.c_str(), 1);
    EXPECT_EQ(load().first, MessageFileOutcome::loaded) << linvra;
    EXPECT_EQ(shell::message_text(8), "\r\nLINVRA %s -> %s\r\n");
  }
}

TEST_F(MessageFile, ShortFileIsRefusedAndTheCatalogueStays) {
  // 6000 bytes are fewer than a block holds, so the read cannot fill it.
  write_bytes("convert.msg", block_string(marked_catalog("SHORT")).substr(0, 6000));
  const auto [outcome, out] = load();
  EXPECT_EQ(outcome, MessageFileOutcome::failed);
  EXPECT_EQ(out, "Error reading message file!\n");
  EXPECT_EQ(block_string(shell::message_block()),
            block_string(shell::builtin_message_block(CatalogEdition::standard)));
}

TEST_F(MessageFile, LongerFileLoadsItsFirstBlock) {
  // Were the 344 extra NULs counted, the first would end the filler and the others would push the
  // file past its 160 messages.
  const std::string bytes = block_string(marked_catalog("LONG")) + std::string(344, '\0');
  write_bytes("convert.msg", bytes);
  EXPECT_EQ(load().first, MessageFileOutcome::loaded);
  EXPECT_EQ(block_string(shell::message_block()), bytes.substr(0, BLOCK));
}

TEST_F(MessageFile, LimitMessagesEndingAtTheBlockEndLoad) {
  auto texts = builtin_texts(CatalogEdition::standard);
  // The built-in texts end at 158, so this becomes message 159 and the long text below becomes
  // 160, the last number the limit allows.
  texts.push_back("one more");
  append_text_leaving(texts, 0);  // message 160 ends on the last byte: no filler entry
  write_catalog("convert.msg", block_of(texts));
  EXPECT_EQ(load().first, MessageFileOutcome::loaded);
  EXPECT_EQ(shell::message_text(160), texts[160]);
}

TEST_F(MessageFile, TooManyMessagesPrintTheNewMessage99AndEndTheRun) {
  auto texts = builtin_texts(CatalogEdition::standard);
  // The complaint about too many messages is itself a catalogue text, and the one from the file
  // being loaded is expected, not the built-in one.
  texts[99] = "Zu viele Meldungen!\r\r\n";
  texts.push_back("one more");
  append_text_leaving(texts, 1);  // the one blank behind it is a 161st message
  write_catalog("convert.msg", block_of(texts));

  // EXPECT_EXIT runs its statement in a child process and matches only standard error. The child
  // therefore sends its standard output to a file that the parent reads afterwards. The expected
  // status 206 is -50 cut to eight bits.
  const std::string captured = dir_.file("stdout");
  EXPECT_EXIT(
      {
        const int fd = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        shell::load_message_file();
      },
      ::testing::ExitedWithCode(256 - 50), "");
  EXPECT_EQ(testing_support::read_text(captured), "Zu viele Meldungen!\r\r\n");
}

TEST_F(MessageFile, GroupFourLimitTakesMoreMessages) {
  auto texts = builtin_texts(CatalogEdition::group4);  // 165 messages after message 0
  texts[160] = "Streifen auf %d setzen ( Schalter /Z%d )\r\n";
  // With the filler this makes 166 messages after message 0: more than the standard limit of 160,
  // fewer than the 180 of group 4.
  write_catalog("convert.msg", block_of(texts));
  EXPECT_EXIT(shell::load_message_file(), ::testing::ExitedWithCode(256 - 50), "");

  // The first load ended a child process, so the catalogue here is still the standard one until
  // this call raises the limit.
  shell::init_catalog(CatalogEdition::group4);
  EXPECT_EQ(load().first, MessageFileOutcome::loaded);
  EXPECT_EQ(shell::message_text(160), texts[160]);
}

TEST_F(MessageFile, NulFilledFileHasTooManyMessages) {
  // 158 texts after message 0 plus 964 empty ones from the NULs make 1122 messages, against a
  // limit of 160.
  write_catalog("convert.msg", block_of(builtin_texts(CatalogEdition::standard), '\0'));
  EXPECT_EXIT(shell::load_message_file(), ::testing::ExitedWithCode(256 - 50), "");
}

TEST_F(MessageFile, OtherPlaceholderKindsAreRefused) {
  auto texts = builtin_texts(CatalogEdition::standard);
  // One message with swapped kinds is enough to have the whole file refused and the old block
  // kept.
  texts[1] = "\r\nError %s:  %i\r\n";
  write_catalog("convert.msg", block_of(texts));
  const auto [outcome, out] = load();
  EXPECT_EQ(outcome, MessageFileOutcome::failed);
  EXPECT_EQ(out, "Invalid message file!\r\n\a");
  EXPECT_EQ(block_string(shell::message_block()),
            block_string(shell::builtin_message_block(CatalogEdition::standard)));
}

TEST_F(MessageFile, WidthPrecisionAndMessage127MayDiffer) {
  auto texts = builtin_texts(CatalogEdition::standard);
  // The built-in text has %3d: still one integer followed by a literal percent sign, so only the
  // precision and the wording change.
  texts[49] = "\r%.3d%% fertig... ";
  texts[127] = "%s %d %n";
  write_catalog("convert.msg", block_of(texts));
  EXPECT_EQ(load().first, MessageFileOutcome::loaded);
  EXPECT_EQ(shell::message_text(49), texts[49]);
}

TEST(MessagePrint, MessagesAreFormattedOntoTheirStream) {
  shell::init_catalog(CatalogEdition::group4);
  const std::string out = capture_fd(1, [] {
    shell::print_message(shell::Stream::out, 8, {"scan.tif", "./scan.qmv"});
  });
  const std::string err = capture_fd(2, [] {
    // The group 4 text uses %.3d, so 7 is printed as 007.
    shell::print_message(shell::Stream::err, 49, {7});
    // print_text does no formatting: %% and %d come out unchanged, whereas print_message turns %%
    // into a single percent sign.
    shell::print_text(shell::Stream::err, "100%% %d\n");
  });
  EXPECT_EQ(out, "\r\nConverting scan.tif to ./scan.qmv\r\n");
  EXPECT_EQ(err, "\r007% Done... 100%% %d\n");
  shell::init_catalog(CatalogEdition::standard);
}
