// A shim for the programs, loaded with LD_PRELOAD: every write into a file whose name ends in
// ".qmv" first waits QMV_SLOW_OUTPUT_MS milliseconds, as a write to a slow network drive
// does, and the file named by QMV_WRITE_LOG gets a line for every write to standard error and
// for every output write as it starts ("<monotonic ns> err <text>", "<monotonic ns> output"),
// the carriage returns and line feeds of the text shown as '|'.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

using WriteCall = ssize_t (*)(int, const void*, size_t);

WriteCall real_write() {
  static const auto call = reinterpret_cast<WriteCall>(dlsym(RTLD_NEXT, "write"));
  return call;
}

long long monotonic_ns() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool is_output(int fd) {
  char link[64], target[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, target, sizeof target);
  return n > 4 && std::memcmp(target + n - 4, ".qmv", 4) == 0;
}

// One line, one write: the main flow and the program's other threads may note at once.
void note(const std::string& what) {
  const char* path = std::getenv("QMV_WRITE_LOG");
  if (!path) return;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string line = std::to_string(monotonic_ns()) + " " + what + "\n";
  real_write()(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t n) {
  if (fd == 2) {
    std::string text(static_cast<const char*>(data), n);
    for (char& c : text)
      if (c == '\r' || c == '\n') c = '|';
    note("err " + text);
  } else if (fd > 2 && is_output(fd)) {
    note("output");
    const char* ms = std::getenv("QMV_SLOW_OUTPUT_MS");
    if (ms) ::usleep(static_cast<useconds_t>(std::atol(ms)) * 1000);
  }
  return real_write()(fd, data, n);
}
