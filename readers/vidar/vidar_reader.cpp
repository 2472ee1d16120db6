/*
 * Converts a Vidar RLE file to QMV one line at a time. convert_vidar_file opens both files, lets
 * read_vidar_header complete the image record, writes the output header from it, and then has
 * decode_vidar_line fill one reused RunBuilder that the sink writes as a record. The stream has no
 * line marks, so each line has to be decoded fully for the next to start at the right byte. A
 * failure returns at once, without sink.finish().
 */
#include "readers/vidar/vidar_reader.h"

#include "readers/common/toolkit.h"
#include "readers/vidar/vidar_header.h"
#include "shell/messages.h"

namespace readers::vidar {
namespace {

using common::Read;
using common::read_status;

// The operations of a code byte (its top three bits).
enum VidarOp : std::uint8_t {
  ZERO_RUN = 0,
  LONG_ZERO_RUN = 1,
  LITERAL = 4,
  LONG_LITERAL = 5,
  ONE_RUN = 6,
  LONG_ONE_RUN = 7,
};

void print_vidar_statistics(const VidarHeader& header, const qmv::ImageRecord& image) {
  common::print_statistics_heading();
  common::print_image_name(header.name);
  common::print_size_and_resolution(image.lines, image.width, image.density, common::ResolutionText::pixels_per_inch);
  shell::print_text(shell::Stream::out, "VIDAR RLE\n");
}

}  // namespace

shell::Status decode_vidar_line(common::InputFile& input, common::RunBuilder& runs) {
  const std::uint64_t width = runs.width();
  std::uint64_t x = 0;
  // A count of 0 leaves x unchanged and the loop goes on; a width of 0 reads nothing.
  while (x < width) {
    std::uint8_t code = 0;
    if (Read r = input.read_byte(code); r != Read::data) return read_status(r);
    const std::uint8_t op = code >> 5;
    std::uint32_t count = code & 31u;
    if (op == LONG_ZERO_RUN || op == LONG_LITERAL || op == LONG_ONE_RUN) {
      std::uint8_t low = 0;
      if (Read r = input.read_byte(low); r != Read::data) {
        if (op == LONG_ZERO_RUN) return read_status(r, shell::ERR_TRUNCATED_ZERO_RUN);
        if (op == LONG_ONE_RUN) return read_status(r, shell::ERR_TRUNCATED_ONE_RUN);
        return read_status(r);
      }
      // Bytes 0x21 0x04 are op 1 with 256 x 1 + 4 = 260, so 2080 pixels. The largest count, from
      // 31 and 255, is 8191, or 65528 pixels.
      count = 256 * count + low;
    }
    switch (op) {
      case ZERO_RUN:
      case LONG_ZERO_RUN:
        runs.add(x, x + 8ull * count);
        x += 8ull * count;
        break;
      case ONE_RUN:
      case LONG_ONE_RUN:
        // 1-pixels are background, so only the position moves and no run is added.
        x += 8ull * count;
        break;
      case LITERAL:
      case LONG_LITERAL:
        if (Read r = common::read_literal_pixels(input, count, x, 0, runs); r != Read::data)
          return read_status(r, shell::ERR_TRUNCATED_LITERAL);
        x += 8ull * count;
        break;
      default:
        return shell::ERR_BAD_DATA;
    }
  }
  return shell::ERR_NONE;
}

shell::Status convert_vidar_file(const std::string& input_path, std::string& output_path, qmv::ImageRecord& image,
                                 std::uint16_t flags) {
  common::InputFile input;
  common::LineSink sink;
  shell::Status status =
      common::open_input_and_output(input, input_path, sink, output_path, common::OpenReport::silent);
  if (status != shell::ERR_NONE) return status;

  VidarHeader header;
  status = read_vidar_header(input, header, image);
  if (status != shell::ERR_NONE) return status;
  if (flags & shell::CONVERT_VERBOSE) print_vidar_statistics(header, image);
  status = sink.write_header(image.lines, image.width, common::LineCount::exact);
  if (status != shell::ERR_NONE) return status;

  common::RunBuilder runs(image.width);
  common::ProgressMeter progress(image.lines);
  // The counter is wider than the 16-bit line count: at 65535 lines a 16-bit one would wrap to 0
  // and the loop would not end.
  for (std::uint32_t line = 1; line <= image.lines; ++line) {
    progress.show(line);
    runs.clear();
    status = decode_vidar_line(input, runs);
    if (status == shell::ERR_NONE) status = sink.write_runs(runs);
    if (status != shell::ERR_NONE) return status;
  }
  common::ProgressMeter::show_done();
  return sink.finish();
}

}  // namespace readers::vidar
