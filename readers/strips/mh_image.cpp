#include "readers/strips/mh_image.h"

#include <algorithm>

#include "ccitt/mh_decoder.h"
#include "readers/common/line_sink.h"
#include "readers/common/progress.h"
#include "readers/common/record_builder.h"
#include "readers/strips/strip_bytes.h"
#include "shell/message_ids.h"
#include "shell/messages.h"

namespace readers::strips {
namespace {

using common::LineSink;
using common::ProgressMeter;
using common::RecordBuilder;

// The decoder's line sink for one strip: the strip's progress before each line, the runs
// made (clipped and joined) straight into the line record, written whole.
class StripLines {
 public:
  StripLines(LineSink& sink, RecordBuilder& runs, ProgressMeter& progress)
      : sink_(sink), runs_(runs), progress_(progress) {}

  void begin_line() {
    progress_.show(++line_);
    runs_.clear();
  }
  void add_run(std::uint64_t x0, std::uint64_t x1) { runs_.add(x0, x1); }
  [[nodiscard]] shell::Status end_line() { return sink_.write_record(runs_.record()); }

 private:
  LineSink& sink_;
  RecordBuilder& runs_;
  ProgressMeter& progress_;
  std::uint32_t line_ = 0;
};

}  // namespace

std::uint64_t mh_strips_needed(const MhImage& image) {
  if (image.length == 0) return 0;
  if (image.rows_per_strip == 0 || image.rows_per_strip >= image.length) return 1;
  return (std::uint64_t{image.length} + image.rows_per_strip - 1) / image.rows_per_strip;
}

std::uint32_t mh_strip_lines(const MhImage& image, std::uint64_t index) {
  if (image.rows_per_strip == 0 || image.rows_per_strip >= image.length) return image.length;
  const std::uint64_t before = index * image.rows_per_strip;
  if (before >= image.length) return 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(image.rows_per_strip, image.length - before));
}

shell::Status check_mh_image(const MhImage& image, std::uint64_t file_size) {
  if (image.width == 0 || image.width > 0xFFFF || image.length > 0xFFFF)
    return shell::ERR_IMAGE_TOO_LARGE;
  const std::uint64_t needed = mh_strips_needed(image);
  if (image.strips.size() < needed) return shell::ERR_BAD_DATA;
  for (std::uint64_t k = 0; k < needed; ++k) {
    const MhStrip& strip = image.strips[k];
    if (strip.offset > file_size || strip.byte_count > file_size - strip.offset)
      return shell::ERR_READ_FAILED;
  }
  return shell::ERR_NONE;
}

namespace {

// Decodes every strip of `image` from `input`, one line record per line into `sink`, printing
// the progress of each strip on standard error. The layout must have passed check_mh_image.
[[nodiscard]] shell::Status decode_mh_strips(platform::File& input, LineSink& sink, const MhImage& image) {
  StripBytes bytes(input, image.reverse_bits);
  if (shell::Status s = bytes.allocate(); s != shell::ERR_NONE) return s;
  ccitt::MhDecoder decoder(bytes);
  RecordBuilder runs;
  if (shell::Status s = runs.allocate(std::min<std::uint32_t>(image.width, sink.width()), sink.width());
      s != shell::ERR_NONE)
    return s;
  const ccitt::MhLineLayout layout{image.width, image.foreground, image.byte_aligned_lines};

  const std::uint64_t strips = mh_strips_needed(image);
  ProgressMeter progress(0);
  // An image of no lines is still one strip to its reader: its 0% shows all the same.
  if (strips == 0) progress.restart(0);
  for (std::uint64_t k = 0; k < strips; ++k) {
    // Each strip shows its own progress from 0.
    const std::uint32_t lines = mh_strip_lines(image, k);
    progress.restart(lines);
    bytes.start(image.strips[k].offset, image.strips[k].byte_count);
    StripLines strip_lines(sink, runs, progress);
    if (shell::Status s = ccitt::decode_mh_strip(decoder, layout, lines, strip_lines); s != shell::ERR_NONE)
      return s;
  }
  ProgressMeter::show_done();
  return shell::ERR_NONE;
}

}  // namespace

shell::Status convert_mh_image(platform::File& input, std::uint64_t file_size, const std::string& output_path,
                               const MhImage& image, const std::function<void()>& output_opened) {
  if (shell::Status s = check_mh_image(image, file_size); s != shell::ERR_NONE) return s;
  LineSink sink;
  if (shell::Status s = sink.open_word_file(output_path); s != shell::ERR_NONE) return s;
  shell::Status status = sink.write_header(static_cast<std::uint16_t>(image.length),
                                           static_cast<std::uint16_t>(image.width), common::LineCount::exact);
  if (status == shell::ERR_NONE && output_opened) output_opened();
  if (status == shell::ERR_NONE) status = decode_mh_strips(input, sink, image);
  if (status == shell::ERR_NONE) status = sink.finish();
  return status;  // after a failure the sink closes the partial output unflushed
}

}  // namespace readers::strips
