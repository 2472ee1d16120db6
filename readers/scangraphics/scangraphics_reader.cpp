/*
 * Decodes blocked 16-bit words into image lines and writes them to a QMV file. DataWords hides the
 * block structure, TransitionList gathers one line's columns, and the end-of-line marker turns
 * them into runs for the sink. The converter's line counter holds the position from the top of the
 * image and can pass the header's count, after which lines are still decoded but not written.
 * DataWords tracks its place in the block by itself, so once started, the data must be read
 * through it alone.
 */
#include "readers/scangraphics/scangraphics_reader.h"

#include <algorithm>

#include "readers/common/toolkit.h"
#include "shell/message_ids.h"
#include "shell/messages.h"

namespace readers::scangraphics {
namespace {

using common::Read;
using common::read_status;

// With word 3 as the first data word this is byte 4.
constexpr std::uint32_t LATER_BLOCK_DATA_OFFSET = 2 * (SCANGRAPHICS_LATER_BLOCK_FIRST_WORD - 1);

void print_scangraphics_statistics(const ScanGraphicsHeader& header) {
  common::print_statistics_heading();
  common::print_size_and_resolution(header.lines, header.width, header.resolution,
                                    common::ResolutionText::pixels_per_inch);
  shell::print_text(shell::Stream::out, header.order == common::ByteOrder::little
                                            ? "Byte order is in native format for this CPU.\n"
                                            : "Byte order is in reverse format from this CPU.\n");
}

// The line's transitions as runs [t1, t2), [t3, t4), ...; an unpaired last transition runs to
// the right edge.
void collect_runs(const std::vector<std::uint16_t>& columns, common::RunBuilder& runs) {
  runs.clear();
  // Columns 10, 30 and 50 at width 100 give [10, 30) and [50, 100).
  for (std::size_t i = 0; i < columns.size(); i += 2)
    runs.add(columns[i], i + 1 < columns.size() ? columns[i + 1] : runs.width());
}

}  // namespace

shell::Status skip_scangraphics_block_start(std::uint16_t& word, common::InputFile& input, common::ByteOrder order,
                                            std::uint32_t& block_offset) {
  // The test is for equality, so the offset must stay even and this must run once per word read.
  // Reading the word at 510 moves the offset to 512; the next word read is then replaced by word 3
  // of the new block, and the offset becomes 6.
  if (block_offset != SCANGRAPHICS_BLOCK_BYTES) {
    block_offset += 2;
    return shell::ERR_NONE;
  }
  std::uint16_t second = 0;
  if (input.read_u16(second, order) != Read::data || input.read_u16(word, order) != Read::data)
    return shell::ERR_READ_FAILED;
  block_offset = LATER_BLOCK_DATA_OFFSET + 2;
  return shell::ERR_NONE;
}

shell::Status DataWords::start(const ScanGraphicsHeader& header) {
  // The header check keeps first_word in 2..256, so this lies in 2..510 and the first block is
  // left only by reading past its last word.
  block_offset_ = 2u * (header.first_word - 1u);
  return input_.seek(header.first_block_offset() + block_offset_);
}

shell::Status DataWords::next(std::uint16_t& word) {
  // A file that ends exactly at a block boundary is reported here as a premature end; one that
  // ends within the opening words of a later block is a read failure from the skip.
  if (Read r = input_.read_u16(word, order_); r != Read::data) return read_status(r, shell::ERR_PREMATURE_EOF);
  return skip_scangraphics_block_start(word, input_, order_, block_offset_);
}

// Strictly ascending columns from 0 to the width number at most width + 1.
TransitionList::TransitionList(std::uint16_t width) : width_(width) { columns_.reserve(std::size_t{width} + 1); }

shell::Status TransitionList::add(std::uint16_t column) {
  // Clamping comes before the comparison, so at width 100 the columns 120 and 130 both become 100
  // and cancel.
  if (column > width_) {
    shell::print_text(shell::Stream::out, shell::format_text("Error: Run (0x%x) exceeds image width (%u)\n",
                                                             {unsigned{column}, unsigned{width_}}));
    column = width_;
  }
  if (!columns_.empty()) {
    // Columns 10, 20, 20, 30 leave 10 and 30, the single run [10, 30). A cancellation removes a
    // pair, so the alternation of starts and ends is kept.
    if (column == columns_.back()) {
      columns_.pop_back();
      return shell::ERR_NONE;
    }
    if (column < columns_.back()) return shell::ERR_BAD_DATA;
  }
  columns_.push_back(column);
  return shell::ERR_NONE;
}

shell::Status convert_scangraphics_file(const std::string& input_path, std::string& output_path,
                                        qmv::ImageRecord& image, std::uint16_t flags) {
  common::InputFile input;
  common::LineSink sink;
  shell::Status status =
      common::open_input_and_output(input, input_path, sink, output_path, common::OpenReport::system_error);
  if (status != shell::ERR_NONE) return status;

  ScanGraphicsHeader header;
  status = read_scangraphics_header(input, header);
  if (status != shell::ERR_NONE) return status;
  image.lines = header.lines;
  image.width = header.width;
  // Without a resolution in the header, the density already in the record stands.
  if (header.resolution != 0) image.density = header.resolution;
  status = sink.write_header(header.lines, header.width, common::LineCount::exact);
  if (status != shell::ERR_NONE) return status;
  if (flags & shell::CONVERT_VERBOSE) print_scangraphics_statistics(header);
  shell::print_message(shell::Stream::err, shell::MSG_PERCENT_DONE, {0});

  // The leading empty lines are the first lines of the image.
  std::uint16_t leading_word = 0;
  if (input.seek(header.first_block_offset()) != shell::ERR_NONE) return shell::ERR_READ_FAILED;
  if (Read r = input.read_u16(leading_word, header.order); r != Read::data) return read_status(r);
  // The count is taken as signed, so 0xFFFF is -1 and gives no leading lines.
  const std::uint32_t leading = static_cast<std::uint32_t>(std::max<int>(static_cast<std::int16_t>(leading_word), 0));
  std::uint32_t line = 0;  // lines passed so far, written or beyond the count
  for (; line < leading && line < header.lines; ++line)
    if ((status = sink.write_empty_line()) != shell::ERR_NONE) return status;
  // With 5 leading lines and a header count of 3, the loop stops at 3, but numbering must go on
  // from 5.
  line = leading;

  DataWords words(input, header);
  // Reading the leading count moved the input, so the data position is set again.
  if (words.start(header) != shell::ERR_NONE) return shell::ERR_READ_FAILED;
  TransitionList transitions(header.width);
  common::RunBuilder runs(header.width);
  // The percentage counts the lines since the leading ones, and none beyond the header's count.
  common::ProgressMeter progress(header.lines, common::PercentRule::ratio_first);
  std::uint32_t shown_line = leading;
  for (;;) {
    std::uint16_t word = 0;
    if ((status = words.next(word)) != shell::ERR_NONE) {
      // The percentage is completed, but the conversion still fails and sink.finish is not called.
      if (status == shell::ERR_PREMATURE_EOF) common::ProgressMeter::show_done();
      return status;
    }
    if (line != shown_line) {  // the percentage moves only with the line
      progress.show(std::min<std::uint32_t>(line - leading, header.lines));
      shown_line = line;
    }
    // Transitions collected since the last end-of-line marker are dropped.
    if (word == SCANGRAPHICS_END_OF_IMAGE) {
      common::ProgressMeter::show_done();
      return sink.finish();  // the lines not reached are written empty
    }
    if (word != SCANGRAPHICS_END_OF_LINE) {
      if ((status = transitions.add(word)) != shell::ERR_NONE) return status;
      continue;
    }
    std::uint16_t number = 0;
    // The number goes through DataWords too, since a block boundary may fall between it and its
    // marker. It is not tested against the marker values.
    if (words.next(number) != shell::ERR_NONE) return shell::ERR_READ_FAILED;
    // Lines the markers skip are empty; the collected line is line `number`, or the next
    // line when the number does not move forward.
    for (; line + 1 < number; ++line)
      if (line < header.lines && (status = sink.write_empty_line()) != shell::ERR_NONE) return status;
    if (line < header.lines) {
      collect_runs(transitions.columns(), runs);
      if ((status = sink.write_runs(runs)) != shell::ERR_NONE) return status;
    }
    ++line;
    transitions.clear();
  }
}

}  // namespace readers::scangraphics
