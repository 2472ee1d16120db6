/*
 * Tests the block of 344 bytes that ends a QMV 2 file and lists what the file contains. Appending
 * writes the image record and then the trailer behind the raster; finding reads the last 344
 * bytes, checks the signature and returns the trailer in host order. A found trailer can then be
 * tested strictly or searched for an entry by kind. The tests compare appended files with bytes
 * written by hand, and also cover a full entry table and appends that fail.
 */
#include "qmv/qmv2_trailer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "qmv/byte_order.h"
#include "shell/output.h"
#include "test_support.h"

using testing_support::Bytes;
using testing_support::from_hex;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::to_hex;
using testing_support::write_file;

namespace {

// The 16 signature bytes are the same in II and MM trailers, so both hand-written versions start
// with them.
const char* const signature_hex = "0000000000000000 1a1a55647382434a";

qmv::ImageRecord sample_record() {
  qmv::ImageRecord r;
  r.magic = qmv::IMAGE_RECORD_MAGIC;
  r.lines = 2;
  r.width = 16;
  r.scale = 1.0;
  r.density = 300.0;
  return r;
}

Bytes trailer_bytes(const qmv::QmvTrailer& t) {
  qmv::QmvTrailerBytes b = qmv::encode_qmv_trailer(t);
  return Bytes(b.begin(), b.end());
}

// Opens the file afresh, so the search sees what is on disk and not what an append still had in
// memory.
std::optional<qmv::QmvTrailer> find_in(const std::string& path) {
  platform::File file = platform::File::open_read(path);
  return qmv::find_qmv_trailer(file);
}

}  // namespace

TEST(Qmv2Trailer, AppendedToA300ByteRaster) {
  TempDir dir;
  std::string path = dir.file("scan.qmv");
  Bytes raster(300, 0x5A);
  write_file(path, raster);
  ASSERT_EQ(qmv::append_qmv2_trailer(path, sample_record()), shell::ERR_NONE);
  EXPECT_EQ(path, dir.file("scan.qmv"));
  shell::clear_current_output();

  Bytes file = read_file(path);
  // 300 bytes of raster, 208 of image record and 344 of trailer.
  ASSERT_EQ(file.size(), 852u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 300), raster);
  qmv::ImageRecordBytes record = qmv::encode_image_record(sample_record());
  EXPECT_EQ(Bytes(file.begin() + 300, file.begin() + 508), Bytes(record.begin(), record.end()));
  // The header holds the mark II, the reserved word -1, version 2 and a count of 2. Each entry
  // starts with its kind and ends with offset and length: the raster is at 0 with 300 bytes
  // (2c010000), the image record at 300 with 208 (d0000000).
  Bytes expected = from_hex(std::string(signature_hex) +
                            "4949 ffff 0200 0200"
                            "0100 0200 0200 0000 00000000 2c010000"
                            "0200 0000 0200 0100 2c010000 d0000000");
  // The 18 unused entries are zero: 24 + 2 * 16 = 56 bytes are given above, and 288 follow.
  expected.resize(344, 0);
  EXPECT_EQ(to_hex(Bytes(file.begin() + 508, file.end())), to_hex(expected));

  std::optional<qmv::QmvTrailer> found = find_in(path);
  ASSERT_TRUE(found);
  EXPECT_TRUE(qmv::is_strict_qmv2_trailer(*found));
  const qmv::QmvTrailerEntry* entry = qmv::find_trailer_entry(*found, qmv::QMV_KIND_IMAGE_RECORD);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->offset, 300u);
}

TEST(Qmv2Trailer, FinderChecksSizeAndSignatureAndReadsMmTrailers) {
  qmv::QmvTrailer good = qmv::new_qmv_trailer();
  qmv::add_trailer_entry(good, qmv::QMV_KIND_RASTER, qmv::QMV_RASTER_RUNS, 0, 0, 300);
  Bytes ii = trailer_bytes(good);
  // The same trailer in big-endian order, written by hand.
  Bytes mm = from_hex(std::string(signature_hex) + "4d4d ffff 0002 0001 0001 0002 0002 0000 00000000 0000012c");
  mm.resize(344, 0);
  Bytes bad_signature = ii;
  bad_signature[0] = 1;

  struct Case { const char* what; Bytes before; Bytes tail; bool found; bool strict; };
  // A file of exactly 344 bytes can be a trailer with nothing before it, while 343 bytes are too
  // few. The MM trailer is found and its entry reads correctly, but it is not strict.
  const Case cases[] = {
      {"ii", Bytes(300, 1), ii, true, true},
      {"trailer alone", {}, ii, true, true},
      {"mm", Bytes(300, 1), mm, true, false},
      {"shorter than a trailer", {}, Bytes(ii.begin() + 1, ii.end()), false, false},
      {"signature differs", Bytes(10, 0), bad_signature, false, false},
      {"empty", {}, {}, false, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Bytes file = c.before;
    file.insert(file.end(), c.tail.begin(), c.tail.end());
    write_file(dir.file("a.qmv"), file);
    std::optional<qmv::QmvTrailer> found = find_in(dir.file("a.qmv"));
    ASSERT_EQ(found.has_value(), c.found) << c.what;
    // Without a trailer there is nothing to dereference below.
    if (!found) continue;
    EXPECT_EQ(qmv::is_strict_qmv2_trailer(*found), c.strict) << c.what;
    EXPECT_EQ(found->entry_count, 1) << c.what;
    EXPECT_EQ(found->entries[0].kind, qmv::QMV_KIND_RASTER) << c.what;
    EXPECT_EQ(found->entries[0].length, 300u) << c.what;
  }
}

TEST(Qmv2Trailer, StrictTestWantsVersionReservedWordAndII) {
  struct Case { std::uint16_t version; std::int16_t reserved; std::uint16_t mark; bool strict; };
  // Each row after the first changes one field only, so each of the three conditions is shown to
  // matter by itself.
  const Case cases[] = {{2, -1, 0x4949, true}, {3, -1, 0x4949, false}, {2, 0, 0x4949, false}, {2, -1, 0x4D4D, false}};
  for (const auto& c : cases) {
    qmv::QmvTrailer t = qmv::new_qmv_trailer();
    t.version = c.version;
    t.reserved_word = c.reserved;
    t.byte_order = c.mark;
    EXPECT_EQ(qmv::is_strict_qmv2_trailer(t), c.strict);
  }
}

TEST(Qmv2Trailer, EntryCountAboveTwentyUsesTwentyEntries) {
  qmv::QmvTrailer t = qmv::new_qmv_trailer();
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(qmv::add_trailer_entry(t, 7, 0, 0, 0, 0));
  EXPECT_FALSE(qmv::add_trailer_entry(t, 7, 0, 0, 0, 0));
  // The kind looked for sits in the last place, so the search has to reach index 19. The count of
  // 60000 must not take it past the array: used_entries limits it to 20, and a kind that is absent
  // gives nullptr.
  t.entries[19].kind = qmv::QMV_KIND_IMAGE_RECORD;
  t.entry_count = 60000;
  qmv::QmvTrailer back = qmv::decode_qmv_trailer(qmv::encode_qmv_trailer(t));
  EXPECT_EQ(back.used_entries(), 20);
  EXPECT_EQ(qmv::find_trailer_entry(back, qmv::QMV_KIND_IMAGE_RECORD), &back.entries[19]);
  EXPECT_EQ(qmv::find_trailer_entry(back, qmv::QMV_KIND_RUBS), nullptr);
}

TEST(Qmv2Trailer, AppendFailures) {
  TempDir dir;
  std::string missing = dir.file("missing.qmv");
  // The message goes to stderr with the system's error text, so it is captured around the call.
  testing::internal::CaptureStderr();
  EXPECT_EQ(qmv::append_qmv2_trailer(missing, sample_record()), shell::ERR_OPEN_FAILED);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), missing + ": No such file or directory\n");

  // A raster so long that the trailer's 32-bit fields could not describe the grown file.
  std::string huge = dir.file("huge.qmv");
  {
    int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // The append adds 208 + 344 = 552 bytes, so this size would grow to 0x100000000, one more than
    // 32 bits can hold. The append has to refuse before writing, which the unchanged size below
    // confirms.
    ASSERT_EQ(::ftruncate(fd, 0xFFFFFFFFll - 551), 0);  // sparse
    ::close(fd);
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(qmv::append_qmv2_trailer(huge, sample_record()), shell::ERR_WRITE_FAILED);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), huge + ": File too large\n");
  EXPECT_EQ(platform::file_size(huge), 0xFFFFFFFFll - 551);
  ::truncate(huge.c_str(), 0xFFFFFFFFll - 552);  // one byte less fits exactly
  EXPECT_EQ(qmv::append_qmv2_trailer(huge, sample_record()), shell::ERR_NONE);
  // 0xFFFFFFFF - 552 + 552 is the largest size the 32-bit fields can express, and it is still
  // accepted.
  EXPECT_EQ(platform::file_size(huge), 0xFFFFFFFFll);
  ::unlink(huge.c_str());

  // A write cut short by a file-size limit, in a child that ignores SIGXFSZ.
  std::string raster = dir.file("scan.qmv");
  write_file(raster, Bytes(1000, 0));
  // From 1000 bytes the file may grow by only 100 of the 552 needed. The limit is set in a child
  // so that it does not affect this process, and the child's exit status carries the result back.
  const testing_support::ChildEnd child = testing_support::run_in_child(
      [&] {
        std::string path = raster;
        return qmv::append_qmv2_trailer(path, sample_record()) == shell::ERR_WRITE_FAILED ? 0 : 1;
      },
      {.file_size_limit = 1100});
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  shell::clear_current_output();
}
