/*
 * Runs a converter inside the test process and gathers what it leaves behind: status, image
 * record, printed text, output bytes and whether the bufio slots are free again. `convert` does
 * the run; `round_trip` and `records_or_status` turn its result into a string that a test can
 * compare. Descriptors 1 and 2 belong to the whole process, so they are redirected only around the
 * converter call.
 */
#include "conversion.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "qmv/bufio.h"
#include "shell/output.h"
#include "test_support.h"

namespace readers2_test {
namespace {

// Standard output and standard error sent to files while it lives.
class Capture {
 public:
  explicit Capture(const std::string& dir) : out_path_(dir + "/stdout.txt"), err_path_(dir + "/stderr.txt") {
    // Flushed before descriptor 2 changes, so text held from earlier does not land in the capture
    // file.
    platform::flush_held_stderr();
    saved_out_ = ::dup(1);
    saved_err_ = ::dup(2);
    redirect(1, out_path_);
    redirect(2, err_path_);
  }
  ~Capture() { restore(); }
  void restore() {
    // A negative `saved_out_` marks the work as done, so the destructor does nothing after an
    // explicit call.
    if (saved_out_ < 0) return;
    platform::flush_held_stderr();
    ::dup2(saved_out_, 1);
    ::dup2(saved_err_, 2);
    ::close(saved_out_);
    ::close(saved_err_);
    saved_out_ = saved_err_ = -1;
  }
  std::string out() const { return testing_support::read_text(out_path_); }
  std::string err() const { return testing_support::read_text(err_path_); }

 private:
  static void redirect(int fd, const std::string& path) {
    int f = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (f < 0) throw std::runtime_error("cannot capture into " + path);
    ::dup2(f, fd);
    ::close(f);
  }
  std::string out_path_, err_path_;
  int saved_out_ = -1, saved_err_ = -1;
};

// Holds BUFIO_SLOTS files open at once, which succeeds only if no slot is still taken; closing
// inside the first loop would hide a leak.
bool all_slots_free() {
  int slots[qmv::BUFIO_SLOTS];
  bool ok = true;
  for (int& s : slots) {
    if (qmv::bufio_open("/dev/null", qmv::BufioMode::read, s) != shell::ERR_NONE) ok = false;
  }
  for (int s : slots)
    if (s >= 0) qmv::bufio_close(s);
  return ok;
}

}  // namespace

// The expectations are non-fatal, so the caller gets the result even when a check has failed.
QmvRead Conversion::qmv() const {
  QmvRead q = read_qmv(output);
  EXPECT_TRUE(output_exists) << "no output";
  EXPECT_TRUE(q.ok) << q.problem;
  return q;
}

std::string records_or_status(const Conversion& c) {
  if (c.status != 0) return "status " + std::to_string(c.status);
  // Called for its expectations alone; the result is dropped.
  c.qmv();
  if (c.output.size() < 4) return "no header words";
  // Skips the two 16-bit header words: of 00 01 00 08 00 01 00 02 00 05, the last six bytes
  // remain.
  return testing_support::to_hex(Bytes(c.output.begin() + 4, c.output.end()));
}

qmv::ImageRecord driver_image() {
  qmv::ImageRecord image;
  image.magic = qmv::IMAGE_RECORD_MAGIC;
  image.density = 300.0;
  image.scale = 1.0;
  return image;
}

Conversion convert(shell::Converter converter, const Bytes& input, std::uint16_t flags, const qmv::ImageRecord& image,
                   const std::string& input_name) {
  testing_support::TempDir dir;
  const std::string input_path = dir.file(input_name);
  testing_support::write_file(input_path, input);
  std::string output_path = dir.file("output.qmv");
  Conversion c;
  c.image = image;
  {
    Capture capture(dir.path());
    c.status = converter(input_path, output_path, c.image, flags);
    // Restoring first flushes held error text into the file that `err` then reads.
    capture.restore();
    c.out = capture.out();
    c.err = capture.err();
  }
  shell::clear_current_output();
  c.slots_free = all_slots_free();
  c.output_exists = testing_support::file_exists(output_path);
  if (c.output_exists) c.output = testing_support::read_file(output_path);
  return c;
}

// Returns the first problem found, or "" when the pixels match too.
std::string round_trip(shell::Converter converter, const Bytes& input, const Raster& expected) {
  Conversion c = convert(converter, input);
  if (c.status != 0) return "status " + std::to_string(c.status) + "; stdout: " + c.out;
  if (!c.slots_free) return "a slot was left open";
  QmvRead q = read_qmv(c.output);
  if (!q.ok) return q.problem;
  if (c.image.lines != q.header_lines || c.image.width != q.header_width)
    return "ImageRecord says " + std::to_string(c.image.width) + " x " + std::to_string(c.image.lines);
  return first_difference(expected, q.raster);
}

}  // namespace readers2_test
