/*
 * Turns a Datacopy image into a QMV file in one pass. The converter opens both files, has the
 * header read into a DatacopyHeader, and from then on works from the window in it. The header step
 * must come first: it leaves the input at the first line, and its limit checks are what let the
 * converter narrow the sizes and allocate a line. Each line is then read or decoded into one
 * shared bitmap and written as a record.
 */
#include "readers/datacopy/datacopy.h"

#include <array>
#include <new>
#include <vector>

#include "readers/common/toolkit.h"
#include "readers/datacopy/datacopy_line_decoder.h"
#include "shell/message_ids.h"
#include "shell/messages.h"

namespace readers::datacopy {

using common::ByteOrder;
using common::Fields;
using common::InputFile;
using common::Read;

// Needs top_line, lines and bytes_per_line already set, since the rest is worked out from them.
// With 216 bytes per line the stored width is 1728, so a width of 1712 to 1744 is kept and 1700
// becomes 1728. A left pixel of 0 and a width of 1728 give right pixel 1727 and right byte 215.
void derive_datacopy_window(DatacopyWindow& window, std::int32_t left_pixel, std::int32_t width) {
  window.bottom_line = window.top_line + window.lines - 1;
  window.left_pixel = left_pixel;
  const std::int32_t stored = 8 * window.bytes_per_line;
  if (width < stored - DATACOPY_WIDTH_TOLERANCE || width > stored + DATACOPY_WIDTH_TOLERANCE) width = stored;
  window.width = width;
  window.right_pixel = left_pixel + width - 1;
  window.right_byte = window.right_pixel / 8;
}

shell::Status read_datacopy_header(InputFile& input, DatacopyHeader& header) {
  std::array<std::uint8_t, DATACOPY_LONG_HEADER_BYTES> bytes{};
  // The first word decides the form, so only two bytes are read before it is known. The rest of
  // either header is read in behind them, which keeps the offsets below counted from the start of
  // the file.
  if (input.read(bytes.data(), 2) != Read::data) return shell::ERR_READ_FAILED;
  const Fields f(bytes, ByteOrder::little);
  header = DatacopyHeader();
  DatacopyWindow& w = header.window;
  if (f.u16(0) == DATACOPY_LONG_FORM_MARK) {
    if (input.read(bytes.data() + 2, DATACOPY_LONG_HEADER_BYTES - 2) != Read::data) return shell::ERR_READ_FAILED;
    w.top_line = f.s16(2);
    w.left_byte = f.s16(4);
    w.lines = f.s16(6);
    w.bytes_per_line = f.s16(8);
    header.compression = f.s16(10);
    const std::int16_t version = f.s16(16);
    if (version == 0) {
      // Version 0 has its width at byte 12, where the other branches find the left pixel, so here
      // the left pixel comes from the left byte.
      derive_datacopy_window(w, 8 * w.left_byte, f.s16(12));
      header.resolution = f.s16(14);
    } else if (version < 14) {  // 1 to 13, and any negative version
      derive_datacopy_window(w, f.s16(12), f.s16(14));
      header.resolution = f.s16(14);
    } else {
      derive_datacopy_window(w, f.s16(12), f.s16(14));
      header.resolution = f.s16(18);
      header.image_type = f.s16(20);
    }
  } else {
    if (input.read(bytes.data() + 2, DATACOPY_SHORT_HEADER_BYTES - 2) != Read::data) return shell::ERR_READ_FAILED;
    w.top_line = f.s16(0);
    w.left_byte = f.s16(2);
    w.lines = f.s16(4);
    w.bytes_per_line = f.s16(6);
    derive_datacopy_window(w, 8 * w.left_byte, 8 * w.bytes_per_line);
    header.resolution = DATACOPY_DEFAULT_RESOLUTION;
  }
  if (header.resolution == 0) header.resolution = DATACOPY_DEFAULT_RESOLUTION;
  if (header.image_type == 2) return shell::ERR_UNSUPPORTED_IMAGE_TYPE;
  // Negative sizes are refused with the oversized ones; a negative top line or left byte
  // only places the window and is taken as given.
  if (w.lines < 0 || w.bytes_per_line < 0 || w.width < 0) return shell::ERR_IMAGE_TOO_LARGE;
  if (w.left_byte > DATACOPY_MAX_BYTES || w.right_byte > DATACOPY_MAX_BYTES || w.bytes_per_line > DATACOPY_MAX_BYTES ||
      w.top_line > DATACOPY_MAX_LINES || w.bottom_line > DATACOPY_MAX_LINES || w.lines > DATACOPY_MAX_LINES)
    return shell::ERR_IMAGE_TOO_LARGE;
  if (f.u16(0) == DATACOPY_LONG_FORM_MARK) header.name = f.text(256, 256);
  return shell::ERR_NONE;
}

namespace {

void print_statistics(const DatacopyHeader& header) {
  const DatacopyWindow& w = header.window;
  common::print_statistics_heading();
  if (!header.name.empty()) common::print_image_name(header.name);
  common::print_pixel_size(static_cast<unsigned>(w.width), static_cast<unsigned>(w.lines));
  common::print_resolution_dpi(header.resolution);
  shell::print_message(shell::Stream::out, shell::MSG_IMAGE_TYPE);
  shell::print_message(shell::Stream::out, shell::MSG_LINEART);
  shell::print_message(shell::Stream::out, shell::MSG_COMPRESSION_TYPE);
  shell::print_message(shell::Stream::out, header.compression != 0 ? 66 : 67);
  // The resolution is never 0 here (0 reads as 200); a negative one gives negative sizes, as
  // it always did. Each quotient is held in single precision.
  const double resolution = header.resolution;
  shell::print_message(shell::Stream::out, shell::MSG_SIZE_INCHES,
                       {static_cast<double>(static_cast<float>(w.lines / resolution)),
                        static_cast<double>(static_cast<float>(w.width / resolution))});
}

}  // namespace

shell::Status convert_datacopy_file(const std::string& input_path, std::string& output_path, qmv::ImageRecord& image,
                                    std::uint16_t flags) {
  InputFile input;
  common::LineSink sink;
  const shell::Status opened =
      common::open_input_and_output(input, input_path, sink, output_path, common::OpenReport::silent);
  if (opened != shell::ERR_NONE) return opened;
  DatacopyHeader header;
  if (shell::Status s = read_datacopy_header(input, header); s != shell::ERR_NONE) return s;
  if (header.image_type != 0) return shell::ERR_UNSUPPORTED_IMAGE_TYPE;

  const DatacopyWindow& w = header.window;
  // The header checks make these casts exact: lines are 0 to 4472, and the width is at most 8 x
  // 432 + 16 = 3472.
  const auto lines = static_cast<std::uint16_t>(w.lines);
  const auto width = static_cast<std::uint16_t>(w.width);
  if (shell::Status s = sink.write_header(lines, width, common::LineCount::exact); s != shell::ERR_NONE) return s;
  image.x_position = w.left_byte;  // in bytes, as the window is stored
  image.y_position = w.top_line;
  if (header.resolution > 0) image.density = header.resolution;
  image.lines = lines;
  image.width = width;
  if (flags & shell::CONVERT_VERBOSE) print_statistics(header);

  // The line bitmap starts white for every file and keeps, from line to line, what a line
  // does not overwrite; the two bytes behind the stored line are white columns of a width
  // up to 16 pixels beyond 8 x bytes per line.
  const auto stored_bytes = static_cast<std::size_t>(w.bytes_per_line);
  std::vector<std::uint8_t> bitmap, chunk;
  try {
    bitmap.assign(stored_bytes + 2, 0xFF);
    chunk.reserve(DATACOPY_MAX_CHUNK_LENGTH);
  } catch (const std::bad_alloc&) {
    return shell::ERR_NO_MEMORY;
  }
  // The view stops before the two extra bytes, so neither a plain read nor the decoder overwrites
  // their white. It points into bitmap, which must not be resized while the loop runs.
  const std::span<std::uint8_t> line(bitmap.data(), stored_bytes);

  common::ProgressMeter progress(lines);
  for (std::uint32_t n = 1; n <= lines; ++n) {
    progress.show(n);
    if (header.compression == 0) {
      if (input.read(line.data(), line.size()) != Read::data) return shell::ERR_READ_FAILED;
    } else if (shell::Status s = read_datacopy_line(input, line, chunk); s != shell::ERR_NONE) {
      return s;
    }
    // The whole bitmap goes out, extra bytes included: a width of 1744 over 216 stored bytes needs
    // 218.
    if (shell::Status s = sink.write_bitmap(bitmap, 1); s != shell::ERR_NONE) return s;
  }
  common::ProgressMeter::show_done();
  return sink.finish();
}

}  // namespace readers::datacopy
