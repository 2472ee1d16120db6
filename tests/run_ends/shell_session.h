// Runs of the programs the way users start them: a bash script (every signal at its default
// action, no terminal), a script left running while the test signals the program it started,
// and an interactive bash on a terminal of its own (a tmux server of its own).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "test_support.h"

namespace run_ends {

using testing_support::RunOptions;
using testing_support::RunResult;

// `script` run by `bash -c` in `dir`.
RunResult run_bash(const std::string& script, const std::string& dir, RunOptions options = {});

// A bash script running while the test goes on; finish() waits for its end.
class ScriptInBackground {
 public:
  ScriptInBackground(const std::string& script, const std::string& dir);
  RunResult finish() { return run_.get(); }

 private:
  std::future<RunResult> run_;
};

// Asks `done` every `step` until it says yes or `seconds` have passed; false when it never did.
bool wait_until(const std::function<bool()>& done, int seconds,
                std::chrono::milliseconds step = std::chrono::milliseconds(20));

// Waits (at most `seconds`) until the file at `path` holds `text`; false when it never does.
bool wait_for_text(const std::string& path, const std::string& text, int seconds = 20);

// Waits (at most `seconds`) until there is a file at `path`; false when there never is.
bool wait_for_file(const std::string& path, int seconds = 20);

// The process id written as text into the file at `path`, once it is there; -1 when it never is.
pid_t wait_for_pid(const std::string& path);

// How process `pid` went on after a signal: "ended" (gone or a zombie), "stopped" or
// "running", waiting at most `seconds` for it to end. A process that did not end is killed.
std::string how_it_went_on(pid_t pid, int seconds = 10);

// An interactive bash on a terminal of its own, started in `dir`.
class Terminal {
 public:
  explicit Terminal(const std::string& dir);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool started() const { return started_; }
  // Types `line` and the return key.
  void type(const std::string& line) const;
  // Presses a key named as tmux names it ("C-c").
  void press(const std::string& key) const;
  // The terminal's device (/dev/pts/N).
  std::string device() const;
  // The lines shown on the terminal now, without their trailing blanks.
  std::string screen() const;
  // Waits (at most `seconds`) until the screen shows `text`; false when it never does.
  bool wait_for_screen(const std::string& text, int seconds = 20) const;

 private:
  std::string socket_;
  bool started_ = false;
};

}  // namespace run_ends
