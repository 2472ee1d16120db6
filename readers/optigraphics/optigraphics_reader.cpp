/*
 * Translates a stream of 16-bit code words into runs, one image line at a time, and writes them as
 * QMV records. The converter reads the header first, since that leaves the input at the code
 * words, then clears one shared RunBuilder before each call of decode_optigraphics_line. The
 * decoder reports through LineEnd whether to go on or stop.
 */
#include "readers/optigraphics/optigraphics_reader.h"

#include "readers/common/toolkit.h"
#include "readers/optigraphics/optigraphics_header.h"
#include "shell/message_ids.h"
#include "shell/messages.h"

namespace readers::optigraphics {
namespace {

using common::Read;

// The top four bits of a code word. The values left out here, 4, 6 and 8 to 15, end the decoding
// with ERR_BAD_DATA.
enum OptigraphicsOp : std::uint8_t {
  NOTHING = 0,
  BACKGROUND = 1,
  FOREGROUND = 2,
  LITERAL = 3,
  END_OF_IMAGE = 5,
  END_OF_LINE = 7,
};

void print_optigraphics_statistics(const OptigraphicsHeader& header, const qmv::ImageRecord& image) {
  common::print_pixel_size(image.lines, image.width);
  common::print_inch_size(header.lines, header.width, header.resolution);
  common::print_resolution_ppi(header.resolution);
  shell::print_message(shell::Stream::out, shell::MSG_COMPRESSION_TYPE);
  shell::print_text(shell::Stream::out, shell::format_text(" %d\n", {int{header.compression}}));
}

}  // namespace

// The low 12 bits count units of 16 pixels: 0x2003 is a foreground run of 48 pixels. x may go past
// the width, where the run builder clips, and its 64 bits leave room for a long row of codes. end
// is set only when ERR_NONE is returned.
shell::Status decode_optigraphics_line(common::InputFile& input, common::RunBuilder& runs, LineEnd& end) {
  std::uint64_t x = 0;
  for (;;) {
    std::uint16_t code = 0;
    if (input.read_u16(code, common::ByteOrder::big) != Read::data) return shell::ERR_READ_FAILED;
    const std::uint32_t n = code & 0xFFFu;
    switch (code >> 12) {
      case NOTHING:
        break;
      case BACKGROUND:
        x += 16ull * n;
        break;
      case FOREGROUND:
        runs.add(x, x + 16ull * n);
        x += 16ull * n;
        break;
      case LITERAL:
        if (common::read_literal_pixels(input, 2 * n, x, 1, runs) != Read::data) return shell::ERR_READ_FAILED;
        x += 16ull * n;
        break;
      case END_OF_LINE:
        end = LineEnd::end_of_line;
        return shell::ERR_NONE;
      case END_OF_IMAGE:
        end = LineEnd::end_of_image;
        return shell::ERR_NONE;
      default:
        return shell::ERR_BAD_DATA;
    }
  }
}

shell::Status convert_optigraphics_file(const std::string& input_path, std::string& output_path,
                                        qmv::ImageRecord& image, std::uint16_t flags) {
  common::InputFile input;
  common::LineSink sink;
  shell::Status status =
      common::open_input_and_output(input, input_path, sink, output_path, common::OpenReport::silent);
  if (status != shell::ERR_NONE) return status;

  OptigraphicsHeader header;
  status = read_optigraphics_header(input, header);
  if (status != shell::ERR_NONE) return status;
  image.density = header.resolution;
  // The header check refuses a line count of 0, so this cannot wrap.
  image.lines = static_cast<std::uint16_t>(header.lines - 1);  // without the dummy line
  image.width = header.width;
  status = sink.write_header(image.lines, image.width, common::LineCount::exact);
  if (status != shell::ERR_NONE) return status;
  if (flags & shell::CONVERT_VERBOSE) print_optigraphics_statistics(header, image);

  common::RunBuilder runs(image.width);
  common::ProgressMeter progress(header.lines);
  for (std::uint32_t line = 0; line < header.lines; ++line) {
    progress.show(line);
    runs.clear();
    LineEnd end = LineEnd::end_of_line;
    if ((status = decode_optigraphics_line(input, runs, end)) != shell::ERR_NONE) return status;
    if (end == LineEnd::end_of_image) {
      common::ProgressMeter::show_done();
      break;  // the lines not reached are written empty; a line left open is dropped
    }
    if (line > 0 && (status = sink.write_runs(runs)) != shell::ERR_NONE) return status;
  }
  return sink.finish();
}

}  // namespace readers::optigraphics
