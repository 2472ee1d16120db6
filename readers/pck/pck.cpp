/*
 * Converts a sequence of line records into a QMV file, with no line count or width given up front.
 * Each record's bytes become running column sums, the sums become foreground runs, and the runs go
 * to the sink. The first line with a nonzero total fixes the width for both builder and sink, and
 * later lines are clipped to it. The header goes out first as zeros, and sink.finish ends a
 * successful conversion.
 */
#include "readers/pck/pck.h"

#include <new>

#include "platform/file.h"
#include "readers/common/fields.h"
#include "readers/common/line_sink.h"
#include "readers/common/progress.h"
#include "shell/message_ids.h"
#include "shell/messages.h"

namespace readers::pck {

using common::Read;

Read read_pck_byte(common::InputFile& input, std::uint8_t& byte) { return input.read_byte(byte); }

// Example: the bytes 5, 3, 0xFF, 0x2C, 0x01, 0 hold the entries 5, 3 and 300, so the transitions
// are 5, 8 and 308.
shell::Status decode_pck_transitions(std::span<const std::uint8_t> data, std::vector<std::uint32_t>& transitions) {
  transitions.clear();
  // Without this test size() - 1 would wrap to a huge index.
  if (data.empty()) return shell::ERR_NONE;
  const std::size_t last = data.size() - 1;  // the final byte is never an entry of its own
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < last;) {
    std::uint32_t entry = data[i];
    if (entry == PCK_ESCAPE) {
      // The high length byte may itself be the final data byte: 0xFF, 0x2C, 0x01 has last = 2 and
      // passes, while 0xFF, 0x2C has last = 1 and is refused.
      if (i + 2 > last) return shell::ERR_BAD_DATA;
      entry = common::load16(&data[i + 1], common::ByteOrder::little);
      i += 3;
    } else {
      i += 1;
    }
    sum += entry;
    transitions.push_back(sum);
  }
  return shell::ERR_NONE;
}

void add_pck_runs(const std::vector<std::uint32_t>& transitions, common::RunBuilder& runs) {
  // Transitions 5, 8 and 308 add the one run [8, 308).
  for (std::size_t j = 1; j + 1 < transitions.size(); j += 2) runs.add(transitions[j], transitions[j + 1]);
}

namespace {

// The buffers of one file, allocated once and grown to the largest record.
struct PckBuffers {
  std::vector<std::uint8_t> record;
  std::vector<std::uint32_t> transitions;
};

}  // namespace

shell::Status convert_pck_file(const std::string& input_path, std::string& output_path, qmv::ImageRecord& image,
                               std::uint16_t flags) {
  common::InputFile input;
  common::LineSink sink;
  const shell::Status opened =
      common::open_input_and_output(input, input_path, sink, output_path, common::OpenReport::system_error);
  if (opened != shell::ERR_NONE) return opened;
  const std::optional<std::int64_t> file_size = platform::file_size(input_path);
  if (!file_size) return shell::ERR_STAT_FAILED;

  PckBuffers buffers;
  common::RunBuilder runs;
  try {
    // A length has 16 bits and an entry takes at least one byte, so neither vector outgrows this
    // reservation in the loop.
    buffers.record.reserve(0xFFFF);
    buffers.transitions.reserve(0xFFFF);
  } catch (const std::bad_alloc&) {
    return shell::ERR_NO_MEMORY;
  }
  // Placeholders: the real line count and width are known only at the end.
  if (shell::Status s = sink.write_header(0, 0, common::LineCount::counted); s != shell::ERR_NONE) return s;

  common::ProgressMeter progress(static_cast<double>(*file_size));
  std::uint32_t width = 0;
  for (;;) {
    std::uint8_t start = 0;
    const Read r = read_pck_byte(input, start);
    if (r == Read::error) return shell::ERR_READ_FAILED;
    // The end of the file is normal only here, between records. A byte other than the start mark
    // also ends the image, and nothing after it is read.
    if (r == Read::end || start != PCK_LINE_START) {
      if (sink.lines_written() == 0) return shell::ERR_BAD_HEADER;
      break;  // the end of the image
    }
    progress.show(static_cast<double>(input.tell()));
    std::uint16_t length = 0;
    if (input.read_u16(length, common::ByteOrder::little) != Read::data) return shell::ERR_READ_FAILED;
    buffers.record.resize(length);
    if (input.read(buffers.record.data(), length) != Read::data) return shell::ERR_READ_FAILED;
    if (shell::Status s = decode_pck_transitions(buffers.record, buffers.transitions); s != shell::ERR_NONE) return s;

    const std::uint32_t total = buffers.transitions.empty() ? 0 : buffers.transitions.back();
    // The limit is tested before the total is narrowed to 16 bits, and the width is set before
    // this line's runs are added because the builder clips at it.
    if (width == 0 && total != 0) {
      if (total > common::MAX_QMV_WIDTH) return shell::ERR_IMAGE_TOO_LARGE;
      width = total;
      try {
        runs.set_width(width);
      } catch (const std::bad_alloc&) {
        return shell::ERR_NO_MEMORY;
      }
      sink.set_width(static_cast<std::uint16_t>(width));
      if (flags & shell::CONVERT_VERBOSE)
        shell::print_message(shell::Stream::out, shell::MSG_IMAGE_WIDTH, {static_cast<unsigned>(width)});
    }
    runs.clear();
    add_pck_runs(buffers.transitions, runs);
    if (shell::Status s = sink.write_runs(runs); s != shell::ERR_NONE) return s;

    std::uint8_t end = 0;
    if (input.read_byte(end) != Read::data) return shell::ERR_READ_FAILED;
    if (end != PCK_LINE_END) return shell::ERR_PREMATURE_EOF;
  }
  image.lines = static_cast<std::uint16_t>(sink.lines_written());
  image.width = static_cast<std::uint16_t>(width);
  common::ProgressMeter::show_done();
  return sink.finish();
}

}  // namespace readers::pck
