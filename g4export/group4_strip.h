// One strip of the export through the Group 4 coder: the coder writes to the export's output
// file, shows the progress on standard error, and a failure of its bit writer (no memory, a
// value without a code, a short write) is reported and ends the run through the abort path,
// which deletes the partial output (exit status 113).
#pragma once

#include <cstdint>

#include "ccitt/group4_encoder.h"
#include "g4export/export_state.h"
#include "platform/file.h"
#include "shell/status.h"

namespace g4export {

// The coder's output: a file, written at its current position.
class FileGroup4Output final : public ccitt::Group4Output {
 public:
  explicit FileGroup4Output(platform::File& file) : file_(file) {}
  bool write_all(const std::uint8_t* bytes, std::size_t count) override { return file_.write_all(bytes, count); }

 private:
  platform::File& file_;
};

// Prints the percentage of the image done at every 50th line of a strip when it changed.
class StripProgress {
 public:
  explicit StripProgress(const Group4ExportState& state) : state_(state) {}
  void operator()(std::uint32_t line_index);

 private:
  const Group4ExportState& state_;
  int last_shown_ = 0;
};

// Reports `status` and ends the run through the abort path.
[[noreturn]] void fail_group4_coder(shell::Status status);

// Codes strip `state.current_strip` of `lines` line records read through `next_word` into
// the output. 0, or ERR_UNSUPPORTED_CODING for a refused record; the coder's own failures do
// not return.
template <class NextWord>
[[nodiscard]] shell::Status code_group4_strip(NextWord& next_word, std::uint32_t lines, std::uint16_t width,
                                Group4ExportState& state) {
  FileGroup4Output output(state.output_handle);
  const shell::Status status =
      ccitt::encode_group4_strip(next_word, output, lines, width, state, StripProgress(state));
  if (status != shell::ERR_NONE && status != shell::ERR_UNSUPPORTED_CODING) fail_group4_coder(status);
  return status;
}

}  // namespace g4export
