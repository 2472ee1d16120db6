// Failures that no real file or machine produces on demand, injected: this test program
// replaces the global allocation functions and lseek with ones that fail when a test arms
// them, and passes every other call through.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "g4export_fixture.h"

namespace {

// Allocations of at least this many bytes fail while it is not 0.
std::size_t fail_allocations_from = 0;
// A seek to this offset from the start fails while it is not 0.
off_t fail_seek_to = 0;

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
  return static_cast<off_t>(syscall(SYS_lseek, fd, offset, whence));
}

namespace {

using testing_support::file_exists;
using testing_support::write_file;

class FailingCalls : public g4test::ExportTest {
 protected:
  void TearDown() override {
    fail_allocations_from = 0;
    fail_seek_to = 0;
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
  g4export::set_export_format(g4export::GROUP4_FORMAT_CALS);
  write_file(path("c.qmv"), group4_oracle::be_words({1, 8, 0}));
  fail_seek_to = g4export::CALS_HEADER_BYTES;
  EXPECT_EQ(convert(path("c.qmv"), path("c.gp4")), shell::ERR_WRITE_FAILED);
  EXPECT_FALSE(state().output_handle.is_open());
  EXPECT_TRUE(shell::is_current_output(path("c.gp4")));  // the driver deletes it
}

}  // namespace
