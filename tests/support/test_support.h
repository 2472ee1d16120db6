// Shared helpers of the test suites: temporary directories, whole-file reads and writes,
// running a built program with scripted standard input, running a body in a child process
// under limits, and damaged variants of a file. The end-to-end fixture on top of these is in
// program_copy.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// A fresh directory under $TMPDIR (or /tmp), removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

Bytes read_file(const std::string& path);
std::string read_text(const std::string& path);
void write_file(const std::string& path, const Bytes& bytes);
void write_text(const std::string& path, const std::string& text);
bool file_exists(const std::string& path);

// The build tree (QMV_BUILD_DIR, set by ctest) and a program built in it.
std::string build_dir();
std::string built_program(const std::string& relative_path);

// Copies a program into `dir` (configuring rewrites the program file) and returns the copy.
std::string copy_program(const std::string& program, const std::string& dir,
                         const std::string& name = "");

struct RunResult {
  int exit_status = -1;  // 0..255 when the program exited
  int signal = 0;        // the signal that ended it, else 0
  bool timed_out = false;
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string stdin_text;
  bool close_stdin = false;  // no standard input at all (end of input at once)
  bool keep_stdin_open = false;  // standard input stays open (and silent) after stdin_text
  std::string cwd;
  std::vector<std::string> env;  // extra NAME=VALUE entries
  std::vector<std::string> unset_env;
  int timeout_seconds = 30;
  long file_size_limit = -1;  // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored
  int send_signal = 0;        // sent once the program has written `signal_after` to stderr
  std::string signal_after;
  int uid = -1;               // run as this user and group (with no supplementary groups)
  int gid = -1;
};

// Runs `program` with `args` (argument 0 is `program` itself), without a controlling terminal,
// with every signal at its default action and none blocked, as a user's shell starts it.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

// How a child process ended: `exited` with `status`, or ended by `signal`.
struct ChildEnd {
  bool exited = false;
  int status = -1;
  int signal = 0;
};

// What a child process runs under: a file-size limit in bytes (-1: none), with SIGXFSZ
// ignored (a write past the limit then fails instead of ending the child) unless
// `ignore_sigxfsz` is false; and an alarm after `alarm_seconds` (0: none), so that a body
// that waits for ever ends.
struct ChildLimits {
  long file_size_limit = -1;
  bool ignore_sigxfsz = true;
  unsigned alarm_seconds = 0;
};

// Runs `body` in a child of this process, under `limits`, and waits for it. The child exits
// with what `body` returns (127 when it throws) and runs none of this process's exit handlers.
ChildEnd run_in_child(const std::function<int()>& body, const ChildLimits& limits = {});

// `bytes` with the byte at `at` changed to `value`: one damaged variant of a good file.
Bytes with_byte(Bytes bytes, std::size_t at, std::uint8_t value);

// Hex dump helpers for golden bytes: "00 02 ff" <-> bytes.
Bytes from_hex(const std::string& hex);
std::string to_hex(const Bytes& bytes);

}  // namespace testing_support
