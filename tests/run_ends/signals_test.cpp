// Signals as users send them: to a background job of an interactive shell on a terminal, to
// a run under nohup or with a trap that ignores them, and to a script's background job. The
// steered program creates its output and waits for the file "go" meanwhile.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "driver/program_fixture.h"
#include "shell_session.h"

using driver_test::SteeredProgram;
using testing_support::file_exists;
using testing_support::read_text;
using testing_support::write_file;
using testing_support::write_text;

namespace {

// A configured steered program with an input scan.vid to convert into scan.qmv.
struct WaitingConversion {
  WaitingConversion() {
    // A constructor cannot use ASSERT_EQ, which returns from its function, so after a failure here
    // the test is marked as failed but goes on.
    EXPECT_EQ(prog.configure().exit_status, 2);
    write_file(prog.file("scan.vid"), {0x00});
  }
  SteeredProgram prog;
};

}  // namespace

// An interactive shell gives a background job its own process group. If such a job changes the
// terminal's settings while it ends, the kernel stops it with SIGTTOU, which how_it_went_on()
// would report as "stopped".
TEST(BackgroundJob, ASignalToAJobOfAnInteractiveShellAbortsTheRunAndNeverStopsIt) {
  for (const char* sig : {"INT", "TERM", "HUP"}) {
    WaitingConversion run;
    run_ends::Terminal terminal(run.prog.dir());
    if (!terminal.started()) GTEST_SKIP() << "tmux cannot start a terminal here";
    terminal.type("QMV_STEER=wait ./prog scan.vid >out.txt 2>err.txt & echo $! >pid.txt");
    const pid_t pid = run_ends::wait_for_pid(run.prog.file("pid.txt"));
    ASSERT_GT(pid, 0) << sig;
    // The output file shows that the conversion has begun, so the signal finds something to
    // remove.
    ASSERT_TRUE(run_ends::wait_for_file(run.prog.file("scan.qmv"))) << sig;

    // The terminal is new for each signal, so the program is always job 1.
    terminal.type(std::string("kill -") + sig + " %1");
    EXPECT_EQ(run_ends::how_it_went_on(pid), "ended") << sig;
    // bash remembers the status of a job that has already ended. Death by SIGINT itself would give
    // 130 (128 + 2); 113 is the program's own exit status.
    terminal.type("wait " + std::to_string(pid) + "; echo $? >status.txt");
    ASSERT_TRUE(run_ends::wait_for_text(run.prog.file("status.txt"), "\n")) << sig;
    EXPECT_EQ(read_text(run.prog.file("status.txt")), "113\n") << sig;
    EXPECT_NE(read_text(run.prog.file("out.txt")).find("Interrupted!\a\r\n"), std::string::npos) << sig;
    EXPECT_FALSE(file_exists(run.prog.file("scan.qmv"))) << sig;
  }
}

TEST(BackgroundJob, CtrlCInTheForegroundStillAborts) {
  WaitingConversion run;
  run_ends::Terminal terminal(run.prog.dir());
  if (!terminal.started()) GTEST_SKIP() << "tmux cannot start a terminal here";
  terminal.type("QMV_STEER=wait ./prog scan.vid >out.txt 2>err.txt; echo $? >status.txt");
  ASSERT_TRUE(run_ends::wait_for_file(run.prog.file("scan.qmv")));
  // The key goes through the terminal, which sends SIGINT to the whole foreground process group.
  terminal.press("C-c");
  ASSERT_TRUE(run_ends::wait_for_text(run.prog.file("status.txt"), "\n"));
  EXPECT_EQ(read_text(run.prog.file("status.txt")), "113\n");
  EXPECT_FALSE(file_exists(run.prog.file("scan.qmv")));
}

TEST(IgnoredSignals, ASignalIgnoredWhenTheProgramStartsStaysIgnored) {
  struct Case {
    const char* what;
    const char* start;  // how the script starts the program, in its background
    int signal;
    bool ignored;
  };
  // An ignored signal stays ignored across fork and exec, which is how nohup and the trap reach
  // the program. For the third case, bash without job control starts background commands with
  // SIGINT ignored.
  const Case cases[] = {
      {"under nohup", "nohup ./prog scan.vid", SIGHUP, true},
      {"after trap '' HUP", "trap '' HUP; ./prog scan.vid", SIGHUP, true},
      {"a script's background job and SIGINT", "./prog scan.vid", SIGINT, true},
      {"SIGHUP not ignored", "./prog scan.vid", SIGHUP, false},
      {"SIGTERM not ignored", "./prog scan.vid", SIGTERM, false},
  };
  for (const Case& c : cases) {
    WaitingConversion run;
    // In each case $! is the program's own pid, as nohup replaces itself by exec and `&` applies
    // only to the last command of the list.
    run_ends::ScriptInBackground script(std::string("export QMV_STEER=wait; ") + c.start +
                                            " >out.txt 2>err.txt & echo $! >pid.txt; wait $!; echo $? >status.txt",
                                        run.prog.dir());
    const pid_t pid = run_ends::wait_for_pid(run.prog.file("pid.txt"));
    ASSERT_GT(pid, 0) << c.what;
    ASSERT_TRUE(run_ends::wait_for_file(run.prog.file("scan.qmv"))) << c.what;
    ASSERT_EQ(::kill(pid, c.signal), 0) << c.what;
    ::usleep(300000);
    // The pause gives the signal time to act before the run may finish. A run that ignored it
    // needs "go" to end, and without that finish() would keep waiting.
    write_text(run.prog.file("go"), "");
    script.finish();
    EXPECT_EQ(read_text(run.prog.file("status.txt")), c.ignored ? "0\n" : "113\n") << c.what;
    // An ignored signal leaves a complete run with its output; an abort removes the file.
    EXPECT_EQ(file_exists(run.prog.file("scan.qmv")), c.ignored) << c.what;
  }
}
