// The program trailer of a built program: the delivered layout, the first start, the
// write-back, and damaged trailers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "platform/endian.h"
#include "program_fixture.h"
#include "shell/catalog.h"
#include "shell/trailer.h"
#include "stored_config.h"

using driver_test::MenuAnswers;
using driver_test::SteeredProgram;
using testing_support::Bytes;
using testing_support::config_record_of;
using testing_support::read_file;
using testing_support::write_file;

namespace {

constexpr std::size_t kTrailer = shell::TRAILER_BYTES;

void expect_delivered(const std::string& path, shell::CatalogEdition edition) {
  Bytes program = read_file(path);
  ASSERT_GT(program.size(), kTrailer) << path;
  const std::size_t block_at = program.size() - kTrailer;
  EXPECT_EQ(std::memcmp(&program[program.size() - 20], "0123456789ABCDEF", 16), 0) << path;
  EXPECT_EQ(platform::get_le32(&program[program.size() - 4]), block_at + shell::MESSAGE_BLOCK_BYTES) << path;
  shell::ConfigRecord config = config_record_of(program);
  EXPECT_EQ(config.output_format, -1);
  EXPECT_EQ(config.message_block_position, block_at);
  // Every other byte of the delivered record is zero.
  Bytes record(program.begin() + static_cast<long>(block_at + shell::MESSAGE_BLOCK_BYTES),
               program.begin() + static_cast<long>(block_at + shell::MESSAGE_BLOCK_BYTES + 306));
  for (std::size_t i = 16; i < record.size(); ++i) ASSERT_EQ(record[i], 0) << path << " byte " << i;
  const shell::MessageBlock& builtin = shell::builtin_message_block(edition);
  EXPECT_EQ(std::memcmp(&program[block_at], builtin.data(), builtin.size()), 0) << path;
}

}  // namespace

TEST(ConfigRecordLayout, FieldsStandAtTheirOffsets) {
  shell::ConfigRecord c;
  shell::store_unconfigured_defaults(c);
  c.config_reserved_word = 0x1234;
  c.message_block_position = 0xA1B2C3D4;
  auto b = shell::encode_config_record(c);
  ASSERT_EQ(b.size(), 306u);
  EXPECT_EQ(platform::get_le16(&b[0]), 3);       // output_format
  EXPECT_EQ(platform::get_le16(&b[4]), 4);       // input_format
  EXPECT_EQ(platform::get_le16(&b[6]), 0x1234);  // config_reserved_word
  EXPECT_EQ(platform::get_le32(&b[12]), 0xA1B2C3D4u);
  EXPECT_STREQ(reinterpret_cast<const char*>(&b[16]), "./");
  EXPECT_EQ(platform::get_le_double(&b[116]), 1.0);   // scale
  EXPECT_EQ(platform::get_le_double(&b[124]), -1.0);  // density: none
  EXPECT_EQ(platform::get_le_double(&b[140]), 1.0);   // config_reserved_real
  EXPECT_EQ(static_cast<std::int16_t>(platform::get_le16(&b[150])), -1);  // skip_factor
  EXPECT_EQ(platform::get_le16(&b[156]), 5);  // image_mode
  EXPECT_EQ(platform::get_le16(&b[158]), 7);  // color
  EXPECT_EQ(b[162], 0);                       // name
  shell::ConfigRecord back = shell::decode_config_record(b.data());
  EXPECT_EQ(shell::encode_config_record(back), b);
}

TEST(ProgramTrailer, EveryBuiltProgramCarriesTheDeliveredTrailer) {
  expect_delivered(testing_support::built_program("tests/driver/steer_program"), shell::CatalogEdition::standard);
  const std::string programs = testing_support::build_dir() + "/programs";
  if (!std::filesystem::exists(programs)) return;
  for (const auto& entry : std::filesystem::directory_iterator(programs)) {
    if (!entry.is_regular_file() || (entry.status().permissions() & std::filesystem::perms::owner_exec) ==
                                        std::filesystem::perms::none)
      continue;
    const std::string name = entry.path().filename().string();
    expect_delivered(entry.path().string(),
                     name == "qmvg4" ? shell::CatalogEdition::group4 : shell::CatalogEdition::standard);
  }
}

TEST(ProgramTrailer, EndOfInputAtTheFirstStartWritesNothing) {
  SteeredProgram prog;
  Bytes before = read_file(prog.path());
  testing_support::RunOptions options;
  options.close_stdin = true;
  auto r = prog.run({"x"}, options);
  EXPECT_EQ(r.exit_status, 113);
  EXPECT_EQ(r.out, "This program must be configured before proceeding.  Please type the\r\n"
                   "return key to begin:Interrupted!\a\r\n");
  EXPECT_EQ(read_file(prog.path()), before);
}

TEST(ProgramTrailer, FirstStartStoresTheAnswersInPlace) {
  SteeredProgram prog;
  ASSERT_EQ(::chmod(prog.path().c_str(), 0751), 0);
  Bytes before = read_file(prog.path());
  MenuAnswers answers;
  answers.output_format = "1";
  answers.skip = "-15";
  answers.rotation = "-90";
  auto r = prog.configure(answers);
  ASSERT_EQ(r.exit_status, 2) << r.err;  // nothing matched the name
  EXPECT_NE(r.err.find("Writing new configuration to disk...\r\nConfiguration saved!\r\n"), std::string::npos);

  Bytes after = read_file(prog.path());
  ASSERT_EQ(after.size(), before.size());
  // The program image itself is untouched; only the record changed.
  const std::size_t block_at = before.size() - kTrailer;
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + static_cast<long>(block_at + shell::MESSAGE_BLOCK_BYTES),
                         after.begin()));
  EXPECT_TRUE(std::equal(before.end() - 20, before.end(), after.end() - 20));
  shell::ConfigRecord c = config_record_of(after);
  EXPECT_EQ(c.output_format, 1);
  EXPECT_EQ(c.skip_factor, -15);
  EXPECT_EQ(c.rotation, 3);
  EXPECT_EQ(c.density, 300.0);
  EXPECT_EQ(c.message_block_position, block_at);
  struct stat st;
  ASSERT_EQ(::stat(prog.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u);

  // The next start goes straight to the banner.
  auto next = prog.run({"x.xyz"});
  EXPECT_EQ(next.out.find("This program must be configured"), std::string::npos);
  EXPECT_EQ(next.err.rfind("Steered Test Conversion Utility\n", 0), 0u);
}

TEST(ProgramTrailer, ReservedWordSurvivesEveryWriteBack) {
  SteeredProgram prog;
  Bytes program = read_file(prog.path());
  std::uint32_t position = platform::get_le32(&program[program.size() - 4]);
  platform::put_le16(&program[position + 6], 0xBEEF);
  write_file(prog.path(), program);
  ASSERT_EQ(prog.configure().exit_status, 2);
  testing_support::RunOptions options;
  options.stdin_text = MenuAnswers{}.text();
  ASSERT_EQ(prog.run({"-C", "x.xyz"}, options).exit_status, 2);
  EXPECT_EQ(config_record_of(read_file(prog.path())).config_reserved_word, static_cast<std::int16_t>(0xBEEF));
}

TEST(ProgramTrailer, DamagedTrailersEndTheRunBeforeAnythingElse) {
  struct Case {
    const char* what;
    void (*damage)(Bytes&);
    const char* text;
  };
  const Case cases[] = {
      {"a byte appended", [](Bytes& p) { p.push_back(0); }, "Bad configuration.  Please contact your dealer!\n"},
      {"marker changed", [](Bytes& p) { p[p.size() - 5] = 'X'; }, "Bad configuration.  Please contact your dealer!\n"},
      {"position past the end",
       [](Bytes& p) { platform::put_le32(&p[p.size() - 4], static_cast<std::uint32_t>(p.size() - 10)); },
       "Bad configuration.  Please contact your dealer!\n"},
      {"block position past the end",
       [](Bytes& p) {
         std::uint32_t at = platform::get_le32(&p[p.size() - 4]);
         platform::put_le32(&p[at + 12], static_cast<std::uint32_t>(p.size()));
       },
       "Bad message trailer.  Please contact your dealer!\n"},
  };
  for (const auto& c : cases) {
    SteeredProgram prog;
    Bytes program = read_file(prog.path());
    c.damage(program);
    write_file(prog.path(), program);
    auto r = prog.run({"x"});
    EXPECT_EQ(r.exit_status, 255) << c.what;
    EXPECT_EQ(r.err, c.text) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(read_file(prog.path()), program) << c.what;
  }
}

TEST(ProgramTrailer, WriteBackRefusesATrailerNotLaidOutAsTheMenuWritesIt) {
  SteeredProgram prog;
  ASSERT_EQ(prog.configure().exit_status, 2);
  // A readable trailer whose parts are not one run at the end: a copy of the block stands
  // before the program image's last bytes and the record points at it.
  Bytes program = read_file(prog.path());
  std::uint32_t at = platform::get_le32(&program[program.size() - 4]);
  const std::size_t block_at = at - shell::MESSAGE_BLOCK_BYTES;
  Bytes block(program.begin() + static_cast<long>(block_at), program.begin() + static_cast<long>(at));
  program.insert(program.begin() + static_cast<long>(block_at), block.begin(), block.end());
  at += static_cast<std::uint32_t>(block.size());
  platform::put_le32(&program[program.size() - 4], at);
  platform::put_le32(&program[at + 12], static_cast<std::uint32_t>(block_at));
  write_file(prog.path(), program);
  ASSERT_EQ(prog.run({"x.xyz"}).exit_status, 2);  // it still loads
  testing_support::RunOptions options;
  options.stdin_text = MenuAnswers{}.text();
  auto r = prog.run({"-C", "x.xyz"}, options);
  EXPECT_EQ(r.exit_status, 254);
  EXPECT_NE(r.err.find("Writing new configuration to disk...\r\nError Writing Output File"), std::string::npos);
  EXPECT_EQ(read_file(prog.path()), program);
}

TEST(ProgramTrailer, AFailedWriteBackLeavesTheOldFile) {
  SteeredProgram prog;
  Bytes before = read_file(prog.path());
  testing_support::RunOptions options;
  options.file_size_limit = 4096;  // the new copy cannot be written
  auto r = prog.first_start(MenuAnswers{}.text(), options);
  EXPECT_EQ(r.exit_status, 254) << r.err;
  EXPECT_EQ(read_file(prog.path()), before);
  for (const auto& entry : std::filesystem::directory_iterator(prog.dir()))
    EXPECT_EQ(entry.path().filename().string().find("prog.new"), std::string::npos) << "temporary left behind";
}

TEST(ProgramTrailer, AProgramWithANameOfTheLongestLengthsIsConfigured) {
  // The new copy's name is cut short within the 255-byte limit, not the program's name.
  for (std::size_t length : {244u, 245u, 250u, 255u}) {
    testing_support::ProgramCopy prog("tests/driver/steer_program", std::string(length, 'p'));
    auto r = prog.first_start(MenuAnswers{}.text());
    EXPECT_EQ(r.exit_status, 2) << length << ": " << r.err;
    EXPECT_NE(r.err.find("Configuration saved!"), std::string::npos) << length;
    EXPECT_EQ(config_record_of(read_file(prog.path())).density, 300.0) << length;
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(prog.dir())) {
      (void)entry;
      ++entries;
    }
    EXPECT_EQ(entries, 1u) << length << ": a temporary copy left behind";
  }
}
