#include "platform/console.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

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

}  // namespace

int read_terminal_key() {
  int fd = open_terminal();
  if (fd < 0) return -1;
  struct termios saved;
  if (tcgetattr(fd, &saved) != 0) {
    ::close(fd);
    return -1;
  }
  struct termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);
  unsigned char c = 0;
  ssize_t got;
  do {
    got = ::read(fd, &c, 1);
  } while (got < 0 && errno == EINTR);
  tcsetattr(fd, TCSANOW, &saved);
  ::close(fd);
  return got == 1 ? c : -1;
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
  int fd = open_terminal();
  if (fd < 0) {
    write_stderr(text);
    return;
  }
  write_fd(fd, text.data(), text.size());
  ::close(fd);
}

}  // namespace platform
