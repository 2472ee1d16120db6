/*
 * Decodes a stream of run and literal operations into line records, guided by a big-endian header.
 * The converter opens both files, checks the header, sizes the run builder and writes provisional
 * header words before it starts the decoder. The decoder tracks one position x in the current
 * line, moves it eight pixels per counted unit, and hands the builder to the sink at each
 * end-of-line operation. Only the end-of-image operation ends decoding with success.
 */
#include "readers/camimg/camera_image.h"

#include <algorithm>
#include <array>
#include <new>

#include "readers/common/fields.h"
#include "readers/common/literal_pixels.h"
#include "readers/common/statistics.h"
#include "shell/message_ids.h"
#include "shell/messages.h"

namespace readers::camimg {

using common::Read;

shell::Status read_camera_image_header(common::InputFile& input, CameraImageHeader& header) {
  std::array<std::uint8_t, CAMERA_HEADER_BYTES> bytes{};
  // Reset first, so a failed read or a wrong signature leaves default values and not those of an
  // earlier file.
  header = CameraImageHeader();
  if (input.read(bytes.data(), bytes.size()) != Read::data) return shell::ERR_READ_FAILED;
  const common::Fields f(bytes, common::ByteOrder::big);
  if (!f.equals(0, CAMERA_SIGNATURE)) return shell::ERR_BAD_HEADER;
  header.width = f.u16(28);
  header.lines = f.u16(30);
  header.word32 = f.u16(32);
  header.compression = f.u8(35);
  const std::string text = f.text(0, bytes.size());
  // The text starts at byte 0, so the name includes the signature. A text of 25 characters gives
  // 24, one of 28 or more gives 27; the subtraction needs a text that is not empty.
  if (!text.empty()) header.name = text.substr(0, std::min(text.size() - 1, CAMERA_NAME_CHARS));
  return shell::ERR_NONE;
}

namespace {

// Operation bytes.
constexpr std::uint8_t OP_SET_RUN = 0x01;
constexpr std::uint8_t OP_CLEAR_RUN = 0x02;
constexpr std::uint8_t OP_LITERAL = 0x03;
constexpr std::uint8_t OP_END_OF_LINE = 0x04;
constexpr std::uint8_t OP_END_OF_IMAGE = 0x05;

void end_progress_line() { shell::print_text(shell::Stream::out, "\n"); }

}  // namespace

shell::Status decode_camera_image_stream(common::InputFile& input, common::LineSink& sink, common::RunBuilder& runs,
                                         common::ProgressMeter& progress) {
  const std::uint64_t width = runs.width();
  std::uint64_t x = 0;  // never beyond the width
  std::uint32_t lines = 0;
  runs.clear();
  for (;;) {
    std::uint8_t op = 0;
    if (input.read_byte(op) != Read::data) {
      end_progress_line();
      return shell::ERR_PREMATURE_EOF;
    }
    // The operation's count: 16 bits after 0x01..0x03, 6 bits inside 0x40..0xFF.
    std::uint32_t count = op & 0x3Fu;
    // The long forms replace the count taken from the low six bits, which for them would be just
    // the operation number.
    if (op >= OP_SET_RUN && op <= OP_LITERAL) {
      std::uint16_t word = 0;
      if (input.read_u16(word, common::ByteOrder::big) != Read::data) return shell::ERR_READ_FAILED;
      count = word;
    }
    if (op == OP_SET_RUN || (op >= 0x40 && op <= 0x7F)) {
      // 0x45 carries 5 units: from x = 16 it sets columns 16 to 55 and moves x to 56, while at
      // width 50 the run and x both stop at 50.
      const std::uint64_t end = std::min<std::uint64_t>(x + 8ull * count, width);
      runs.add(x, end);
      x = end;
    } else if (op == OP_CLEAR_RUN || (op >= 0x80 && op <= 0xBF)) {
      // Clear pixels are not recorded; moving x leaves the gap between runs that stands for them.
      x = std::min<std::uint64_t>(x + 8ull * count, width);
    } else if (op == OP_LITERAL || op >= 0xC0) {
      // The count is in literal bytes of eight pixels each, and x must still be the position of
      // the first one, so it advances only afterwards.
      if (common::read_literal_pixels(input, count, x, 1, runs) != Read::data) return shell::ERR_READ_FAILED;
      x = std::min<std::uint64_t>(x + 8ull * count, width);
    } else if (op == OP_END_OF_LINE) {
      progress.show(++lines);
      // The builder may be cleared only once its runs are written. A line that ends before the
      // width needs no filling, since columns without a run are background.
      if (shell::Status s = sink.write_runs(runs); s != shell::ERR_NONE) return s;
      runs.clear();
      x = 0;
    } else if (op == OP_END_OF_IMAGE) {
      end_progress_line();
      return shell::ERR_NONE;
    } else {
      // Reached for 0x00 and 0x06 to 0x3F.
      return shell::ERR_BAD_DATA;
    }
  }
}

namespace {

void print_statistics(const CameraImageHeader& header) {
  common::print_statistics_heading();
  common::print_image_name(header.name);
  common::print_pixel_size(header.lines, header.width);
  shell::print_message(shell::Stream::out, shell::MSG_COMPRESSION_TYPE);
  if (header.compression == CAMERA_COMPRESSED) {
    shell::print_message(shell::Stream::out, shell::MSG_IMG_COMPRESSED);
  } else {
    // The byte is shown as a signed number, so 0xFF appears as -1. The type is only reported here;
    // decoding does not depend on it.
    shell::print_message(shell::Stream::out, shell::MSG_UNKNOWN_COMPRESSION,
                         {static_cast<int>(static_cast<std::int8_t>(header.compression))});
  }
}

}  // namespace

shell::Status convert_camera_image_file(const std::string& input_path, std::string& output_path,
                                        qmv::ImageRecord& image, std::uint16_t flags) {
  common::InputFile input;
  common::LineSink sink;
  const shell::Status opened =
      common::open_input_and_output(input, input_path, sink, output_path, common::OpenReport::system_error);
  if (opened != shell::ERR_NONE) return opened;
  CameraImageHeader header;
  if (shell::Status s = read_camera_image_header(input, header); s != shell::ERR_NONE) return s;

  common::RunBuilder runs;
  try {
    // Done before the image record is filled in, so running out of memory leaves that record
    // unchanged.
    runs.set_width(header.width);
  } catch (const std::bad_alloc&) {
    return shell::ERR_NO_MEMORY;
  }
  image.lines = header.lines;
  image.width = header.width;
  // The header's line count is a first guess; the header words are rewritten with the
  // number of lines the stream holds.
  if (shell::Status s = sink.write_header(header.lines, header.width, common::LineCount::counted); s != shell::ERR_NONE)
    return s;
  if (flags & shell::CONVERT_VERBOSE) print_statistics(header);

  common::ProgressMeter progress(header.lines);
  if (shell::Status s = decode_camera_image_stream(input, sink, runs, progress); s != shell::ERR_NONE) return s;
  // After a failed decode this is not reached, and the image record keeps the header's line count.
  image.lines = static_cast<std::uint16_t>(sink.lines_written());
  return sink.finish();
}

}  // namespace readers::camimg
