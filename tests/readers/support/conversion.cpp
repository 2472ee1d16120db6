/*
 * Runs one conversion in a fresh temporary directory: the input bytes are written to a file, the
 * converter is called with its output captured, and the status, messages, changed image record and
 * output file are gathered into one result.
 */
#include "conversion.h"

#include <gtest/gtest.h>

#include "capture.h"
#include "shell/output.h"
#include "test_support.h"

namespace reader_test {
namespace {

struct Workspace {
  testing_support::TempDir dir;
  std::string input = dir.file("input.img");
  std::string output = dir.file("output.qmv");
};

Conversion run_in(Workspace& space, shell::Converter converter, const Bytes& input, std::uint16_t flags,
                  const qmv::ImageRecord& image) {
  Conversion result;
  testing_support::write_file(space.input, input);
  // Without this, a file left from before could pass for this run's output.
  std::remove(space.output.c_str());
  // The converter works on the result's own record, so its changes are returned and the caller's
  // record stays as it was.
  result.image = image;
  // The converter gets a copy of the path, so the checks below look at the original name whatever
  // it does with its argument.
  std::string output_path = space.output;
  {
    CapturedOutput capture;
    result.status = converter(space.input, output_path, result.image, flags);
    capture.stop();
    result.out = capture.out();
    result.err = capture.err();
  }
  shell::clear_current_output();
  result.output_exists = testing_support::file_exists(space.output);
  if (result.output_exists) result.output = testing_support::read_file(space.output);
  return result;
}

}  // namespace

Conversion convert_bytes(shell::Converter converter, const Bytes& input, std::uint16_t flags,
                         const qmv::ImageRecord& image) {
  Workspace space;
  return run_in(space, converter, input, flags, image);
}

}  // namespace reader_test
