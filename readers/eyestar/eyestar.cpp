/*
 * Converts an Eyestar scan line by line into QMV records. The header step checks the signature and
 * type and leaves the input at byte 256; the converter then reads each record's flags byte, 16-bit
 * length and data, the data into one reused buffer. The flags choose the path: codes are decoded
 * into black runs and written as a run record, while a plain bitmap is copied to a buffer of the
 * image's width and written from there.
 */
#include "readers/eyestar/eyestar.h"

#include <algorithm>
#include <new>
#include <vector>

#include "ccitt/mh_decoder.h"
#include "readers/common/toolkit.h"

namespace readers::eyestar {

using common::InputFile;
using common::Read;
using common::read_status;

shell::Status read_eyestar_header(InputFile& input, EyestarHeader& header) {
  std::uint8_t signature[19];
  if (input.read(signature, sizeof signature) != Read::data) return shell::ERR_READ_FAILED;
  header.name.assign(reinterpret_cast<const char*>(signature), sizeof signature);
  if (header.name != EYESTAR_SIGNATURE) return shell::ERR_BAD_DATA;
  // Bytes 19 to 23 are skipped without a check; the type is at byte 24, the line count at 25 and
  // the width at 27.
  if (input.seek(24) != shell::ERR_NONE) return shell::ERR_BAD_DATA;
  std::uint8_t type = 0;
  if (input.read_byte(type) != Read::data) return shell::ERR_READ_FAILED;
  if (type != 1) return shell::ERR_BAD_DATA;
  if (input.read_u16(header.lines, common::ByteOrder::little) != Read::data) return shell::ERR_READ_FAILED;
  if (input.read_u16(header.width, common::ByteOrder::little) != Read::data) return shell::ERR_READ_FAILED;
  header.resolution = EYESTAR_RESOLUTION;
  if (input.seek(EYESTAR_HEADER_BYTES) != shell::ERR_NONE) return shell::ERR_BAD_DATA;
  return shell::ERR_NONE;
}

namespace {

// A coded record's bytes, all at once, as the bit source of the Modified Huffman decoder.
class RecordBytes final : public ccitt::MhByteSource {
 public:
  explicit RecordBytes(std::span<const std::uint8_t> data) : data_(data) {}

  // Running out is not reported as an error: once the bytes are all handed out, a further call
  // gives size 0 with ERR_NONE.
  shell::Status take(std::size_t most, const std::uint8_t*& data, std::size_t& size) override {
    size = std::min(most, data_.size());
    data = data_.data();
    data_ = data_.subspan(size);
    return shell::ERR_NONE;
  }

 private:
  std::span<const std::uint8_t> data_;
};

}  // namespace

// There is no separate test for a full line: with no pixels left, the next nonzero run is too long
// and ends it. Traced for width 100: white 20 leaves 80, black make-up 64 leaves 16 and is held in
// pending, black 10 leaves 6, so x1 is 94 and the run recorded is 20 to 94.
void decode_eyestar_line(std::span<const std::uint8_t> data, std::uint32_t width, common::RecordBuilder& record) {
  RecordBytes bytes(data);
  ccitt::MhDecoder decoder(bytes);
  decoder.start_strip();
  std::uint32_t remaining = width;
  std::uint32_t pending = 0;  // make-up pixels waiting for their terminating code
  ccitt::CodeColour colour = ccitt::CodeColour::white;
  for (;;) {
    int value = 0;
    // No code (zero fill, or the bits run out), an EOL, or a run longer than the line has
    // left: the line ends.
    if (decoder.next_code(colour, value) != shell::ERR_NONE || value < 0 ||
        static_cast<std::uint32_t>(value) > remaining)
      return;
    const auto v = static_cast<std::uint32_t>(value);
    remaining -= v;
    // A make-up code keeps the colour, and its pixels are recorded only with the terminating code;
    // if the line ends first, they are dropped.
    if (v >= 64) {
      pending += v;
      continue;
    }
    if (colour == ccitt::CodeColour::black) {
      const std::uint32_t x1 = width - remaining;
      record.add(x1 - v - pending, x1);
    }
    pending = 0;
    colour = ccitt::other_colour(colour);
  }
}

namespace {

void print_statistics(const EyestarHeader& header, const qmv::ImageRecord& image) {
  common::print_statistics_heading();
  common::print_image_name(header.name);
  common::print_size_and_resolution(header.lines, header.width, image.density, common::ResolutionText::dpi);
}

// The buffers of one file, allocated once.
struct LineBuffers {
  std::vector<std::uint8_t> data;    // one record's data and the zero fill behind it
  std::vector<std::uint8_t> bitmap;  // a bitmap line, as wide as the image
};

}  // namespace

shell::Status convert_eyestar_file(const std::string& input_path, std::string& output_path, qmv::ImageRecord& image,
                                   std::uint16_t flags) {
  InputFile input;
  if (shell::Status s = input.open(input_path, common::OpenReport::system_error); s != shell::ERR_NONE) return s;
  common::LineSink sink;
  if (shell::Status s = sink.open_word_file(output_path); s != shell::ERR_NONE) return s;
  EyestarHeader header;
  if (shell::Status s = read_eyestar_header(input, header); s != shell::ERR_NONE) return s;

  image.lines = header.lines;
  image.width = header.width;
  image.density = header.resolution;

  LineBuffers buffers;
  try {
    // Room for the longest record a 16-bit length allows, so the assign in the loop never has to
    // allocate outside this try block.
    buffers.data.reserve(0xFFFF + EYESTAR_CODE_FILL);
    buffers.bitmap.resize((header.width + 7u) / 8u);
  } catch (const std::bad_alloc&) {
    return shell::ERR_NO_MEMORY;
  }
  if (flags & shell::CONVERT_VERBOSE) print_statistics(header, image);
  if (shell::Status s = sink.write_header(header.lines, header.width, common::LineCount::exact); s != shell::ERR_NONE)
    return s;

  common::RecordBuilder record;
  if (shell::Status s = record.allocate(header.width, header.width); s != shell::ERR_NONE) return s;
  common::ProgressMeter progress(header.lines, common::PercentRule::ratio_first);
  for (std::uint32_t line = 1; line <= header.lines; ++line) {
    std::uint8_t line_flags = 0;
    std::uint16_t length = 0;
    if (input.read_byte(line_flags) != Read::data || input.read_u16(length, common::ByteOrder::little) != Read::data)
      return shell::ERR_READ_FAILED;
    progress.show(line);
    // Zeroing the whole length for each line puts fresh fill behind the data, where a longer
    // earlier record may have left its bytes.
    buffers.data.assign(length + EYESTAR_CODE_FILL, 0);
    if (shell::Status s = read_status(input.read(buffers.data.data(), length)); s != shell::ERR_NONE) return s;

    shell::Status status;
    if (line_flags & EYESTAR_LINE_CODED) {
      record.clear();
      decode_eyestar_line(buffers.data, header.width, record);
      status = sink.write_record(record.record());
    } else {
      // Pixels beyond a short bitmap are white; bytes beyond the width are not looked at.
      std::fill(buffers.bitmap.begin(), buffers.bitmap.end(), 0);
      // The record was read in full above, so a long bitmap is cut here without losing the place
      // of the next record.
      std::copy_n(buffers.data.begin(), std::min<std::size_t>(length, buffers.bitmap.size()), buffers.bitmap.begin());
      status = sink.write_bitmap(buffers.bitmap, 0);
    }
    if (status != shell::ERR_NONE) return status;
  }
  common::ProgressMeter::show_done();
  return sink.finish();
}

}  // namespace readers::eyestar
