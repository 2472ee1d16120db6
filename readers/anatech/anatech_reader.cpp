/*
 * Converts transition columns into line records by pairing them: one column opens a run and the
 * next closes it. The main loop reads words in the header's byte order and passes plain columns to
 * LineTransitions, which adds finished runs to the RunBuilder it shares with the loop. A line
 * reaches the sink only at its end-of-line code, and the line state is reset right after. The
 * final line count comes from the sink, not from the header.
 */
#include "readers/anatech/anatech_reader.h"

#include "readers/anatech/anatech_header.h"
#include "readers/common/toolkit.h"
#include "shell/message_ids.h"
#include "shell/messages.h"

namespace readers::anatech {
namespace {

using common::Read;

void print_anatech_statistics(const AnatechHeader& header) {
  common::print_statistics_heading();
  shell::print_message(shell::Stream::out, shell::MSG_SCAN_DATE, {header.date, header.time});
  common::print_pixel_size(header.width(), header.lines());
  if (header.x_resolution == header.y_resolution) {
    common::print_resolution_ppi(header.x_resolution);
  } else {
    common::print_resolutions_xy(header.x_resolution, header.y_resolution);
  }
  common::print_inch_size_xy(header.width(), header.x_resolution, header.lines(), header.y_resolution);
}

// One line's transitions turned into runs as they arrive.
class LineTransitions {
 public:
  explicit LineTransitions(const AnatechHeader& header, common::RunBuilder& runs)
      : x_start_(header.x_start), x_end_(header.x_end), runs_(runs) {}

  // Takes the next transition column: one equal to the previous is bumped by one, one below
  // it or outside x start .. x end is ERR_BAD_DATA.
  shell::Status add(std::uint32_t column) {
    if (column == previous_) {
      column = previous_ + 1;
    } else if (column < previous_) {
      return shell::ERR_BAD_DATA;
    }
    // The bumped value is what the next column is compared with, so 40, 40, 41 count as 40, 41,
    // 42.
    previous_ = column;
    if (column < x_start_ || column > x_end_) return shell::ERR_BAD_DATA;
    const std::uint32_t x = column - x_start_;
    if (open_) {
      runs_.add(run_start_, x);
    } else {
      run_start_ = x;
    }
    open_ = !open_;
    return shell::ERR_NONE;
  }

  // Closes the line: a run left open ends at the right edge.
  void finish() {
    // Reached with an odd number of transitions. The open flag stays set here, so start_line must
    // run before the next column is added.
    if (open_) runs_.add(run_start_, runs_.width());
  }

  void start_line() {
    runs_.clear();
    previous_ = 0;
    open_ = false;
  }

 private:
  std::uint32_t x_start_, x_end_;
  common::RunBuilder& runs_;
  std::uint32_t previous_ = 0;
  std::uint32_t run_start_ = 0;
  bool open_ = false;
};

}  // namespace

shell::Status convert_anatech_file(const std::string& input_path, std::string& output_path, qmv::ImageRecord& image,
                                   std::uint16_t flags) {
  common::InputFile input;
  common::LineSink sink;
  shell::Status status =
      common::open_input_and_output(input, input_path, sink, output_path, common::OpenReport::system_error);
  if (status != shell::ERR_NONE) return status;

  AnatechHeader header;
  status = read_anatech_header(input, header);
  if (status != shell::ERR_NONE) return status;
  image.lines = header.lines();
  image.width = header.width();
  // The header's line count is a placeholder: the header words are rewritten at the end.
  status = sink.write_header(image.lines, image.width, common::LineCount::counted);
  if (status != shell::ERR_NONE) return status;
  // Only a positive resolution shared by both axes is taken over; otherwise the caller's density
  // stands.
  if (header.x_resolution == header.y_resolution && header.x_resolution > 0) image.density = header.x_resolution;
  if (flags & shell::CONVERT_VERBOSE) print_anatech_statistics(header);

  if (input.seek(ANATECH_DATA_OFFSET) != shell::ERR_NONE) return shell::ERR_READ_FAILED;
  common::RunBuilder runs(image.width);
  LineTransitions line(header, runs);
  line.start_line();
  common::ProgressMeter progress(header.lines());
  for (;;) {
    std::uint16_t word = 0;
    if (Read r = input.read_u16(word, header.order); r != Read::data) {
      if (r == Read::error) return shell::ERR_READ_FAILED;
      common::ProgressMeter::show_done();
      return shell::ERR_PREMATURE_EOF;
    }
    if (word != ANATECH_ESCAPE) {
      if ((status = line.add(word)) != shell::ERR_NONE) return status;
      continue;
    }
    // Behind an escape a code word must follow, so running out of data here is a read failure, not
    // the premature end reported between words.
    if (input.read_u16(word, header.order) != Read::data) return shell::ERR_READ_FAILED;
    if (word == ANATECH_END_OF_IMAGE) break;
    if (word != ANATECH_END_OF_LINE) return shell::ERR_BAD_HEADER;
    // Must come before write_runs, or a run still open at the right edge would be missing from the
    // record.
    line.finish();
    progress.show(sink.lines_written() + 1.0);
    if ((status = sink.write_runs(runs)) != shell::ERR_NONE) return status;
    line.start_line();
  }
  common::ProgressMeter::show_done();
  image.lines = static_cast<std::uint16_t>(sink.lines_written());
  return sink.finish();
}

}  // namespace readers::anatech
