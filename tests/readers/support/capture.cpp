#include "capture.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/console.h"
#include "test_support.h"

namespace reader_test {
namespace {

// A file that goes with its descriptor: its directory is removed at once.
int temporary_file() {
  const testing_support::TempDir dir;
  return open(dir.file("capture").c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
}

std::string read_all(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

}  // namespace

CapturedOutput::CapturedOutput() {
  std::fflush(stdout);
  std::fflush(stderr);
  platform::flush_held_stderr();
  file_out_ = temporary_file();
  file_err_ = temporary_file();
  saved_out_ = dup(1);
  saved_err_ = dup(2);
  dup2(file_out_, 1);
  dup2(file_err_, 2);
}

void CapturedOutput::stop() {
  if (saved_out_ < 0) return;
  std::fflush(stdout);
  std::fflush(stderr);
  platform::flush_held_stderr();  // progress texts still held by a meter in scope
  dup2(saved_out_, 1);
  dup2(saved_err_, 2);
  close(saved_out_);
  close(saved_err_);
  saved_out_ = saved_err_ = -1;
  out_ = read_all(file_out_);
  err_ = read_all(file_err_);
  close(file_out_);
  close(file_err_);
}

CapturedOutput::~CapturedOutput() { stop(); }

}  // namespace reader_test
