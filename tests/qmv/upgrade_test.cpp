/*
 * Checks the in-place upgrade of a QMV 1 raster: convert_qmv1_to_qmv2_file appends an image
 * record, the rub blocks read from a .rub file if there is one, and a trailer that lists them. The
 * helpers spell out the expected blocks as hex, independently of the trailer encoder, and the
 * tests compare what was appended after the untouched raster bytes. A successful upgrade deletes
 * the .rub but leaves the .qmd. The other tests cover a second run, the printed text, failures
 * that must leave the input as it was, and inputs named like a side file.
 */
#include "qmv/upgrade.h"

#include <gtest/gtest.h>

#include <optional>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "image_records.h"
#include "qmv/qmv2_trailer.h"
#include "shell/catalog.h"
#include "shell/output.h"
#include "test_support.h"

using testing_support::Bytes;
using testing_support::file_exists;
using testing_support::from_hex;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::to_hex;
using testing_support::write_file;
using testing_support::write_text;

namespace {

// The driver's record: configured settings with the switches applied.
qmv::ImageRecord drivers_record() {
  qmv::ImageRecord r = qmv_test::default_record();
  // This number and the name below are not in a .qmd line, so they show whether the upgrade kept
  // or cleared them.
  r.reserved_real = 0.5;
  std::strcpy(r.name.data(), "configured");
  return r;
}

// A QMV 1 raster of `bytes` bytes: 2 lines of 16 pixels, then filler the upgrade never reads.
Bytes raster(std::size_t bytes) {
  // The header is high byte first: 0002 is 2 lines and 0010 is 16 pixels.
  Bytes b = from_hex("0002 0010");
  while (b.size() < bytes) b.push_back(static_cast<std::uint8_t>(b.size() * 13));
  b.resize(bytes);
  return b;
}

// Little-endian hex of a number of `bytes` bytes.
std::string le(std::uint64_t value, int bytes) {
  Bytes b;
  // For example le(400, 4) gives 90 01 00 00, since 400 is 0x190.
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return to_hex(b);
}

// The order of the fields is that of the braces in the cases: {2, 0, 1, 400, 208} is kind 2,
// format 0, count 1, at offset 400, 208 bytes long.
struct Entry { int kind, format, count; std::uint64_t offset, length; };

// The result is always 344 bytes for up to 20 entries: a head of 24 bytes and 20 slots of 16, the
// unused ones zero.
std::string trailer_hex(const std::vector<Entry>& entries) {
  std::string hex = "00 00 00 00 00 00 00 00 1a 1a 55 64 73 82 43 4a 49 49 ff ff 02 00 " + le(entries.size(), 2);
  for (const auto& e : entries)
    hex += " " + le(e.kind, 2) + " " + le(e.format, 2) + " 02 00 " + le(e.count, 2) + " " + le(e.offset, 4) + " " +
           le(e.length, 4);
  for (std::size_t i = entries.size(); i < 20; ++i) hex += " " + to_hex(Bytes(16, 0));
  return hex;
}

// One rub block is 168 bytes: 8 of head, four doubles (32) and 128 zeros.
std::string rub_hex(double a, double b, double c, double d) {
  std::string hex = "00 00 02 00 00 00 00 00";
  for (double v : {a, b, c, d}) {
    std::uint64_t bits;
    // Copies the bits of the double, so that le() can write them out low byte first.
    std::memcpy(&bits, &v, 8);
    hex += " " + le(bits, 8);
  }
  return hex + " " + to_hex(Bytes(128, 0));
}

std::string record_hex(const qmv::ImageRecord& r) {
  qmv::ImageRecordBytes b = qmv::encode_image_record(r);
  return to_hex(Bytes(b.begin(), b.end()));
}

std::string rub_groups(int n) {
  std::string text;
  // The numbers must match the rub_hex(i, 1.5, -2, 30) calls that build the expected blocks; 3e1
  // is the same 30 in another notation.
  for (int i = 0; i < n; ++i) text += std::to_string(i) + " 1.5 -2 3e1\r\n";
  return text;
}

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  // Exactly one space goes between parts, because the result is compared as text with the output
  // of to_hex.
  for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

}  // namespace

TEST(Upgrade, SideFileCasesAppendTheirBlocks) {
  const qmv::ImageRecord base = [] {
    qmv::ImageRecord r = drivers_record();
    // Lines and width come from the raster's header, not from the driver's record.
    r.lines = 2;
    r.width = 16;
    return r;
  }();
  const qmv::ImageRecord from_full_qmd = [&] {
    qmv::ImageRecord r = base;
    r.speckle_limit = 1, r.skip_factor = 2, r.image_mode = 3, r.color = 4, r.rotation = 5, r.reserved_short = 6;
    r.x_position = 7.5, r.y_position = 8.5, r.scale = 9.0, r.density = 10.0;
    // A complete .qmd line also clears the two values it does not carry, so 0.5 and "configured"
    // are gone.
    r.reserved_real = 0.0;
    r.name.fill('\0');
    return r;
  }();
  const qmv::ImageRecord from_broken_qmd = [&] {
    qmv::ImageRecord r = base;
    // A line that breaks off at the fifth value replaces the first four only; the number and the
    // name that a full line would clear stay.
    r.speckle_limit = 1, r.skip_factor = 2, r.image_mode = 3, r.color = 4;
    return r;
  }();
  // The same kind of trailer in big-endian order. The upgrade does not take it for a QMV 2
  // trailer: the file counts as raster to its end, 400 + 344 = 744 bytes, and the new record goes
  // there.
  Bytes mm_trailer = from_hex("0000000000000000 1a1a55647382434a 4d4d ffff 0002 0001 0001 0002 0002 0000 00000000 00000190");
  mm_trailer.resize(344, 0);
  Bytes qmv1_with_mm_trailer = raster(400);
  qmv1_with_mm_trailer.insert(qmv1_with_mm_trailer.end(), mm_trailer.begin(), mm_trailer.end());
  Bytes already_qmv2 = raster(400);
  {
    std::string t = trailer_hex({{1, 2, 0, 0, 400}});
    Bytes tb = from_hex(t);
    already_qmv2.insert(already_qmv2.end(), tb.begin(), tb.end());
  }
  std::string fifty_rubs_hex;
  // Each block is preceded by a space, the first one too, which is why the case below drops one
  // character with substr(1).
  for (int i = 0; i < 50; ++i) fifty_rubs_hex += " " + rub_hex(i, 1.5, -2, 30);

  // rub_remains matters only together with has_rub.
  struct Case {
    const char* what;
    Bytes input;
    const char* qmd;
    std::string rub;
    bool has_rub;
    shell::Status status;
    std::string appended_hex;  // empty: the file stays as it was
    bool rub_remains;
  };
  // Offsets follow from the sizes. With a raster of 400 bytes the record is at 400 and the rub
  // blocks start at 400 + 208 = 608; 50 of them take 50 * 168 = 8400 bytes. Fifty groups are the
  // most accepted: the 51st makes the whole upgrade fail with nothing written and the .rub kept.
  const Case cases[] = {
      {"no side files", raster(400), nullptr, "", false, shell::ERR_NONE,
       join({record_hex(base), trailer_hex({{1, 2, 0, 0, 400}, {2, 0, 1, 400, 208}})}), false},
      {"full .qmd", raster(400), "(1 2 3 4 5 6 (7.5 8.5) 9 10)\r\n", "", false, shell::ERR_NONE,
       join({record_hex(from_full_qmd), trailer_hex({{1, 2, 0, 0, 400}, {2, 0, 1, 400, 208}})}), false},
      {"broken .qmd", raster(400), "(1 2 3 4 x)\r\n", "", false, shell::ERR_NONE,
       join({record_hex(from_broken_qmd), trailer_hex({{1, 2, 0, 0, 400}, {2, 0, 1, 400, 208}})}), false},
      {".rub without a group", raster(400), nullptr, "1 2 3\n", true, shell::ERR_NONE,
       join({record_hex(base), trailer_hex({{1, 2, 0, 0, 400}, {2, 0, 1, 400, 208}})}), false},
      {".rub of 3 groups", raster(400), nullptr, "1 2 3 4\n5.5 -6 7e2 8\n9 10 11 12\nend", true, shell::ERR_NONE,
       join({record_hex(base), rub_hex(1, 2, 3, 4), rub_hex(5.5, -6, 700, 8), rub_hex(9, 10, 11, 12),
             "00 00 00 00 00 00 00 00 1a 1a 55 64 73 82 43 4a 49 49 ff ff 02 00 03 00"
             " 01 00 02 00 02 00 00 00 00 00 00 00 90 01 00 00"
             " 02 00 00 00 02 00 01 00 90 01 00 00 d0 00 00 00"
             " 05 00 00 00 02 00 03 00 60 02 00 00 f8 01 00 00"
             " " + to_hex(Bytes(17 * 16, 0))}),
       false},
      {".rub of 50 groups", raster(400), nullptr, rub_groups(50), true, shell::ERR_NONE,
       join({record_hex(base), fifty_rubs_hex.substr(1),
             trailer_hex({{1, 2, 0, 0, 400}, {2, 0, 1, 400, 208}, {5, 0, 50, 608, 8400}})}), false},
      {".rub of 51 groups", raster(400), "(1 2 3 4 5 6 (7.5 8.5) 9 10)\r\n", rub_groups(51), true,
       shell::ERR_BAD_DATA, "", true},
      {"MM trailer at the end", qmv1_with_mm_trailer, nullptr, "", false, shell::ERR_NONE,
       join({record_hex(base), trailer_hex({{1, 2, 0, 0, 744}, {2, 0, 1, 744, 208}})}), false},
      {"shorter than a trailer", raster(8), nullptr, "", false, shell::ERR_NONE,
       join({record_hex(base), trailer_hex({{1, 2, 0, 0, 8}, {2, 0, 1, 8, 208}})}), false},
      {"already QMV 2", already_qmv2, "(1 2 3 4 5 6 (7.5 8.5) 9 10)\r\n", "1 2 3 4\n", true, shell::ERR_NONE, "",
       true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string input = dir.file("scan.qmv");
    write_file(input, c.input);
    if (c.qmd) write_text(dir.file("scan.qmd"), std::string(c.qmd) + std::string(1, '\0'));
    if (c.has_rub) write_text(dir.file("scan.rub"), c.rub);
    std::string output_path = dir.file("elsewhere.qmv");
    qmv::ImageRecord image = drivers_record();

    EXPECT_EQ(qmv::convert_qmv1_to_qmv2_file(input, output_path, image, 0), c.status) << c.what;
    // The raster is changed in place, so no output path is handed back, whatever the caller had
    // put there and whether or not the upgrade succeeded.
    EXPECT_EQ(output_path, "") << c.what;
    Bytes after = read_file(input);
    // Must stop the test here: the iterators below would run past the end of a file that had
    // shrunk.
    ASSERT_GE(after.size(), c.input.size()) << c.what;
    EXPECT_EQ(Bytes(after.begin(), after.begin() + static_cast<long>(c.input.size())), c.input) << c.what;
    std::string appended = to_hex(Bytes(after.begin() + static_cast<long>(c.input.size()), after.end()));
    EXPECT_EQ(appended, c.appended_hex) << c.what;
    // The .rub goes only when its groups were dealt with; a refused file and one that was QMV 2
    // already keep theirs.
    EXPECT_EQ(file_exists(dir.file("scan.rub")), c.has_rub && c.rub_remains) << c.what;
    EXPECT_EQ(file_exists(dir.file("scan.qmd")), c.qmd != nullptr) << c.what;  // the driver's to delete
  }
}

TEST(Upgrade, RunningTwiceChangesNothingTheSecondTime) {
  TempDir dir;
  const std::string input = dir.file("scan.qmv");
  write_file(input, raster(400));
  write_text(dir.file("scan.rub"), rub_groups(3));
  std::string output_path;
  qmv::ImageRecord image = drivers_record();
  ASSERT_EQ(qmv::convert_qmv1_to_qmv2_file(input, output_path, image, 0), shell::ERR_NONE);
  const Bytes once = read_file(input);
  // Raster, record, three rub blocks and trailer: 1456 bytes.
  EXPECT_EQ(once.size(), 400u + 208u + 3u * 168u + 344u);
  write_text(dir.file("scan.rub"), rub_groups(5));  // not read: the file is QMV 2 now
  // Starts the second run from the same record as the first, so that a difference could not come
  // from the settings.
  image = drivers_record();
  ASSERT_EQ(qmv::convert_qmv1_to_qmv2_file(input, output_path, image, 0), shell::ERR_NONE);
  EXPECT_EQ(read_file(input), once);
  EXPECT_TRUE(file_exists(dir.file("scan.rub")));
}

TEST(Upgrade, VerbosePrintsTheStatisticsOrThatTheFileIsAlreadyQmv2) {
  // The printed texts are compared word for word, so the edition is chosen before the first
  // conversion.
  shell::init_catalog(shell::CatalogEdition::standard);
  TempDir dir;
  const std::string input = dir.file("scan.qmv");
  write_file(input, raster(400));
  std::string output_path;
  qmv::ImageRecord image = drivers_record();
  // This is where the 300 dpi in the expected text comes from; the 2 x 16 comes from the raster's
  // header.
  image.density = 300.0;
  testing::internal::CaptureStdout();
  ASSERT_EQ(qmv::convert_qmv1_to_qmv2_file(input, output_path, image, shell::CONVERT_VERBOSE), shell::ERR_NONE);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nImage Statistics:\r\nImage size: 2 x 16 pixels.\r\nImage Resolution: 300 dpi\r\nImage Name: [" + input +
                "]\r\n");
  testing::internal::CaptureStdout();
  // The first call has already upgraded the file, so the same flag now gives the other message.
  // The third call shows that without the flag this case is silent.
  ASSERT_EQ(qmv::convert_qmv1_to_qmv2_file(input, output_path, image, shell::CONVERT_VERBOSE), shell::ERR_NONE);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\r\nFile " + input + " is already QMV 2.\r\n");
  testing::internal::CaptureStdout();
  ASSERT_EQ(qmv::convert_qmv1_to_qmv2_file(input, output_path, image, 0), shell::ERR_NONE);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Upgrade, FailedWriteLeavesTheInputByteForByteAsItWas) {
  // The file-size limit lets part of the appended blocks through before the write fails; with
  // SIGXFSZ ignored, and with its default action, which must not end the upgrade half-way.
  for (bool ignore_sigxfsz : {true, false}) {
    TempDir dir;
    const std::string input = dir.file("scan.qmv");
    const Bytes original = raster(1000);
    write_file(input, original);
    write_text(dir.file("scan.rub"), rub_groups(3));
    write_text(dir.file("scan.qmd"), "(1 2 3 4 5 6 (7.5 8.5) 9 10)\r\n");
    // The limit is set in a child process, so it does not affect the test program. 1000 raster
    // bytes and the 208-byte record make 1208, which fits under 1300; the first rub block would
    // end at 1376, so the write fails inside it and the bytes already appended have to be taken
    // away again.
    const testing_support::ChildEnd child = testing_support::run_in_child(
        [&] {
          std::string output_path = "x";
          qmv::ImageRecord image = drivers_record();
          return qmv::convert_qmv1_to_qmv2_file(input, output_path, image, 0) == shell::ERR_WRITE_FAILED ? 0 : 1;
        },
        {.file_size_limit = 1300, .ignore_sigxfsz = ignore_sigxfsz});
    // False if a signal ended the child, as the default action of SIGXFSZ would do.
    ASSERT_TRUE(child.exited) << ignore_sigxfsz;
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(read_file(input), original);
    // Side files may go only after the blocks are written; here they are still needed for another
    // try.
    EXPECT_TRUE(file_exists(dir.file("scan.rub")));
    EXPECT_TRUE(file_exists(dir.file("scan.qmd")));
  }
}

TEST(Upgrade, FileTooLargeForTheTrailerIsRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  const std::string input = dir.file("huge.qmv");
  // Record and trailer add 208 + 344 = 552 bytes, which would make the file 0x100000000 bytes
  // long, one more than 32 bits can express.
  const std::int64_t length = 0xFFFFFFFFll - 551;  // one byte too many for record and trailer
  {
    int fd = ::open(input.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // A valid header, so that the refusal comes from the size. The length is given as 4 because
    // the text contains zero bytes.
    ASSERT_EQ(::write(fd, "\x00\x02\x00\x10", 4), 4);
    ASSERT_EQ(::ftruncate(fd, length), 0);  // sparse
    ::close(fd);
  }
  std::string output_path;
  qmv::ImageRecord image = drivers_record();
  EXPECT_EQ(qmv::convert_qmv1_to_qmv2_file(input, output_path, image, 0), shell::ERR_WRITE_FAILED);
  EXPECT_EQ(platform::file_size(input), length);
  ::unlink(input.c_str());
}

TEST(Upgrade, UnopenableOrHeaderlessInputsChangeNothing) {
  TempDir dir;
  // No content means that the file does not exist, which is different from an empty file: the
  // first cannot be opened, the second has no four header bytes to read.
  struct Case { const char* what; std::optional<Bytes> content; shell::Status status; };
  const Case cases[] = {
      {"missing", std::nullopt, shell::ERR_OPEN_FAILED},
      {"three bytes", Bytes{0, 2, 0}, shell::ERR_READ_FAILED},
      {"empty", Bytes{}, shell::ERR_READ_FAILED},
  };
  for (const auto& c : cases) {
    const std::string input = dir.file("scan.qmv");
    ::unlink(input.c_str());
    if (c.content) write_file(input, *c.content);
    // Put there in every round to show that a failed upgrade does not delete it.
    write_text(dir.file("scan.rub"), "1 2 3 4\n");
    std::string output_path = input;
    qmv::ImageRecord image = drivers_record();
    testing::internal::CaptureStderr();
    EXPECT_EQ(qmv::convert_qmv1_to_qmv2_file(input, output_path, image, 0), c.status) << c.what;
    std::string err = testing::internal::GetCapturedStderr();
    // Only the failed open prints a message; the short header is reported by the status alone.
    EXPECT_EQ(err, c.content ? "" : input + ": No such file or directory\n") << c.what;
    EXPECT_EQ(output_path, "");
    if (c.content) {
      EXPECT_EQ(read_file(input), *c.content) << c.what;
    }
    EXPECT_TRUE(file_exists(dir.file("scan.rub"))) << c.what;
  }
}

TEST(Upgrade, InputNamedLikeItsOwnSideFileIsNeverReadOrDeletedAsOne) {
  struct Case { const char* name; std::string content; };
  const Case cases[] = {
      {"scan.rub", "1 2 3 4\n5 6 7 8\n"},                 // would be two rub groups
      {"scan.qmd", "(1 2 3 4 5 6 (7.5 8.5) 9 10)\r\n"},   // would be a full QmdLine
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string input = dir.file(c.name);
    write_text(input, c.content);
    std::string output_path;
    qmv::ImageRecord image = drivers_record();
    ASSERT_EQ(qmv::convert_qmv1_to_qmv2_file(input, output_path, image, 0), shell::ERR_NONE) << c.name;
    Bytes after = read_file(input);
    // 552 is the record and the trailer without a block between them; the two groups in scan.rub
    // would have added 336.
    ASSERT_EQ(after.size(), c.content.size() + 552) << c.name;  // no rub block
    qmv::ImageRecordBytes stored;
    // The record starts directly behind the original content, so it can be picked out without
    // reading the trailer.
    std::copy(after.begin() + static_cast<long>(c.content.size()),
              after.begin() + static_cast<long>(c.content.size()) + 208, stored.begin());
    qmv::ImageRecord r = qmv::decode_image_record(stored);
    // Had scan.qmd been read as its own side file, this would be 1 and the name empty.
    EXPECT_EQ(r.speckle_limit, 0) << c.name;  // the driver's settings
    EXPECT_STREQ(r.name.data(), "configured") << c.name;
  }
}

TEST(Upgrade, RubTextTooLongToReadWholeIsRefusedUnlessItsGroupsEndEarlier) {
  struct Case { const char* what; std::string rub; shell::Status status; std::size_t grown_by; };
  const Case cases[] = {
      {"groups run on past 1 MiB", "1 2 3 4\n" + std::string(2 << 20, ' ') + "5 6 7 8\n", shell::ERR_BAD_DATA, 0},
      {"a mismatch ends the groups", "1 2 3 4\nend" + std::string(2 << 20, ' '), shell::ERR_NONE, 208 + 168 + 344},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir.file("scan.qmv"), raster(400));
    write_text(dir.file("scan.rub"), c.rub);
    std::string output_path;
    qmv::ImageRecord image = drivers_record();
    EXPECT_EQ(qmv::convert_qmv1_to_qmv2_file(dir.file("scan.qmv"), output_path, image, 0), c.status) << c.what;
    EXPECT_EQ(read_file(dir.file("scan.qmv")).size(), 400 + c.grown_by) << c.what;
    // A refused text stays on disk, since its groups are not in the raster.
    EXPECT_EQ(file_exists(dir.file("scan.rub")), c.status != shell::ERR_NONE) << c.what;
  }
}
