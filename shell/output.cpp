#include "shell/output.h"

#include <csignal>
#include <cstring>

namespace shell {
namespace {

// Kept in a fixed buffer so the signal handlers can read it without allocating.
char current_output[4096];
volatile std::sig_atomic_t have_current_output = 0;

}  // namespace

void record_current_output(const std::string& path) {
  have_current_output = 0;
  if (path.size() >= sizeof current_output) return;  // longer than any path the host opens
  std::memcpy(current_output, path.c_str(), path.size() + 1);
  have_current_output = 1;
}

namespace {

// Recorded before the create, so an abort in between still removes what it made (at worst
// the name that was about to be replaced, never another name of its file).
platform::File create_recorded(const std::string& path, platform::File (*create)(const std::string&)) {
  record_current_output(path);
  platform::File file = create(path);
  if (!file.is_open()) clear_current_output();
  return file;
}

}  // namespace

platform::File create_output_file(const std::string& path) { return create_recorded(path, platform::File::create); }

platform::File create_new_output_file(const std::string& path) {
  return create_recorded(path, platform::File::create_new);
}

bool is_current_output(const std::string& path) {
  return have_current_output && path == current_output;
}

void clear_current_output() { have_current_output = 0; }

void delete_current_output() {
  if (have_current_output) {
    platform::remove_file(current_output);
    have_current_output = 0;
  }
}

}  // namespace shell
