#include "qmv/bufio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "shell/output.h"
#include "test_support.h"

using testing_support::Bytes;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

// A byte depends only on its index, so a shorter pattern is the start of a longer one. i * 7
// repeats after 256 bytes; adding i / 256 makes neighbouring 256-byte blocks differ, so data taken
// from the wrong block shows up.
Bytes pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return b;
}

// Opens a slot and closes it at the end of the test.
struct Slot {
  Slot(const std::string& path, qmv::BufioMode mode, std::size_t write_block = qmv::BUFIO_BUFFER_BYTES) {
    status = qmv::bufio_open(path, mode, number, write_block);
  }
  ~Slot() {
    (void)qmv::bufio_close(number);  // clean-up; the tests check the closes they mean
    shell::clear_current_output();
  }
  Bytes read(std::size_t n, std::int64_t expected_result) {
    Bytes out(n);
    EXPECT_EQ(qmv::bufio_read(number, out.data(), n), expected_result);
    return out;
  }
  int number = -1;
  shell::Status status;
};

// One write: `n` bytes through bufio_write (room 0), or the first `n` of a room of `room` bytes.
struct WriteStep {
  std::size_t n;
  std::size_t room = 0;
};

// Writes the pattern through a new slot with write block `block`, step by step, and wants
// `on_disk_before_flush` bytes in the file before the flush, the position at the end of all
// the bytes written, and after the flush exactly those bytes in the file.
void write_and_check(const std::vector<WriteStep>& steps, std::size_t on_disk_before_flush, std::size_t block) {
  TempDir dir;
  Bytes expected;
  {
    Slot slot(dir.file("out"), qmv::BufioMode::create, block);
    ASSERT_EQ(slot.status, shell::ERR_NONE);
    for (const WriteStep& step : steps) {
      Bytes chunk = pattern(step.n + expected.size());
      chunk.erase(chunk.begin(), chunk.begin() + static_cast<long>(expected.size()));
      if (step.room == 0) {
        ASSERT_EQ(qmv::bufio_write(slot.number, chunk.data(), step.n), static_cast<std::int64_t>(step.n));
      } else {
        std::uint8_t* room = qmv::bufio_room(slot.number, step.room);
        ASSERT_NE(room, nullptr);
        std::fill(room, room + step.room, 0xEE);  // bytes beyond what is committed never count
        std::copy(chunk.begin(), chunk.end(), room);
        ASSERT_EQ(qmv::bufio_commit(slot.number, step.n), static_cast<std::int64_t>(step.n));
      }
      expected.insert(expected.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(read_file(dir.file("out")).size(), on_disk_before_flush);
    EXPECT_EQ(qmv::bufio_tell(slot.number), static_cast<std::int64_t>(expected.size()));
    ASSERT_EQ(qmv::bufio_flush(slot.number), shell::ERR_NONE);
  }
  EXPECT_EQ(read_file(dir.file("out")), expected);
}

}  // namespace

TEST(Bufio, ReadsRefillBehindTheHeldBytesAndReportTheEnd) {
  struct Case { std::size_t file_bytes; std::size_t first; std::size_t second; std::int64_t result; };
  // A read delivers the full amount or reports 0; there are no partial results. With 30000 bytes
  // and 10 already read, 29990 succeeds and 29991 gives 0.
  const Case cases[] = {
      {8193, 8191, 2, 2},       // one byte held, more in the file
      {8192, 8191, 2, 0},       // one byte held at the end of the file
      {30000, 10, 20000, 20000},  // larger than the buffer
      {30000, 10, 29990, 29990},  // the whole rest, larger than the buffer
      {30000, 10, 29991, 0},
      {0, 0, 1, 0},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Bytes data = pattern(c.file_bytes);
    write_file(dir.file("in"), data);
    Slot slot(dir.file("in"), qmv::BufioMode::read);
    ASSERT_EQ(slot.status, shell::ERR_NONE);
    slot.read(c.first, static_cast<std::int64_t>(c.first));
    Bytes got = slot.read(c.second, c.result);
    if (c.result > 0) {
      EXPECT_EQ(got, Bytes(data.begin() + static_cast<long>(c.first), data.begin() + static_cast<long>(c.first + c.second)));
      EXPECT_EQ(qmv::bufio_tell(slot.number), static_cast<std::int64_t>(c.first + c.second));
    }
  }
}

TEST(Bufio, ForwardSeekWithinTheReadBytesLeavesTheFileAlone) {
  // After the seek the file is changed on disk: a seek that stays in the buffer still
  // delivers the old bytes, one that went to the file delivers the new ones.
  struct Case { std::int64_t first_read; std::int64_t offset; bool relative; bool from_buffer; };
  const Case cases[] = {
      {100, 500, false, true},     // within the unread bytes
      {100, 400, true, true},      // the same, relative
      {100, 8192, false, false},   // the end of the block: nothing left there, read from the file
      {100, 50, false, false},     // backwards
      {100, 9000, false, false},   // beyond the bytes read
      {0, 500, false, false},      // nothing held
  };
  for (const auto& c : cases) {
    TempDir dir;
    Bytes data = pattern(20000);
    write_file(dir.file("in"), data);
    Slot slot(dir.file("in"), qmv::BufioMode::read);
    // Reading 100 bytes pulls a block of 8192 into the buffer, while a first read of 0 leaves it
    // empty.
    slot.read(static_cast<std::size_t>(c.first_read), c.first_read);
    ASSERT_EQ(qmv::bufio_seek(slot.number, c.offset, c.relative), shell::ERR_NONE);
    // Same length as before, so a read that goes to the file still finds four bytes. Neighbouring
    // pattern bytes differ, so they cannot be mistaken for four times 0xEE.
    Bytes changed(data.size(), 0xEE);
    write_file(dir.file("in"), changed);
    Bytes got = slot.read(4, 4);
    // An absolute offset is the position itself; the relative case lands on 100 + 400 = 500, the
    // same place as the first case.
    const std::size_t at = static_cast<std::size_t>(c.relative ? c.first_read + c.offset : c.offset);
    Bytes expected = c.from_buffer ? Bytes(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at) + 4)
                                   : Bytes(4, 0xEE);
    EXPECT_EQ(got, expected) << "offset " << c.offset;
    EXPECT_EQ(qmv::bufio_tell(slot.number), static_cast<std::int64_t>(at + 4));
  }
}

TEST(Bufio, FailedSeekMakesTheNextReadFail) {
  TempDir dir;
  write_file(dir.file("in"), pattern(100));
  Slot slot(dir.file("in"), qmv::BufioMode::read);
  slot.read(10, 10);
  // 10 - 20 is before the start of the file. The error stays with the slot, so the next read gives
  // -1 although 90 bytes remain.
  EXPECT_EQ(qmv::bufio_seek(slot.number, -20, true), shell::ERR_READ_FAILED);
  slot.read(1, -1);
  ASSERT_EQ(qmv::bufio_seek(slot.number, 90, false), shell::ERR_NONE);  // a good seek clears it
  EXPECT_EQ(slot.read(1, 1), Bytes{pattern(100)[90]});
  ASSERT_EQ(qmv::bufio_seek(slot.number, 5000, false), shell::ERR_NONE);  // beyond the end
  // Seeking past the end is accepted; the read there reports the end with 0, not an error with -1.
  slot.read(1, 0);
}

TEST(Bufio, WritesAreCollectedInBlocksAndLargeOnesBypassTheBuffer) {
  struct Case {
    std::vector<std::size_t> writes;
    std::size_t on_disk_before_flush;
    std::size_t block = qmv::BUFIO_BUFFER_BYTES;
  };
  const Case cases[] = {
      {{8192}, 0},
      {{8193}, 8193},
      {{10, 8193}, 8203},
      {{8000, 200}, 8000},
      {{4096, 4096}, 0},
      {{65536}, 0, qmv::BUFIO_LARGE_BLOCK_BYTES},
      {{8192, 8193, 40000}, 0, qmv::BUFIO_LARGE_BLOCK_BYTES},
      {{65537}, 65537, qmv::BUFIO_LARGE_BLOCK_BYTES},
      {{60000, 6000}, 60000, qmv::BUFIO_LARGE_BLOCK_BYTES},
  };
  for (const auto& c : cases) {
    std::vector<WriteStep> steps;
    for (std::size_t n : c.writes) steps.push_back({n});
    ASSERT_NO_FATAL_FAILURE(write_and_check(steps, c.on_disk_before_flush, c.block));
  }
}

TEST(Bufio, BytesMadeInTheRoomAreWrittenInWholeBlocks) {
  struct Case {
    std::vector<WriteStep> steps;
    std::size_t on_disk_before_flush;
  };
  const Case cases[] = {
      {{{100, 200}}, 0},
      {{{10}, {8182, 9000}}, 8192},            // the room completes the block
      {{{10}, {8190, 9000}}, 8192},            // and starts the next one
      {{{10}, {8000, 9000}, {300}}, 8010},     // a write that does not fit flushes what is held
      {{{20000, 20000}, {4}}, 16384},          // a room larger than a block gives whole blocks
      {{{6000, 7000}, {3000, 7000}, {1000, 7000}}, 8192},
  };
  for (const auto& c : cases)
    ASSERT_NO_FATAL_FAILURE(write_and_check(c.steps, c.on_disk_before_flush, qmv::BUFIO_BUFFER_BYTES));

  TempDir dir;
  write_file(dir.file("in"), pattern(10));
  Slot reading(dir.file("in"), qmv::BufioMode::read);
  EXPECT_EQ(qmv::bufio_room(reading.number, 10), nullptr);
  EXPECT_EQ(qmv::bufio_commit(reading.number, 10), -1);
  Slot writing(dir.file("out"), qmv::BufioMode::create);
  ASSERT_NE(qmv::bufio_room(writing.number, 10), nullptr);
  EXPECT_EQ(qmv::bufio_commit(writing.number, 9000), -1) << "more than the room";
}

TEST(Bufio, RewindLetsTheNextBytesReplaceTheStart) {
  TempDir dir;
  {
    Slot slot(dir.file("out"), qmv::BufioMode::create);
    const std::uint8_t placeholder[4] = {0, 0, 0, 0}, header[4] = {0x12, 0x34, 0x56, 0x78}, body[2] = {9, 9};
    qmv::bufio_write(slot.number, placeholder, 4);
    qmv::bufio_write(slot.number, body, 2);
    // Going back does not shorten the file: the header replaces bytes 0 to 3 and the two body
    // bytes stay behind it.
    ASSERT_EQ(qmv::bufio_rewind(slot.number), shell::ERR_NONE);
    EXPECT_EQ(qmv::bufio_tell(slot.number), 0);
    qmv::bufio_write(slot.number, header, 4);
    ASSERT_EQ(qmv::bufio_flush(slot.number), shell::ERR_NONE);
  }
  EXPECT_EQ(testing_support::to_hex(read_file(dir.file("out"))), "12 34 56 78 09 09");
}

TEST(Bufio, SlotsAreCountedAndNumbersChecked) {
  TempDir dir;
  write_file(dir.file("in"), pattern(10));
  // Held by pointer because a growing vector would copy the Slots and destroy the old ones,
  // closing numbers that are still in use.
  std::vector<std::unique_ptr<Slot>> slots;
  for (int i = 0; i < 4; ++i) {
    slots.push_back(std::make_unique<Slot>(dir.file("in"), qmv::BufioMode::read));
    EXPECT_EQ(slots.back()->number, i);
  }
  // Starts at 7 to show that a failed open itself stores -1.
  int fifth = 7;
  EXPECT_EQ(qmv::bufio_open(dir.file("in"), qmv::BufioMode::read, fifth), shell::ERR_NO_FREE_SLOT);
  EXPECT_EQ(fifth, -1);
  // The destructors close the four slots, so slot 2 is free below: closing a free slot is no
  // error, closing a number outside 0 to 3 is.
  slots.clear();
  EXPECT_EQ(qmv::bufio_close(2), shell::ERR_NONE);  // free
  EXPECT_EQ(qmv::bufio_close(4), shell::ERR_BAD_SLOT);
  EXPECT_EQ(qmv::bufio_close(-1), shell::ERR_BAD_SLOT);

  int slot = 7;
  // Cleared so that ENOENT can only come from the open that follows.
  errno = 0;
  EXPECT_EQ(qmv::bufio_open(dir.file("missing"), qmv::BufioMode::read, slot), shell::ERR_OPEN_FAILED);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(slot, -1);
  Slot again(dir.file("in"), qmv::BufioMode::read);
  EXPECT_EQ(again.number, 0);
  std::uint8_t byte;
  EXPECT_EQ(qmv::bufio_read(3, &byte, 1), -1);  // not open
}

TEST(Bufio, WriteFailuresAreReported) {
  {
    // /dev/full opens normally but refuses written data with "no space left". The 10 bytes are
    // therefore accepted into the buffer, and the failure appears first at the flush.
    Slot slot("/dev/full", qmv::BufioMode::create);
    ASSERT_EQ(slot.status, shell::ERR_NONE);
    Bytes data = pattern(9000);
    EXPECT_EQ(qmv::bufio_write(slot.number, data.data(), 10), 10);
    EXPECT_EQ(qmv::bufio_flush(slot.number), shell::ERR_WRITE_FAILED);
    EXPECT_EQ(qmv::bufio_write(slot.number, data.data(), 9000), -1);
  }
  TempDir dir;
  // The size limit applies to a whole process, so it is set in a child. All 8192 bytes fit the
  // buffer and only the flush meets the limit of 5000; the codes 10, 11 and 12 tell which step
  // went wrong.
  const testing_support::ChildEnd child = testing_support::run_in_child(
      [&] {
        int slot = -1;
        if (qmv::bufio_open(dir.file("out"), qmv::BufioMode::create, slot) != 0) return 10;
        Bytes data = pattern(8192);
        if (qmv::bufio_write(slot, data.data(), 8192) != 8192) return 11;  // buffered
        return qmv::bufio_flush(slot) == shell::ERR_WRITE_FAILED ? 0 : 12;
      },
      {.file_size_limit = 5000});
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
}
