/*
 * Starts bash scripts and a private tmux server as child processes, and polls files, /proc and the
 * terminal's screen to see how they get on. A test and the shell it started meet only through
 * files in the shared directory, signals and typed keys. So a caller first waits for a file that
 * shows how far the program has come, then signals it, then waits for its status. Each wait gives
 * up at a steady-clock deadline and tells the caller by its return value.
 */
#include "shell_session.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <thread>
#include <vector>

namespace run_ends {
namespace {

using namespace std::chrono_literals;

// The state letter of process `pid` in /proc, or 0 when there is no such process.
char process_state(pid_t pid) {
  // Read with the system calls: the file of a process that ends meanwhile fails to read.
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[512];
  const ssize_t got = ::read(fd, buf, sizeof buf);
  ::close(fd);
  if (got <= 0) return 0;
  const std::string stat(buf, static_cast<std::size_t>(got));
  // The program's name stands in parentheses and may hold spaces or ')' itself, so the search is
  // for the last one: in "12 (a) b) S 1" the state S is two characters past it.
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= stat.size()) return 0;
  return stat[name_end + 2];
}

RunResult run_tmux(const std::string& socket, const std::vector<std::string>& args) {
  // A socket of its own and an empty configuration keep the user's tmux server and settings out of
  // the run.
  std::vector<std::string> all = {"tmux", "-S", socket, "-f", "/dev/null"};
  all.insert(all.end(), args.begin(), args.end());
  return testing_support::run_program("/usr/bin/env", all);
}

}  // namespace

RunResult run_bash(const std::string& script, const std::string& dir, RunOptions options) {
  options.cwd = dir;
  return testing_support::run_program("/bin/bash", {"-c", script}, options);
}

// The lambda copies both strings, as the thread may outlive the caller's. The future of std::async
// blocks in its destructor, so a test that returns before finish() still waits for the script.
ScriptInBackground::ScriptInBackground(const std::string& script, const std::string& dir)
    : run_(std::async(std::launch::async, [script, dir] { return run_bash(script, dir); })) {}

bool wait_for_text(const std::string& path, const std::string& text, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(path, std::ios::binary);
    std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (held.find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

bool wait_until(const std::function<bool()>& done, int seconds, std::chrono::milliseconds step) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The condition comes before the clock, so it is asked at least once even with `seconds` 0, and
  // once more after the last sleep.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(step);
  }
  return true;
}

bool wait_for_file(const std::string& path, int seconds) {
  return wait_until([&] { return testing_support::file_exists(path); }, seconds);
}

pid_t wait_for_pid(const std::string& path) {
  // The line feed comes after the last digit; waiting for it avoids reading half a number.
  if (!wait_for_text(path, "\n")) return -1;
  std::ifstream in(path);
  long pid = -1;
  in >> pid;
  return pid > 0 ? static_cast<pid_t>(pid) : -1;
}

std::string how_it_went_on(pid_t pid, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const char state = process_state(pid);
    // A zombie has ended too; its shell just has not collected it yet.
    if (state == 0 || state == 'Z') return "ended";
    // A stopped process cannot end on its own, so waiting longer is pointless. SIGKILL ends it
    // even while stopped, and the result tells the state read before that.
    if (state == 'T' || state == 't' || std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      return state == 'T' || state == 't' ? "stopped" : "running";
    }
    std::this_thread::sleep_for(20ms);
  }
}

Terminal::Terminal(const std::string& dir) : socket_(dir + "/tmux.sock") {
  const RunResult r = run_tmux(socket_, {"new-session", "-d", "-x", "160", "-y", "48", "-c", dir,
                                         "bash --norc --noprofile -i"});
  started_ = r.exit_status == 0;
}

Terminal::~Terminal() {
  if (started_) run_tmux(socket_, {"kill-server"});
}

void Terminal::type(const std::string& line) const {
  // With -l tmux takes the line as plain characters, not as key names; the return key therefore
  // needs a call of its own.
  run_tmux(socket_, {"send-keys", "-l", line});
  press("Enter");
}

void Terminal::press(const std::string& key) const { run_tmux(socket_, {"send-keys", key}); }

std::string Terminal::device() const {
  std::string name = run_tmux(socket_, {"display-message", "-p", "#{pane_tty}"}).out;
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

std::string Terminal::screen() const { return run_tmux(socket_, {"capture-pane", "-p"}).out; }

bool Terminal::wait_for_screen(const std::string& text, int seconds) const {
  return wait_until([&] { return screen().find(text) != std::string::npos; }, seconds, 50ms);
}

}  // namespace run_ends
