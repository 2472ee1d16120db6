/*
 * Drives the buffered big-endian word writer through slot 0 and compares what reaches the disk,
 * byte by byte and at the moment it gets there. Plain words go in with qmv_put_word, a record
 * either run by run between qmv_begin_line and qmv_end_line or ready-made through qmv_put_line,
 * and both ways share one buffer of 8192 words. Nothing but a write forced by lack of room, or
 * qmv_flush, moves that buffer to the file, so the tests flush before they read the bytes back.
 * The slot is state shared by the whole program: a test that left it open would make the next
 * qmv_open fail, which is why the opens sit in a scoped helper.
 */
#include "qmv/word_file.h"

#include <gtest/gtest.h>

#include "line_records.h"
#include "qmv/bitmap_runs.h"
#include "qmv/byte_order.h"
#include "shell/output.h"
#include "test_support.h"

using testing_support::Bytes;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::to_hex;

namespace {

// Opens the word file on a fresh file and closes it whatever a test does.
struct WordFile {
  explicit WordFile(const std::string& name) : path(name) { status = qmv::qmv_open(name); }
  // Runs on an early return from a failed ASSERT too; without it slot 0 would stay taken and the
  // next open would get ERR_QMV_SLOT_BUSY.
  ~WordFile() {
    (void)qmv::qmv_close(0);  // clean-up; the tests check the closes they mean
    shell::clear_current_output();
  }
  // Reads the file afresh by name, so words still held in the buffer do not count. The tests use
  // this to see when a write happens.
  std::size_t size_on_disk() const { return read_file(path).size(); }
  std::string path;
  shell::Status status;
};

// Writes 0, 1, 2, ... so that a word's value tells its position in the file.
void put_words(int n) {
  for (int i = 0; i < n; ++i) ASSERT_EQ(qmv::qmv_put_word(0, static_cast<std::uint16_t>(i)), shell::ERR_NONE);
}

}  // namespace

TEST(WordFile, RecordsInStoredOrderOrReversedGiveTheSameBytes) {
  // W = 10, foreground at columns 2, 3, 4 and 7: 2 . (2, 3) . (5, 8).
  struct Case { bool reverse; std::vector<std::pair<int, int>> pairs; };
  // Reversal turns round the whole list of words, not just the order of the pairs: 8 5 3 2 becomes
  // 2 3 5 8, which puts the runs in ascending order and the smaller bound of each pair first.
  const Case cases[] = {
      {false, {{2, 3}, {5, 8}}},  // added as stored
      {true, {{8, 5}, {3, 2}}},   // found left to right as (W - x0, W - x1)
  };
  for (const auto& c : cases) {
    TempDir dir;
    {
      WordFile wf(dir.file("a.qmv"));
      ASSERT_EQ(wf.status, 0);
      ASSERT_EQ(qmv::qmv_put_word(0, 1), 0);
      ASSERT_EQ(qmv::qmv_put_word(0, 10), 0);
      // The reserve is only an estimate in pairs. 5 is announced, 2 follow, and the count word
      // written is 2.
      ASSERT_EQ(qmv::qmv_begin_line(0, 5), 0);
      for (auto [first, second] : c.pairs)
        ASSERT_EQ(qmv::qmv_add_run(0, static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(second)), 0);
      qmv::qmv_end_line(0, c.reverse);
      ASSERT_EQ(qmv::qmv_flush(0), 0);
    }
    EXPECT_EQ(to_hex(read_file(dir.file("a.qmv"))), "00 01 00 0a 00 02 00 02 00 03 00 05 00 08") << c.reverse;
  }
}

TEST(WordFile, EmptyLineIsTheSingleWordZero) {
  for (bool reverse : {false, true}) {
    TempDir dir;
    {
      WordFile wf(dir.file("a.qmv"));
      ASSERT_EQ(qmv::qmv_begin_line(0, 0), 0);
      qmv::qmv_end_line(0, reverse);
      ASSERT_EQ(qmv::qmv_flush(0), 0);
    }
    EXPECT_EQ(to_hex(read_file(dir.file("a.qmv"))), "00 00");
  }
}

TEST(WordFile, FullBufferIsWrittenWhenTheNextWordArrives) {
  TempDir dir;
  WordFile wf(dir.file("a.qmv"));
  // 8192 words fill the buffer exactly and stay in it; word 8193 forces out 16384 bytes and is
  // itself held until the flush.
  put_words(8192);
  EXPECT_EQ(wf.size_on_disk(), 0u);
  put_words(1);
  EXPECT_EQ(wf.size_on_disk(), 16384u);
  ASSERT_EQ(qmv::qmv_flush(0), 0);
  Bytes bytes = read_file(wf.path);
  ASSERT_EQ(bytes.size(), 16386u);
  // The tail is words 8190 and 8191 (1f fe, 1f ff), then the 0 with which the second put_words
  // starts again.
  EXPECT_EQ(to_hex(Bytes(bytes.begin() + 16380, bytes.end())), "1f fe 1f ff 00 00");
}

TEST(WordFile, BeginLineWritesTheBufferOutWhenTheReserveWouldNotFit) {
  struct Case { int held; std::uint32_t reserve; std::size_t written; };
  // The buffer goes out when it holds something and held + 1 count word + 2 * reserve exceeds
  // 8192. With 8000 held and a reserve of 96 that is 8193, so 16000 bytes are written; with 7999
  // it is 8192, which still fits.
  const Case cases[] = {
      {8000, 96, 16000},  // 2 * 96 + 8000 = 8192
      {7999, 96, 0},      // 8191
      {0, 40000, 0},      // nothing held: nothing to write
      {2, 40000, 4},
      {10, 4095, 20},     // 8200
      {1, 4095, 0},       // 8191: the count word and 4095 pairs fit exactly
  };
  for (const auto& c : cases) {
    TempDir dir;
    WordFile wf(dir.file("a.qmv"));
    put_words(c.held);
    ASSERT_EQ(qmv::qmv_begin_line(0, c.reserve), 0);
    EXPECT_EQ(wf.size_on_disk(), c.written) << c.held << " + " << c.reserve;
  }
}

TEST(WordFile, AWholeRecordIsWrittenWhereBeginLineWouldWriteTheBufferOutAndKeepsItsBytes) {
  struct Case { int held; std::size_t pairs; std::size_t written; };
  const Case cases[] = {
      {8000, 96, 16000},  // as qmv_begin_line with a reserve of 96
      {7999, 96, 0},
      {2, 10000, 4},      // longer than the buffer: held whole until the next write
      {1, 4095, 0},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Bytes record(2 + 4 * c.pairs);
    // The record is built in file byte order, so qmv_put_line has to pass its bytes on unchanged.
    qmv::put_be16(record.data(), static_cast<std::uint16_t>(c.pairs));
    for (std::size_t k = 0; k < 2 * c.pairs; ++k) qmv::put_be16(record.data() + 2 + 2 * k, static_cast<std::uint16_t>(k));
    {
      WordFile wf(dir.file("a.qmv"));
      put_words(c.held);
      // The length is given in 16-bit words, count word included: 1 + 2 * 96 = 193 for the first
      // case.
      ASSERT_EQ(qmv::qmv_put_line(0, record.data(), record.size() / 2), 0);
      EXPECT_EQ(wf.size_on_disk(), c.written) << c.held << " + " << c.pairs;
      ASSERT_EQ(qmv::qmv_flush(0), 0);
    }
    const Bytes bytes = read_file(dir.file("a.qmv"));
    ASSERT_EQ(bytes.size(), 2 * static_cast<std::size_t>(c.held) + record.size());
    EXPECT_TRUE(std::equal(record.begin(), record.end(), bytes.end() - static_cast<std::ptrdiff_t>(record.size())));
  }
}

TEST(WordFile, RecordLongerThanItsReserveStaysWholeInOneWrite) {
  TempDir dir;
  {
    WordFile wf(dir.file("a.qmv"));
    put_words(8000);
    // A reserve of 0 needs room for the count word only, 8001 of 8192, so the held words stay. The
    // 10000 words that follow must then make the buffer grow instead of splitting the record.
    ASSERT_EQ(qmv::qmv_begin_line(0, 0), 0);
    for (int k = 0; k < 5000; ++k) ASSERT_EQ(qmv::qmv_add_run(0, static_cast<std::uint16_t>(3 * k), static_cast<std::uint16_t>(3 * k + 1)), 0);
    EXPECT_EQ(wf.size_on_disk(), 0u);  // nothing written while the record is open
    qmv::qmv_end_line(0, false);
    ASSERT_EQ(qmv::qmv_put_word(0, 0), 0);  // the next record: the buffer goes out first
    EXPECT_EQ(wf.size_on_disk(), 2u * (8000 + 1 + 10000));
    ASSERT_EQ(qmv::qmv_flush(0), 0);
  }
  Bytes bytes = read_file(dir.file("a.qmv"));
  // Skips the 8000 plain words, two bytes apiece.
  std::size_t at = 16000;
  std::vector<bool> pixels = qmv_test::decode_record(bytes, at, 15000);
  // The decoder stops just before the final word 0, so the record's count matches the pairs that
  // follow it.
  EXPECT_EQ(at, bytes.size() - 2);
  EXPECT_TRUE(pixels[15000 - 1]);   // the run (0, 1) is the rightmost pixel
  EXPECT_FALSE(pixels[15000 - 2]);
}

TEST(WordFile, RunCountBeyondSixteenBitsIsRefused) {
  TempDir dir;
  WordFile wf(dir.file("a.qmv"));
  ASSERT_EQ(qmv::qmv_begin_line(0, 0), 0);
  // 65535 is the largest count the 16-bit count word can hold. The next run is refused, and the
  // record keeps the runs it already has.
  for (int k = 0; k < 65535; ++k) ASSERT_EQ(qmv::qmv_add_run(0, 0, 1), 0);
  EXPECT_EQ(qmv::qmv_add_run(0, 0, 1), shell::ERR_BAD_DATA);
  qmv::qmv_end_line(0, false);
  ASSERT_EQ(qmv::qmv_flush(0), 0);
  Bytes bytes = read_file(wf.path);
  ASSERT_EQ(bytes.size(), 2u + 4u * 65535u);
  EXPECT_EQ(to_hex(Bytes(bytes.begin(), bytes.begin() + 2)), "ff ff");
  EXPECT_EQ(qmv::qmv_add_run(0, 0, 1), shell::ERR_BAD_DATA);  // no record open
}

TEST(WordFile, SlotBusyAndFailedOpenLeaveTheSlotUsable) {
  TempDir dir;
  {
    WordFile wf(dir.file("a.qmv"));
    ASSERT_EQ(wf.status, 0);
    // The refused open must leave the first file in its slot.
    EXPECT_EQ(qmv::qmv_open(dir.file("b.qmv")), shell::ERR_QMV_SLOT_BUSY);
    EXPECT_EQ(static_cast<std::uint16_t>(shell::ERR_QMV_SLOT_BUSY), 0x8001);
  }
  // The directory does not exist, so creation fails. The slot has to stay free: a put into it is
  // refused, and a later open succeeds.
  EXPECT_EQ(qmv::qmv_open(dir.file("missing/b.qmv")), shell::ERR_OPEN_FAILED);
  EXPECT_EQ(qmv::qmv_put_word(0, 1), shell::ERR_BAD_SLOT);
  WordFile again(dir.file("c.qmv"));
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(qmv::qmv_put_word(1, 1), shell::ERR_BAD_SLOT);
}

TEST(WordFile, CloseWithoutFlushLosesTheTail) {
  TempDir dir;
  {
    WordFile wf(dir.file("a.qmv"));
    // 100 words are far below the 8192 that force a write, and qmv_close does not flush.
    put_words(100);
    EXPECT_EQ(qmv::qmv_close(0), shell::ERR_NONE);
  }
  EXPECT_EQ(read_file(dir.file("a.qmv")).size(), 0u);
  EXPECT_EQ(qmv::qmv_close(0), shell::ERR_NONE);  // a free slot
}

TEST(WordFile, WriteFailuresAreReported) {
  // A full device.
  {
    // /dev/full opens normally and fails on writing, so the ten buffered words raise no error
    // until the flush.
    WordFile wf("/dev/full");
    ASSERT_EQ(wf.status, 0);
    put_words(10);
    EXPECT_EQ(qmv::qmv_flush(0), shell::ERR_WRITE_FAILED);
  }
  // A file-size limit below the first block, in a child that ignores SIGXFSZ.
  TempDir dir;
  // The size limit applies to a whole process, hence the child. Its exit codes 10, 11 and 12 tell
  // which step went wrong.
  const testing_support::ChildEnd child = testing_support::run_in_child(
      [&] {
        if (qmv::qmv_open(dir.file("a.qmv")) != 0) return 10;
        // These fill the buffer without touching the disk; the word after them triggers the
        // 16384-byte write that hits the limit.
        for (int i = 0; i < 8192; ++i)
          if (qmv::qmv_put_word(0, 1) != 0) return 11;
        shell::Status s = qmv::qmv_put_word(0, 1);
        return s == shell::ERR_WRITE_FAILED ? 0 : 12;
      },
      {.file_size_limit = 1000});
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
}

TEST(WordFile, BitmapRunsThroughTheWordFileRoundTrip) {
  // Every line goes in twice: pairs in stored order, and found left to right with reversal.
  const std::uint16_t widths[] = {0, 1, 7, 8, 9, 8007, 8009, 32768, 65535};
  for (std::uint16_t width : widths) {
    TempDir dir;
    auto lines = qmv_test::sample_lines(width, width);
    std::vector<std::uint16_t> record(qmv::max_line_record_words(width));
    {
      WordFile wf(dir.file("a.qmv"));
      ASSERT_EQ(qmv::qmv_put_word(0, static_cast<std::uint16_t>(2 * lines.size())), 0);
      ASSERT_EQ(qmv::qmv_put_word(0, width), 0);
      for (const auto& line : lines) {
        std::size_t n = qmv::bitmap_to_qmv_line(line.data(), record.data(), width, 0);
        // The record's words are in file byte order and need swapping before they serve as
        // numbers.
        auto word = [&](std::size_t j) { return qmv::swap16(record[j]); };
        const std::uint32_t runs = word(0);
        for (bool reverse : {false, true}) {
          ASSERT_EQ(qmv::qmv_begin_line(0, runs), 0);
          for (std::uint32_t k = 0; k < runs; ++k) {
            // Walks the pairs from the back with their bounds exchanged. For 2 runs n is 5, so the
            // words go in as 4, 3, 2, 1 and qmv_end_line restores 1, 2, 3, 4.
            std::size_t j = reverse ? n - 1 - 2 * k : 1 + 2 * k;
            std::uint16_t first = word(j);
            std::uint16_t second = reverse ? word(j - 1) : word(j + 1);
            ASSERT_EQ(qmv::qmv_add_run(0, first, second), 0);
          }
          qmv::qmv_end_line(0, reverse);
        }
      }
      ASSERT_EQ(qmv::qmv_flush(0), 0);
    }
    Bytes bytes = read_file(dir.file("a.qmv"));
    // Starts behind the line count and width; the position then carries over from record to
    // record.
    std::size_t at = 4;
    for (const auto& line : lines) {
      auto expected = qmv_test::bitmap_pixels(line, width, 0);
      EXPECT_EQ(qmv_test::decode_record(bytes, at, width), expected) << "width " << width << ", stored";
      EXPECT_EQ(qmv_test::decode_record(bytes, at, width), expected) << "width " << width << ", reversed";
    }
    EXPECT_EQ(at, bytes.size());
  }
}
