#include "platform/console.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

// The held progress texts. Only the main flow adds to the buffer (and empties it once every
// byte is out); a flush, also from a signal handler, writes the bytes not yet sent and marks
// them sent, with the signals whose handlers flush held off meanwhile, so no byte goes twice.
constexpr std::size_t HELD_CAPACITY = 16384;
char held[HELD_CAPACITY];
volatile std::sig_atomic_t held_length = 0;
volatile std::sig_atomic_t held_sent = 0;
constexpr long long HOLD_STEP_NS = 100'000'000;
long long last_flush_ns = -HOLD_STEP_NS;  // of the main flow only

long long monotonic_ns() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Empties the buffer once a flush has sent all of it; the main flow only.
void reset_held_if_sent() {
  if (held_sent != held_length) return;
  held_length = 0;  // first, so a flush in between finds nothing unsent
  held_sent = 0;
}

void flush_then_note_time() {
  flush_held_stderr();
  reset_held_if_sent();
  last_flush_ns = monotonic_ns();
}

}  // namespace

void flush_held_stderr() {
  if (held_sent >= held_length) return;
  sigset_t flushing, saved;
  sigemptyset(&flushing);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&flushing, sig);
  sigprocmask(SIG_BLOCK, &flushing, &saved);
  const int length = held_length;
  const int sent = held_sent;
  std::atomic_signal_fence(std::memory_order_acquire);
  if (sent < length) {
    write_fd(2, held + sent, static_cast<std::size_t>(length - sent));
    held_sent = length;
  }
  sigprocmask(SIG_SETMASK, &saved, nullptr);
}

void hold_stderr(std::string_view text) {
  static const bool flushed_at_exit = std::atexit(flush_held_stderr) == 0;
  (void)flushed_at_exit;
  reset_held_if_sent();
  const auto length = static_cast<std::size_t>(held_length);
  if (text.size() > HELD_CAPACITY - length) {
    flush_then_note_time();
    if (text.size() > HELD_CAPACITY) {
      write_fd(2, text.data(), text.size());
      return;
    }
  }
  const auto start = static_cast<std::size_t>(held_length);
  std::memcpy(held + start, text.data(), text.size());
  std::atomic_signal_fence(std::memory_order_release);  // the bytes before the length that counts them
  held_length = static_cast<std::sig_atomic_t>(start + text.size());
  const long long now = monotonic_ns();
  if (now - last_flush_ns >= HOLD_STEP_NS) flush_then_note_time();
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
