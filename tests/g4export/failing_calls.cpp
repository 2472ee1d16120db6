// Failures that no real file or machine produces on demand, injected: this test program
// replaces the global allocation functions, lseek, write and read with ones that fail when a
// test arms them, and passes every other call through.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "g4export_fixture.h"
#include "qmv/two_slot_reader.h"

namespace {

// Allocations of at least this many bytes fail while it is not 0.
std::size_t fail_allocations_from = 0;
// A seek to this offset from the start fails while it is not 0.
off_t fail_seek_to = 0;
// The position query (a seek by 0 from the current position) of this number, counted from 1
// since the test armed it, fails while it is not 0; tell_failed says that it came.
int fail_tell_number = 0;
int tells_seen = 0;
bool tell_failed = false;
// The next write that starts at this file position fails (once) while it is not -1.
off_t fail_write_at = -1;

// The refill of the input's reader of this number, counted from 1 since the test armed it,
// fails while it is not 0.
int fail_refill_number = 0;
int refills_seen = 0;

off_t system_lseek(int fd, off_t offset, int whence) {
  return static_cast<off_t>(syscall(SYS_lseek, fd, offset, whence));
}

void* allocate(std::size_t n) {
  if (fail_allocations_from != 0 && n >= fail_allocations_from) return nullptr;
  return std::malloc(n == 0 ? 1 : n);
}

void* allocate_or_throw(std::size_t n) {
  if (void* p = allocate(n)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return allocate_or_throw(n); }
void* operator new[](std::size_t n) { return allocate_or_throw(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

extern "C" off_t lseek(int fd, off_t offset, int whence) {
  if (fail_seek_to != 0 && whence == SEEK_SET && offset == fail_seek_to) {
    errno = ESPIPE;
    return -1;
  }
  if (fail_tell_number != 0 && whence == SEEK_CUR && offset == 0 && ++tells_seen == fail_tell_number) {
    tell_failed = true;
    errno = EIO;
    return -1;
  }
  return system_lseek(fd, offset, whence);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  if (fail_write_at >= 0 && fd > 2 && system_lseek(fd, 0, SEEK_CUR) == fail_write_at) {
    fail_write_at = -1;
    errno = ENOSPC;
    return -1;
  }
  return static_cast<ssize_t>(syscall(SYS_write, fd, buffer, count));
}

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  // The reader's refills are the only reads of (nearly) its whole buffer.
  if (fail_refill_number != 0 && count >= qmv::BUF_BUFFER_BYTES - 1 && ++refills_seen == fail_refill_number) {
    errno = EIO;
    return -1;
  }
  return static_cast<ssize_t>(syscall(SYS_read, fd, buffer, count));
}

namespace {

using testing_support::file_exists;
using testing_support::write_file;

class FailingCalls : public g4test::ExportTest {
 protected:
  void TearDown() override {
    fail_allocations_from = 0;
    fail_seek_to = 0;
    fail_tell_number = 0;
    fail_write_at = -1;
    fail_refill_number = 0;
    ExportTest::TearDown();
  }
};

TEST_F(FailingCalls, TransitionListsThatCannotBeAllocatedAreOutOfMemory) {
  // The widest image: each list takes (32767 + 3000) 16-bit entries, more than anything the
  // conversion allocates before them.
  write_file(path("w.qmv"), group4_oracle::be_words({1, 32767, 0}));
  fail_allocations_from = 2 * (32767 + 3000);
  EXPECT_EQ(convert(path("w.qmv"), path("w.mg4")), shell::ERR_NO_MEMORY);
  fail_allocations_from = 0;
  EXPECT_EQ(out_, "");
  EXPECT_FALSE(file_exists(path("w.mg4")));
  // Nothing is left half done: the next conversion succeeds.
  EXPECT_EQ(convert(path("w.qmv"), path("w.mg4")), shell::ERR_NONE);
}

TEST_F(FailingCalls, APositionBehindTheCalsHeaderThatCannotBeSetIsAWriteFailure) {
  export_format_ = g4export::GROUP4_FORMAT_CALS;
  write_file(path("c.qmv"), group4_oracle::be_words({1, 8, 0}));
  fail_seek_to = g4export::CALS_HEADER_BYTES;
  EXPECT_EQ(convert(path("c.qmv"), path("c.gp4")), shell::ERR_WRITE_FAILED);
  EXPECT_FALSE(state().output_handle.is_open());
  EXPECT_TRUE(shell::is_current_output(path("c.gp4")));  // the driver deletes it
}

TEST_F(FailingCalls, APadByteThatIsNotWrittenIsAWriteFailure) {
  // The first strip of this image ends at an odd offset: the second starts behind a pad byte.
  write_file(path("p.qmv"), group4_oracle::qmv_file(g4test::random_bitmap(300, 600, 11)));
  ASSERT_EQ(convert(path("p.qmv"), path("first.mg4")), shell::ERR_NONE);
  const off_t pad_at = state().strip_offsets[0] + state().strip_byte_counts[0];
  ASSERT_EQ(pad_at % 2, 1);
  ASSERT_EQ(state().strip_offsets[1], pad_at + 1);

  fail_write_at = pad_at;
  EXPECT_EQ(convert(path("p.qmv"), path("p.mg4")), shell::ERR_WRITE_FAILED);
  EXPECT_FALSE(state().output_handle.is_open());
  EXPECT_TRUE(shell::is_current_output(path("p.mg4")));  // the driver deletes it
}

TEST_F(FailingCalls, APositionThatCannotBeHadIsNeverASuccess) {
  // Each position query of a two-strip conversion fails in turn: at the strips (where the
  // directory would get an offset or a count of 0) and at the records appended behind them.
  write_file(path("t.qmv"), group4_oracle::qmv_file(g4test::random_bitmap(64, 600, 12)));
  int failed = 0;
  for (int number = 1;; ++number) {
    tells_seen = 0;
    tell_failed = false;
    fail_tell_number = number;
    const std::string output = path("t" + std::to_string(number) + ".mg4");
    const shell::Status status = convert(path("t.qmv"), output);
    fail_tell_number = 0;
    if (!tell_failed) {
      EXPECT_EQ(status, shell::ERR_NONE);
      break;
    }
    ++failed;
    EXPECT_TRUE(status == shell::ERR_WRITE_FAILED || status == shell::ERR_SHORT_WRITE)
        << "query " << number << ": status " << status;
    EXPECT_FALSE(state().output_handle.is_open()) << number;
    EXPECT_TRUE(shell::is_current_output(output)) << number;
  }
  EXPECT_GE(failed, 4);  // two for each strip at least
}

TEST_F(FailingCalls, AnInputThatCannotBeReadIsAReadFailureNotTheEndOfItsData) {
  const testing_support::Bytes input = group4_oracle::qmv_file(g4test::random_bitmap(3000, 1500, 13));
  ASSERT_GT(input.size(), 2 * qmv::BUF_BUFFER_BYTES);
  write_file(path("r.qmv"), input);
  struct Case { int refill; const char* where; bool output_opened; };
  const Case cases[] = {{1, "the header", false}, {2, "a line record", true}};
  for (const Case& c : cases) {
    refills_seen = 0;
    fail_refill_number = c.refill;
    const std::string output = path(std::string("r") + std::to_string(c.refill) + ".mg4");
    EXPECT_EQ(convert(path("r.qmv"), output), shell::ERR_READ_FAILED) << c.where;
    fail_refill_number = 0;
    EXPECT_EQ(refills_seen, c.refill) << c.where;
    EXPECT_EQ(shell::is_current_output(output), c.output_opened) << c.where;  // the driver deletes it
    shell::clear_current_output();
  }
}

}  // namespace
