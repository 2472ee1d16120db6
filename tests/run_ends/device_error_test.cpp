// The device-error dialogue without a terminal: it answers Abort, and the report that follows
// names the failure of the file operation, not the dialogue's own failed open of /dev/tty.
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/file.h"
#include "program_copy.h"

using testing_support::Bytes;
using testing_support::read_file;
using testing_support::RunResult;
using testing_support::write_file;

namespace {

// One line of 8 pixels with one run.
const Bytes kQmv1 = {0x00, 0x01, 0x00, 0x08, 0x00, 0x01, 0x00, 0x02, 0x00, 0x05};

int dialogue_calls = 0;

// A dialogue that meets a failure of its own on the way, as the terminal dialogue does
// without a terminal, and answers Abort.
bool dialogue_failing_itself(int, platform::FileOp) {
  ++dialogue_calls;
  errno = ENOTTY;
  return false;
}

}  // namespace

TEST(DeviceErrors, TheFailedOperationKeepsItsErrorWhateverTheDialogueMet) {
  // Opening a socket fails with ENXIO, one of the device errors offered to the dialogue.
  testing_support::TempDir dir;
  const std::string socket_path = dir.file("s");
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  dialogue_calls = 0;
  platform::set_device_error_handler(dialogue_failing_itself);
  const platform::File file = platform::File::open_read(socket_path);
  platform::set_device_error_handler(nullptr);
  ::close(s);
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(dialogue_calls, 1);
  EXPECT_EQ(file.error(), ENXIO);
}

TEST(DeviceErrors, OnAReadOnlyMountTheUpgradeReportsTheReadOnlyFileSystem) {
  testing_support::ProgramCopy qmvup("programs/qmvup");
  ASSERT_EQ(qmvup.first_start(testing_support::kQmvupAnswers).exit_status, 2);
  ASSERT_EQ(::mkdir(qmvup.file("maps").c_str(), 0755), 0);
  write_file(qmvup.file("maps/sheet.qmv"), kQmv1);
  // maps/ made read-only by a bind mount in a mount namespace of the run's own (root only).
  testing_support::RunOptions options;
  options.cwd = qmvup.dir();
  const RunResult r = testing_support::run_program(
      "/usr/bin/env",
      {"unshare", "-m", "/bin/bash", "-c",
       "mount --bind maps maps && mount -o remount,bind,ro maps && ./qmvup maps/sheet.qmv"},
      options);
  if (r.err.find("Morvane QMV 1 to Morvane QMV 2 Conversion Utility") == std::string::npos)
    GTEST_SKIP() << "no read-only mount can be made here: " << r.err;
  EXPECT_EQ(r.exit_status, 2) << r.err;
  EXPECT_NE(r.err.find("Attempt to write to a write-protected disk"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("maps/sheet.qmv: Read-only file system\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("No such device or address"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("\r\nError -2:  File I/O failed during file open.\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(read_file(qmvup.file("maps/sheet.qmv")), kQmv1);
}
