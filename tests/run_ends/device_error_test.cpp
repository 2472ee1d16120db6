// The device-error dialogue without a terminal: it answers Abort, and the report that follows
// names the failure of the file operation, not the dialogue's own failed open of /dev/tty.
// On a terminal: Retry once the error is gone converts, and Ctrl-C at the dialogue leaves
// the terminal as it was, with "Interrupted!" on a line of its own.
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/file.h"
#include "program_copy.h"
#include "shell_session.h"
#include "tools/tiffwrite/drawing.h"
#include "tools/tiffwrite/tiff_writer.h"

using testing_support::Bytes;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::read_text;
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

namespace {

// A configured tifqmv with scan.tif, whose output directory out/ a terminal's command makes
// read-only by a bind mount in a mount namespace of its own (root only); the namespace's
// process id goes into ns.txt, the exit status into status.txt, the terminal's settings
// after the run into stty.txt.
struct ReadOnlyOutputOnATerminal {
  ReadOnlyOutputOnATerminal() : terminal(tifqmv.dir()) {
    EXPECT_EQ(tifqmv.configure().exit_status, 2);
    std::string error;
    EXPECT_TRUE(tiffwrite::write_tiff(tifqmv.file("scan.tif"), tiffwrite::make_drawing(64, 16), {}, &error))
        << error;
    EXPECT_EQ(::mkdir(tifqmv.file("out").c_str(), 0755), 0);
  }
  // False when the dialogue never shows (no terminal or no mount can be made here).
  bool start() {
    if (!terminal.started()) return false;
    terminal.type(
        "unshare -m bash -c 'mount --bind out out && mount -o remount,bind,ro out && echo $$ >ns.txt && "
        "exec ./tifqmv -Oout scan.tif'; echo $? >status.txt; stty -a >stty.txt");
    return terminal.wait_for_screen("R)etry, A)bort", 10);
  }
  std::string status() {
    EXPECT_TRUE(run_ends::wait_for_file(tifqmv.file("stty.txt")));
    return read_text(tifqmv.file("status.txt"));
  }

  testing_support::ProgramCopy tifqmv{"programs/tifqmv"};
  run_ends::Terminal terminal;
};

}  // namespace

TEST(DeviceErrorsOnATerminal, RetryOnceTheErrorIsGoneConverts) {
  ReadOnlyOutputOnATerminal run;
  if (!run.start()) GTEST_SKIP() << "no terminal or read-only mount here: " << run.terminal.screen();
  const pid_t in_namespace = run_ends::wait_for_pid(run.tifqmv.file("ns.txt"));
  ASSERT_GT(in_namespace, 0);
  const RunResult rw = testing_support::run_program(
      "/usr/bin/env", {"nsenter", "-t", std::to_string(in_namespace), "-m", "mount", "-o", "remount,bind,rw",
                       run.tifqmv.file("out")});
  ASSERT_EQ(rw.exit_status, 0) << rw.err;
  run.terminal.press("x");  // not an answer
  run.terminal.press("r");
  EXPECT_EQ(run.status(), "0\n") << run.terminal.screen();
  EXPECT_TRUE(file_exists(run.tifqmv.file("out/scan.qmv")));
  const std::string screen = run.terminal.screen();
  EXPECT_NE(screen.find("\nConversion complete", screen.find("R)etry, A)bort\n")), std::string::npos) << screen;
}

TEST(DeviceErrorsOnATerminal, CtrlCAtTheDialogueLeavesTheTerminalAsItWas) {
  ReadOnlyOutputOnATerminal run;
  if (!run.start()) GTEST_SKIP() << "no terminal or read-only mount here: " << run.terminal.screen();
  // Ctrl-C once the dialogue has made the terminal raw.
  const bool raw = run_ends::wait_until([&] {
    const RunResult stty = testing_support::run_program("/usr/bin/env", {"stty", "-a", "-F", run.terminal.device()});
    return stty.out.find("-icanon") != std::string::npos;
  }, 10, std::chrono::milliseconds(50));
  ASSERT_TRUE(raw);
  run.terminal.press("C-c");
  EXPECT_EQ(run.status(), "113\n");
  const std::string settings = read_text(run.tifqmv.file("stty.txt"));
  for (const char* flag : {" icanon ", " echo "})
    EXPECT_NE(settings.find(flag), std::string::npos) << flag << "\n" << settings;
  // The abort text starts a line of its own below the dialogue.
  EXPECT_NE(run.terminal.screen().find("\nR)etry, A)bort\nInterrupted!\n"), std::string::npos)
      << run.terminal.screen();
  EXPECT_FALSE(file_exists(run.tifqmv.file("out/scan.qmv")));
}
