/*
 * Runs a converter on bytes held in memory and gathers all it leaves behind: status, image record,
 * both output streams, the output file and the state of the buffered file slots. The other
 * conversion helpers go through convert, and the checks then work on the Conversion it returns,
 * after the temporary directory is gone.
 */
#include "conversion.h"

#include <gtest/gtest.h>

#include "capture.h"
#include "qmv/bufio.h"
#include "shell/output.h"

namespace reader_test {
namespace {

// Opens as many files at once as there are slots, so a single slot still held makes one open fail.
bool all_slots_free() {
  int slots[qmv::BUFIO_SLOTS];
  bool ok = true;
  for (int& s : slots) {
    if (qmv::bufio_open("/dev/null", qmv::BufioMode::read, s) != shell::ERR_NONE) ok = false;
  }
  for (int s : slots)
    if (s >= 0) (void)qmv::bufio_close(s);  // read slots on /dev/null: nothing to report
  return ok;
}

}  // namespace

QmvRead Conversion::qmv() const {
  QmvRead q = read_qmv(output);
  EXPECT_TRUE(output_exists) << "no output";
  EXPECT_TRUE(q.ok) << q.problem;
  return q;
}

std::string records_or_status(const Conversion& c) {
  if (c.status != 0) return "status " + std::to_string(c.status);
  // Called only for its test expectations; the raster it returns is not needed.
  c.qmv();
  if (c.output.size() < 4) return "no header words";
  return testing_support::to_hex(Bytes(c.output.begin() + 4, c.output.end()));
}

qmv::ImageRecord driver_image() {
  qmv::ImageRecord image;
  image.magic = qmv::IMAGE_RECORD_MAGIC;
  image.density = 300.0;
  image.scale = 1.0;
  return image;
}

Conversion convert(driver::Converter converter, const Bytes& input, std::uint16_t flags, const qmv::ImageRecord& image,
                   const std::string& input_name) {
  testing_support::TempDir dir;
  const std::string input_path = dir.file(input_name);
  testing_support::write_file(input_path, input);
  std::string output_path = dir.file("output.qmv");
  Conversion c;
  // The converter changes this copy, which lets a test compare it with the record passed in.
  c.image = image;
  {
    CapturedOutput capture;
    c.status = converter(input_path, output_path, c.image, flags);
    // The captured texts are filled in by stop, so it has to come before out and err are read.
    capture.stop();
    c.out = capture.out();
    c.err = capture.err();
  }
  shell::clear_current_output();
  c.slots_free = all_slots_free();
  c.output_exists = testing_support::file_exists(output_path);
  if (c.output_exists) c.output = testing_support::read_file(output_path);
  return c;
}

Conversion convert_bytes(driver::Converter converter, const Bytes& input, std::uint16_t flags,
                         const qmv::ImageRecord& image) {
  return convert(converter, input, flags, image, "input.img");
}

std::string round_trip(driver::Converter converter, const Bytes& input, const Raster& expected) {
  return check_round_trip(convert(converter, input), expected);
}

std::string check_round_trip(const Conversion& c, const Raster& expected) {
  if (c.status != 0) return "status " + std::to_string(c.status) + "; stdout: " + c.out;
  // Checked before the output, so a leaked slot is reported even when the raster is right.
  if (!c.slots_free) return "a slot was left open";
  QmvRead q = read_qmv(c.output);
  if (!q.ok) return q.problem;
  if (c.image.lines != q.header_lines || c.image.width != q.header_width)
    return "ImageRecord says " + std::to_string(c.image.width) + " x " + std::to_string(c.image.lines);
  return first_difference(expected, q.raster);
}

}  // namespace reader_test
