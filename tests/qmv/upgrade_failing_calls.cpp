// Failures of the upgrade's way back that no real file produces on demand, injected: this test
// program replaces write and ftruncate with ones that fail when a test arms them.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "qmv/upgrade.h"
#include "test_support.h"

namespace {

// While armed, the first write to a file takes this many bytes and every later one fails, as
// on a disk that fills up.
bool disk_fills = false;
std::size_t bytes_before_full = 0;
bool disk_full = false;
// While armed, cutting a file back through its descriptor fails.
bool fail_ftruncate = false;

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  if (disk_fills && fd > 2) {
    if (disk_full) {
      errno = ENOSPC;
      return -1;
    }
    disk_full = true;
    count = std::min(count, bytes_before_full);
  }
  return static_cast<ssize_t>(syscall(SYS_write, fd, buffer, count));
}

extern "C" int ftruncate(int fd, off_t length) {
  if (fail_ftruncate) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(syscall(SYS_ftruncate, fd, length));
}

namespace {

using testing_support::Bytes;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;
using testing_support::write_text;

TEST(UpgradeFailingCalls, AFileThatCannotBeCutBackThroughItsDescriptorIsCutBackByName) {
  TempDir dir;
  const std::string input = dir.file("scan.qmv");
  Bytes original = {0x00, 0x02, 0x00, 0x10};
  original.resize(300, 0x5A);
  write_file(input, original);
  write_text(dir.file("scan.rub"), "1 2 3 4\n");

  disk_fills = true;
  bytes_before_full = 100;  // part of the ImageRecord gets through
  disk_full = false;
  fail_ftruncate = true;
  std::string output_path;
  qmv::ImageRecord image;
  const shell::Status status = qmv::convert_qmv1_to_qmv2_file(input, output_path, image, 0);
  disk_fills = false;
  fail_ftruncate = false;

  EXPECT_TRUE(disk_full);
  EXPECT_EQ(status, shell::ERR_WRITE_FAILED);
  EXPECT_EQ(read_file(input), original);
  EXPECT_TRUE(file_exists(dir.file("scan.rub")));
}

}  // namespace
