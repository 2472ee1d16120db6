#include "platform/console.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include "platform/signals.h"

namespace platform {
namespace {

// The held progress texts, a ring of bytes: only the main flow adds to it (held_end grows);
// a flush writes the bytes from held_start to held_end and then moves held_start on. One
// flush at a time, taken with `flushing`: the main flow's, the helper thread's or the abort
// path's in a signal handler. The main flow holds the termination signals off while it
// flushes, and the helper thread takes no signals, so a handler's flush waits only for a
// write of the helper's to end.
constexpr std::size_t HELD_CAPACITY = 16384;
char held[HELD_CAPACITY];
std::atomic<std::uint64_t> held_end{0};
std::atomic<std::uint64_t> held_start{0};
std::atomic<bool> flushing{false};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler flushes");
constexpr long long HOLD_STEP_NS = 100'000'000;
std::atomic<long long> last_flush_ns{-HOLD_STEP_NS};
// Set when texts are held that the helper thread is to write a time step after the last
// flush; it clears it when it has.
std::atomic<int> helper_due{0};

long long monotonic_ns() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void sleep_until(long long ns) {
  const struct timespec until{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

bool anything_held() { return held_start.load() != held_end.load(); }

// Writes what is held; the holder of `flushing` only.
void write_held() {
  const std::uint64_t end = held_end.load(std::memory_order_acquire);
  std::uint64_t start = held_start.load(std::memory_order_relaxed);
  if (start == end) return;
  while (start < end) {
    const std::size_t at = static_cast<std::size_t>(start % HELD_CAPACITY);
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(end - start, HELD_CAPACITY - at));
    write_fd(2, held + at, n);
    start += n;
  }
  held_start.store(start, std::memory_order_release);
  last_flush_ns.store(monotonic_ns());
}

// Writes the held texts a time step after the last flush, so that none waits for the next
// text: the main flow may be waiting meanwhile in a write of its output that takes seconds.
void* run_helper(void*) {
  for (;;) {
    helper_due.wait(0);
    for (long long due; (due = last_flush_ns.load() + HOLD_STEP_NS) > monotonic_ns();) sleep_until(due);
    flush_held_stderr();
    helper_due.store(0);
    if (anything_held()) helper_due.store(1);  // held after the flush, before the store
  }
}

// Started with every signal blocked, so that the handlers run in the main flow only. False
// when no thread can be started: the held texts then wait for the next text.
bool start_helper() {
  sigset_t all, saved;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t helper;
  const bool started = pthread_create(&helper, &attributes, run_helper, nullptr) == 0;
  pthread_attr_destroy(&attributes);
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return started;
}

void wake_helper() {
  static const bool helper_started = start_helper();
  if (helper_started && helper_due.exchange(1) == 0) helper_due.notify_one();
}

}  // namespace

void flush_held_stderr() {
  if (!anything_held()) return;
  const TerminationSignalsHeld held_off;
  while (flushing.exchange(true, std::memory_order_acquire)) {
    const struct timespec pause{0, 100'000};
    nanosleep(&pause, nullptr);
  }
  write_held();
  flushing.store(false, std::memory_order_release);
}

void hold_stderr(std::string_view text) {
  static const bool flushed_at_exit = std::atexit(flush_held_stderr) == 0;
  (void)flushed_at_exit;
  if (text.size() > HELD_CAPACITY) {
    write_stderr(text);
    return;
  }
  const std::uint64_t end = held_end.load(std::memory_order_relaxed);
  if (end + text.size() - held_start.load(std::memory_order_acquire) > HELD_CAPACITY) flush_held_stderr();
  const std::size_t at = static_cast<std::size_t>(end % HELD_CAPACITY);
  const std::size_t first = std::min(text.size(), HELD_CAPACITY - at);
  std::memcpy(held + at, text.data(), first);
  std::memcpy(held, text.data() + first, text.size() - first);
  held_end.store(end + text.size());  // after the bytes it counts
  if (monotonic_ns() - last_flush_ns.load() >= HOLD_STEP_NS)
    flush_held_stderr();
  else
    wake_helper();
}

void write_stdout(std::string_view text) {
  flush_held_stderr();
  write_fd(1, text.data(), text.size());
}

void write_stderr(std::string_view text) {
  flush_held_stderr();
  write_fd(2, text.data(), text.size());
}

void write_fd(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t put = ::write(fd, data, length);
    if (put < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += put;
    length -= static_cast<std::size_t>(put);
  }
}

std::optional<std::string> read_stdin_line() {
  std::string line;
  for (;;) {
    char c;
    // Reading one byte at a time takes nothing past the line end, so the rest of the input stays
    // in the descriptor for the next reader.
    ssize_t got = ::read(0, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (line.empty()) return std::nullopt;
      break;  // a last line without its line end still counts
    }
    if (c == '\n') break;
    line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

void clear_screen() {
  if (is_terminal(2)) write_stderr("\x1b[H\x1b[2J");
}

namespace {

int open_terminal() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

// The settings the terminal had before read_terminal_key made it raw, and the descriptor it
// reads from meanwhile (-1 otherwise), so that the abort path can put them back.
struct termios settings_before_raw;
volatile std::sig_atomic_t raw_terminal_fd = -1;

}  // namespace

int read_terminal_key() {
  int fd = open_terminal();
  if (fd < 0) return -1;
  struct termios before;
  if (tcgetattr(fd, &before) != 0) {
    ::close(fd);
    return -1;
  }
  // A read asked from a signal handler during another read finds the terminal raw already;
  // the settings to put back on an abort stay those of the first.
  const bool first = raw_terminal_fd < 0;
  if (first) {
    settings_before_raw = before;
    std::atomic_signal_fence(std::memory_order_release);
    raw_terminal_fd = fd;
  }
  struct termios raw = before;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);
  unsigned char c = 0;
  ssize_t got;
  do {
    got = ::read(fd, &c, 1);
  } while (got < 0 && errno == EINTR);
  tcsetattr(fd, TCSANOW, &before);
  if (first) raw_terminal_fd = -1;
  ::close(fd);
  return got == 1 ? c : -1;
}

void restore_terminal_settings() {
  const int fd = raw_terminal_fd;
  if (fd < 0) return;
  std::atomic_signal_fence(std::memory_order_acquire);
  if (::tcgetpgrp(fd) == ::getpgrp()) tcsetattr(fd, TCSANOW, &settings_before_raw);
}

void drain_terminal_keys() {
  int fd = open_terminal();
  if (fd < 0) return;
  tcflush(fd, TCIFLUSH);
  ::close(fd);
}

bool in_terminal_foreground() {
  int fd = open_terminal();
  if (fd < 0) return false;
  bool foreground = ::tcgetpgrp(fd) == ::getpgrp();
  ::close(fd);
  return foreground;
}

void write_terminal(std::string_view text) {
  flush_held_stderr();
  int fd = open_terminal();
  if (fd < 0) {
    write_stderr(text);
    return;
  }
  write_fd(fd, text.data(), text.size());
  ::close(fd);
}

}  // namespace platform
