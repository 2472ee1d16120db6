/*
 * Gives the suites their files and child processes. The file helpers throw when a file cannot be
 * opened or written, so a broken setup does not pass for a test result. run_program forks,
 * prepares and executes a program, then feeds its input and collects both outputs in one poll loop
 * until they close or time runs out, and reaps it last. run_in_child forks too, but runs a
 * function of the test itself and reports only how the child ended.
 */
#include "test_support.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qmvtest-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable buffer with its own
  // terminating NUL.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

// The error_code overloads keep a failed clean-up from throwing out of a destructor. Each
// directory gets its permissions before the iterator steps into it; an error ends the walk, and
// removal is still tried.
TempDir::~TempDir() {
  std::error_code ec;
  // Restore write permission on anything a test made read-only so removal works.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it); it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string read_text(const std::string& path) {
  Bytes b = read_file(path);
  return std::string(b.begin(), b.end());
}

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void write_text(const std::string& path, const std::string& text) {
  write_file(path, Bytes(text.begin(), text.end()));
}

bool file_exists(const std::string& path) {
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone.
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string build_dir() {
  const char* dir = std::getenv("QMV_BUILD_DIR");
  if (dir && *dir) return dir;
  return fs::current_path().string();
}

std::string built_program(const std::string& relative_path) {
  return build_dir() + "/" + relative_path;
}

std::string copy_program(const std::string& program, const std::string& dir, const std::string& name) {
  std::string target = dir + "/" + (name.empty() ? fs::path(program).filename().string() : name);
  fs::copy_file(program, target, fs::copy_options::overwrite_existing);
  // The mode becomes 0755 whatever the source had: the owner can rewrite the copy, and other users
  // can run it, though they still need access to the directory.
  fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  return target;
}

namespace {

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

// Exit status 127 can also mean that the child failed before the program started, through chdir,
// the change of user or group, or execv itself.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // The child must drop its copy of the write end of its own input, or it would never see end of
    // input.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(127);
    // Names are removed before entries are added, so a name in both lists ends up set.
    for (const auto& name : options.unset_env) unsetenv(name.c_str());
    // putenv keeps the pointer it is given, hence a copy that lives until execv.
    for (const auto& entry : options.env) putenv(strdup(entry.c_str()));
    // Nothing this test process ignores or blocks (SIGPIPE, for one) may hide how the
    // program meets a signal.
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The group changes come before setuid, because a process that has given up root may no longer
    // make them.
    if (options.gid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(options.gid)) != 0)) _exit(127);
    if (options.uid >= 0 && setuid(static_cast<uid_t>(options.uid)) != 0) _exit(127);
    if (options.file_size_limit >= 0) {
      // This has to follow the loop that resets every signal. An ignored signal stays ignored
      // across execv, so a write past the limit fails with an error instead of killing the
      // program.
      signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim{static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Detach from any controlling terminal so a device-error dialogue cannot wait on it.
    setsid();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // As long as the parent held these write ends, reading the outputs would never reach end of
  // file.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // Writing to a program that has closed its input then returns an error instead of ending the
  // test process. The setting stays in force after this function returns.
  signal(SIGPIPE, SIG_IGN);

  RunResult result;
  std::string pending = options.close_stdin ? std::string() : options.stdin_text;
  // With nothing to send, the input is closed at once, unless it is to stay open and silent. From
  // here on -1 in in_pipe[1] means closed.
  if (options.close_stdin || (pending.empty() && !options.keep_stdin_open)) {
    close(in_pipe[1]);
    in_pipe[1] = -1;
  } else {
    set_nonblocking(in_pipe[1]);
  }
  set_nonblocking(out_pipe[0]);
  set_nonblocking(err_pipe[0]);
  bool out_open = true, err_open = true, signalled = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  // The loop waits for both outputs to close, not for the program to exit, so a descendant that
  // still holds one of them keeps it going up to the deadline.
  while (out_open || err_open) {
    struct pollfd fds[3];
    int n = 0;
    // A slot in `fds` depends on which pipes are still in use, so each pipe remembers its own; -1
    // means it is not polled this time.
    int out_idx = -1, err_idx = -1, in_idx = -1;
    if (out_open) { fds[n] = {out_pipe[0], POLLIN, 0}; out_idx = n++; }
    if (err_open) { fds[n] = {err_pipe[0], POLLIN, 0}; err_idx = n++; }
    if (in_pipe[1] >= 0 && !pending.empty()) { fds[n] = {in_pipe[1], POLLOUT, 0}; in_idx = n++; }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      result.timed_out = true;
      // The killed child is still reaped below, so the result has `timed_out` set along with the
      // signal.
      kill(pid, SIGKILL);
      break;
    }
    poll(fds, static_cast<nfds_t>(n), static_cast<int>(std::min<long long>(left, 200)));
    char buf[65536];
    // A hang-up is read like data, because output may still sit in the pipe after the writer has
    // gone. Only a read of 0 bytes or a real error closes the stream; EAGAIN and EINTR leave it
    // for the next pass.
    auto drain = [&](int idx, int fd, std::string& into, bool& open_flag) {
      if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) return;
      ssize_t got = read(fd, buf, sizeof buf);
      if (got > 0) into.append(buf, static_cast<std::size_t>(got));
      else if (got == 0 || (errno != EAGAIN && errno != EINTR)) open_flag = false;
    };
    drain(out_idx, out_pipe[0], result.out, out_open);
    drain(err_idx, err_pipe[0], result.err, err_open);
    if (in_idx >= 0 && (fds[in_idx].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t put = write(in_pipe[1], pending.data(), pending.size());
      if (put > 0) pending.erase(0, static_cast<std::size_t>(put));
      // A program that stops reading its input is no failure of the run: the rest of the text is
      // dropped.
      if (put < 0 && errno != EAGAIN) pending.clear();
      if (pending.empty() && !options.keep_stdin_open) {
        close(in_pipe[1]);
        in_pipe[1] = -1;
      }
    }
    // The search covers all of stderr so far, so a text split over two reads is still found, and
    // `signalled` limits it to one signal.
    if (options.send_signal && !signalled && result.err.find(options.signal_after) != std::string::npos) {
      kill(pid, options.send_signal);
      signalled = true;
    }
  }
  // This comes before waitpid so that a program still waiting for input meets its end and can
  // exit.
  if (in_pipe[1] >= 0) close(in_pipe[1]);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

// The body works on a forked copy of memory, so nothing it changes is seen here. Only the low 8
// bits of its result come back: 256 reads as 0.
ChildEnd run_in_child(const std::function<int()>& body, const ChildLimits& limits) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (limits.file_size_limit >= 0) {
      signal(SIGXFSZ, limits.ignore_sigxfsz ? SIG_IGN : SIG_DFL);
      struct rlimit lim{static_cast<rlim_t>(limits.file_size_limit), static_cast<rlim_t>(limits.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &lim);
    }
    if (limits.alarm_seconds > 0) alarm(limits.alarm_seconds);
    int code = 127;
    try {
      code = body();
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  // A signal caught by the test process can interrupt the wait, which is then simply repeated.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  ChildEnd end;
  end.exited = WIFEXITED(status);
  if (end.exited) end.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

Bytes with_byte(Bytes bytes, std::size_t at, std::uint8_t value) {
  // at() throws for a position past the end, so a wrong offset in a test shows up instead of
  // damaging nothing. The caller's bytes stay as they are, since the parameter is a copy.
  bytes.at(at) = value;
  return bytes;
}

Bytes from_hex(const std::string& hex) {
  Bytes out;
  // Holds the first digit of a pair, or -1 between pairs. Other characters are skipped, so "00 02"
  // and "0002" read alike; a last digit without a partner adds no byte.
  int nibble = -1;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else continue;
    if (nibble < 0) nibble = v;
    else {
      out.push_back(static_cast<std::uint8_t>(nibble * 16 + v));
      nibble = -1;
    }
  }
  return out;
}

std::string to_hex(const Bytes& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

}  // namespace testing_support
