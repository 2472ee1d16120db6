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

// Offsets are counted from the end of the file. The trailer opens with the message block, the
// ConfigRecord follows it, and the last 20 bytes hold a 16-character marker and the record's own
// position as a little-endian 32-bit number.
constexpr std::size_t kTrailer = shell::TRAILER_BYTES;

// Checks a program nobody has configured yet. The size check comes first because the subtraction
// below would wrap round on a shorter file. A failed ASSERT leaves only this helper, so a caller
// looping over programs goes on to the next one.
void expect_delivered(const std::string& path, shell::CatalogEdition edition) {
  Bytes program = read_file(path);
  ASSERT_GT(program.size(), kTrailer) << path;
  const std::size_t block_at = program.size() - kTrailer;
  EXPECT_EQ(std::memcmp(&program[program.size() - 20], "0123456789ABCDEF", 16), 0) << path;
  EXPECT_EQ(platform::get_le32(&program[program.size() - 4]), block_at + shell::MESSAGE_BLOCK_BYTES) << path;
  shell::ConfigRecord config = config_record_of(program);
  // A delivered record holds -1 here. The first start replaces it with the format chosen in the
  // menu, for example 1 in FirstStartStoresTheAnswersInPlace.
  EXPECT_EQ(config.output_format, -1);
  EXPECT_EQ(config.message_block_position, block_at);
  // Every other byte of the delivered record is zero.
  Bytes record(program.begin() + static_cast<long>(block_at + shell::MESSAGE_BLOCK_BYTES),
               program.begin() + static_cast<long>(block_at + shell::MESSAGE_BLOCK_BYTES + 306));
  // The scan starts behind the first 16 bytes, six 2-byte fields and the 4-byte block position,
  // since output_format and the block position are not zero. It stops at the first byte that
  // differs, so a shifted record gives one message and not hundreds.
  for (std::size_t i = 16; i < record.size(); ++i) ASSERT_EQ(record[i], 0) << path << " byte " << i;
  const shell::MessageBlock& builtin = shell::builtin_message_block(edition);
  EXPECT_EQ(std::memcmp(&program[block_at], builtin.data(), builtin.size()), 0) << path;
}

// A ConfigRecord whose fields all differ, and its bytes written field by field by hand.
shell::ConfigRecord distinct_config_record() {
  // Neighbouring fields get different values so that two swapped fields show up. Words such as
  // 0x0101 read the same in either byte order; the order is tested by values such as 0xA1B2C3D4,
  // stored as d4 c3 b2 a1, and -15, stored as f1 ff.
  shell::ConfigRecord c;
  c.output_format = 0x0101;
  c.erase_input = 0x0202;
  c.input_format = 0x0303;
  c.config_reserved_word = 0x0404;
  c.switch_i = 0x0505;
  c.switch_m = 0x0606;
  c.message_block_position = 0xA1B2C3D4;
  shell::store_fixed_text(c.output_dir, "out/");
  c.x_position = 1.5;
  c.y_position = -2.25;
  c.scale = 3.5;
  c.density = 300.0;
  c.reserved_real = 4.75;
  c.config_reserved_real = 5.125;
  c.config_reserved_short = 0x0707;
  c.skip_factor = -15;
  c.speckle_limit = 80;
  c.rotation = 3;
  c.image_mode = 7;
  c.color = 0x0808;
  c.reserved_short = 0x0909;
  shell::store_fixed_text(c.name, "dw");
  return c;
}

// Written out by hand and not with the encoder, so that the encoder and the decoder are each held
// against a fixed layout. When a field is added or moved, these bytes and distinct_config_record
// must change together.
Bytes distinct_config_bytes() {
  Bytes b = testing_support::from_hex(
      "0101 0202 0303 0404 0505 0606 d4c3b2a1"  // output_format to switch_m, block position
      "6f75742f");                              // output_dir "out/"
  // output_dir starts at byte 16 and is zero-filled up to byte 100, which gives it 84 bytes. The
  // reals follow at 100, which is no multiple of 8, so the stored record is packed and need not
  // match the struct in memory.
  b.resize(100, 0);
  Bytes rest = testing_support::from_hex(
      "000000000000f83f 00000000000002c0"    // x 1.5, y -2.25
      "0000000000000c40 0000000000c07240"    // scale 3.5, density 300.0
      "0000000000001340 0000000000801440"    // reserved_real 4.75, config_reserved_real 5.125
      "0707 f1ff 5000 0300 0700 0808 0909"   // config_reserved_short, skip -15, speckle 80,
                                             // rotation 3, mode 7, colour, reserved_short
      "6477");                               // name "dw"
  b.insert(b.end(), rest.begin(), rest.end());
  // The six reals end at 148 and the seven words at 162, where the name begins. Zeros fill the
  // rest of the name up to byte 306.
  b.resize(shell::CONFIG_RECORD_BYTES, 0);
  return b;
}

// Comparing one field at a time names the field that differs and leaves out any padding between
// the members.
void expect_same_record(const shell::ConfigRecord& a, const shell::ConfigRecord& b) {
  EXPECT_EQ(a.output_format, b.output_format);
  EXPECT_EQ(a.erase_input, b.erase_input);
  EXPECT_EQ(a.input_format, b.input_format);
  EXPECT_EQ(a.config_reserved_word, b.config_reserved_word);
  EXPECT_EQ(a.switch_i, b.switch_i);
  EXPECT_EQ(a.switch_m, b.switch_m);
  EXPECT_EQ(a.message_block_position, b.message_block_position);
  EXPECT_EQ(a.output_dir, b.output_dir);
  EXPECT_EQ(a.x_position, b.x_position);
  EXPECT_EQ(a.y_position, b.y_position);
  EXPECT_EQ(a.scale, b.scale);
  EXPECT_EQ(a.density, b.density);
  EXPECT_EQ(a.reserved_real, b.reserved_real);
  EXPECT_EQ(a.config_reserved_real, b.config_reserved_real);
  EXPECT_EQ(a.config_reserved_short, b.config_reserved_short);
  EXPECT_EQ(a.skip_factor, b.skip_factor);
  EXPECT_EQ(a.speckle_limit, b.speckle_limit);
  EXPECT_EQ(a.rotation, b.rotation);
  EXPECT_EQ(a.image_mode, b.image_mode);
  EXPECT_EQ(a.color, b.color);
  EXPECT_EQ(a.reserved_short, b.reserved_short);
  EXPECT_EQ(a.name, b.name);
}

}  // namespace

// Encoding and decoding are both compared with the handmade bytes. A plain round trip would still
// pass if both sides had the same wrong offset. The hex text makes a failure readable.
TEST(ConfigRecordLayout, FieldsStandAtTheirOffsets) {
  const Bytes expected = distinct_config_bytes();
  ASSERT_EQ(expected.size(), 306u);
  auto b = shell::encode_config_record(distinct_config_record());
  EXPECT_EQ(testing_support::to_hex(Bytes(b.begin(), b.end())), testing_support::to_hex(expected));
  expect_same_record(shell::decode_config_record(expected.data()), distinct_config_record());
}

// Starts from a record in which every field tested here differs from its default, so a field the
// function forgets keeps its old value and is caught. The reserved word and the block position
// must come through unchanged; without the position the message block could no longer be found.
TEST(ConfigRecordLayout, UnconfiguredDefaults) {
  shell::ConfigRecord c = distinct_config_record();
  shell::store_unconfigured_defaults(c);
  EXPECT_EQ(c.output_format, 3);
  EXPECT_EQ(c.erase_input, 0);
  EXPECT_EQ(c.input_format, 4);
  EXPECT_EQ(c.config_reserved_word, 0x0404);  // kept
  EXPECT_EQ(c.switch_i, 0);
  EXPECT_EQ(c.switch_m, 0);
  EXPECT_EQ(c.message_block_position, 0xA1B2C3D4u);  // kept
  EXPECT_EQ(shell::fixed_text(c.output_dir), "./");
  EXPECT_EQ(c.x_position, 0.0);
  EXPECT_EQ(c.y_position, 0.0);
  EXPECT_EQ(c.scale, 1.0);
  EXPECT_EQ(c.density, -1.0);  // none
  EXPECT_EQ(c.reserved_real, 0.0);
  EXPECT_EQ(c.config_reserved_real, 1.0);
  EXPECT_EQ(c.config_reserved_short, 0);
  EXPECT_EQ(c.skip_factor, -1);
  EXPECT_EQ(c.speckle_limit, 0);
  EXPECT_EQ(c.rotation, 0);
  EXPECT_EQ(c.image_mode, 5);
  EXPECT_EQ(c.color, 7);
  EXPECT_EQ(c.reserved_short, 0);
  EXPECT_EQ(shell::fixed_text(c.name), "");
}

// The steered program is checked in every build, the real programs only when their directory
// exists.
TEST(ProgramTrailer, EveryBuiltProgramCarriesTheDeliveredTrailer) {
  expect_delivered(testing_support::built_program("tests/driver/steer_program"), shell::CatalogEdition::standard);
  const std::string programs = testing_support::build_dir() + "/programs";
  if (!std::filesystem::exists(programs)) return;
  for (const auto& entry : std::filesystem::directory_iterator(programs)) {
    // Directories and files the owner may not execute are passed over, because only the programs
    // themselves carry a trailer.
    if (!entry.is_regular_file() || (entry.status().permissions() & std::filesystem::perms::owner_exec) ==
                                        std::filesystem::perms::none)
      continue;
    const std::string name = entry.path().filename().string();
    expect_delivered(entry.path().string(),
                     name == "qmvg4" ? shell::CatalogEdition::group4 : shell::CatalogEdition::standard);
  }
}

// With standard input closed, the prompt for the return key meets the end of input at once. The
// run must end there with status 113 and leave the program file as it was, so that the next start
// asks again.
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
  // Owner, group and others each get different rights here. A write-back that made a new file with
  // default rights would be caught by the mode check further down.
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
  // Compares everything up to the start of the record, that is the program image and the message
  // block. The next check covers the 20 bytes of marker and position at the end, which leaves the
  // record as the part that may differ.
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + static_cast<long>(block_at + shell::MESSAGE_BLOCK_BYTES),
                         after.begin()));
  EXPECT_TRUE(std::equal(before.end() - 20, before.end(), after.end() - 20));
  shell::ConfigRecord c = config_record_of(after);
  EXPECT_EQ(c.output_format, 1);
  EXPECT_EQ(c.skip_factor, -15);
  // Rotation is stored as a number of quarter turns: -90 degrees is the same direction as 270, and
  // 270 / 90 = 3.
  EXPECT_EQ(c.rotation, 3);
  EXPECT_EQ(c.density, 300.0);
  EXPECT_EQ(c.message_block_position, block_at);
  struct stat st;
  ASSERT_EQ(::stat(prog.path().c_str(), &st), 0);
  // The mask drops the file-type bits that st_mode also carries and keeps the permission bits.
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
  // Byte 6 of the record is config_reserved_word, behind three 2-byte fields. The menu has no
  // answer for it, so its value can only survive if the write-back starts from the record it has
  // read.
  platform::put_le16(&program[position + 6], 0xBEEF);
  write_file(prog.path(), program);
  ASSERT_EQ(prog.configure().exit_status, 2);
  testing_support::RunOptions options;
  options.stdin_text = MenuAnswers{}.text();
  // The first write-back came from the first start. This one comes from -C on a program already
  // configured, so both ways into the menu are covered.
  ASSERT_EQ(prog.run({"-C", "x.xyz"}, options).exit_status, 2);
  // The field is signed, so 0xBEEF comes back as -16657 and the expected value needs the same
  // cast.
  EXPECT_EQ(config_record_of(read_file(prog.path())).config_reserved_word, static_cast<std::int16_t>(0xBEEF));
}

TEST(ProgramTrailer, DamagedTrailersEndTheRunBeforeAnythingElse) {
  // Each case changes one thing in a good program file and names the exact text the run must
  // print. An appended byte moves the marker off its place, and a position 10 bytes before the end
  // leaves no room for a 306-byte record.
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
         // Byte 12 of the record is message_block_position. The record itself stays readable, so
         // the run gets as far as the message block and prints the other text.
         platform::put_le32(&p[at + 12], static_cast<std::uint32_t>(p.size()));
       },
       "Bad message trailer.  Please contact your dealer!\n"},
  };
  for (const auto& c : cases) {
    // A new copy for each case keeps one damage from adding to the next.
    SteeredProgram prog;
    Bytes program = read_file(prog.path());
    c.damage(program);
    write_file(prog.path(), program);
    auto r = prog.run({"x"});
    // Standard output must stay empty and the file unchanged: the trailer is checked before the
    // banner, the first-start prompt and any write.
    EXPECT_EQ(r.exit_status, 255) << c.what;
    EXPECT_EQ(r.err, c.text) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(read_file(prog.path()), program) << c.what;
  }
}

// Loading follows the two stored positions, but the write-back also demands that block, record and
// marker stand in one run at the end. This file meets the first condition and not the second.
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
  // The inserted copy pushes the record back by one block length, so the position at the end of
  // the file must move with it.
  at += static_cast<std::uint32_t>(block.size());
  platform::put_le32(&program[program.size() - 4], at);
  // block_at now names the inserted copy. The original block stands between it and the record,
  // which is the gap the write-back must refuse.
  platform::put_le32(&program[at + 12], static_cast<std::uint32_t>(block_at));
  write_file(prog.path(), program);
  ASSERT_EQ(prog.run({"x.xyz"}).exit_status, 2);  // it still loads
  testing_support::RunOptions options;
  options.stdin_text = MenuAnswers{}.text();
  auto r = prog.run({"-C", "x.xyz"}, options);
  // The refusal comes after the menu has been answered, with status 254, and the program file must
  // still hold every byte it had.
  EXPECT_EQ(r.exit_status, 254);
  EXPECT_NE(r.err.find("Writing new configuration to disk...\r\nError Writing Output File"), std::string::npos);
  EXPECT_EQ(read_file(prog.path()), program);
}

// The new configuration goes into a copy of the program first, so a write that fails halfway must
// cost neither the old program nor leave the partial copy behind.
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

// A name of 255 characters leaves no room for any suffix, so a copy named by simply adding one
// could not be created.
TEST(ProgramTrailer, AProgramWithANameOfTheLongestLengthsIsConfigured) {
  // The new copy's name is cut short within the 255-byte limit, not the program's name.
  for (std::size_t length : {244u, 245u, 250u, 255u}) {
    testing_support::ProgramCopy prog("tests/driver/steer_program", std::string(length, 'p'));
    auto r = prog.first_start(MenuAnswers{}.text());
    EXPECT_EQ(r.exit_status, 2) << length << ": " << r.err;
    EXPECT_NE(r.err.find("Configuration saved!"), std::string::npos) << length;
    EXPECT_EQ(config_record_of(read_file(prog.path())).density, 300.0) << length;
    std::size_t entries = 0;
    // Entries are counted here and not searched by name, because the name of the temporary copy
    // may have been cut short. Only the program itself may remain.
    for (const auto& entry : std::filesystem::directory_iterator(prog.dir())) {
      (void)entry;
      ++entries;
    }
    EXPECT_EQ(entries, 1u) << length << ": a temporary copy left behind";
  }
}
