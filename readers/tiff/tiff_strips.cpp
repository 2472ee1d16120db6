#include "readers/tiff/tiff_strips.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "qmv/bitmap_runs.h"
#include "readers/common/progress.h"
#include "readers/tiff/strip_reader.h"

namespace readers::tiff {
namespace {

using readers::common::LineSink;
using readers::common::ProgressMeter;

// What every line of both converters needs: the line bytes, the record words, the strip window.
struct LineWork {
  std::vector<std::uint8_t> line;
  std::vector<std::uint16_t> words;
  std::vector<std::uint8_t> window;

  shell::Status allocate(const TiffImageInfo& info) {
    try {
      line.assign((std::size_t{info.ImageWidth} + 7) / 8, 0);
      words.resize(qmv::max_line_record_words(static_cast<std::uint16_t>(info.ImageWidth)));
      window.resize(StripReader::WINDOW_BYTES);
    } catch (const std::bad_alloc&) {
      return shell::ERR_NO_MEMORY;
    }
    return shell::ERR_NONE;
  }

  // The line's record: the black pixels are the 1 bits for PhotometricInterpretation 0 and
  // the 0 bits for 1, that is, the bits that differ from the white bit value.
  shell::Status write_line(const TiffImageInfo& info, LineSink& sink) {
    const std::size_t n = qmv::bitmap_to_qmv_line(line.data(), words.data(),
                                                  static_cast<std::uint16_t>(info.ImageWidth),
                                                  static_cast<int>(info.PhotometricInterpretation));
    return sink.write_record(std::span(words.data(), n));
  }
};

// One PackBits-coded line into `line`.
shell::Status unpack_line(StripReader& strip, std::vector<std::uint8_t>& line) {
  const std::size_t row_bytes = line.size();
  std::size_t filled = 0;
  while (filled < row_bytes) {
    std::uint8_t control = 0;
    if (shell::Status s = strip.next(control); s != shell::ERR_NONE) return s;
    const int n = static_cast<std::int8_t>(control);
    if (n >= 0) {  // n + 1 literal bytes
      const std::size_t count = static_cast<std::size_t>(n) + 1;
      const std::size_t kept = std::min(count, row_bytes - filled);
      if (shell::Status s = strip.read(line.data() + filled, kept); s != shell::ERR_NONE) return s;
      if (shell::Status s = strip.read(nullptr, count - kept); s != shell::ERR_NONE) return s;
      filled += kept;
    } else if (n != -128) {  // one byte repeated 1 - n times
      std::uint8_t byte = 0;
      if (shell::Status s = strip.next(byte); s != shell::ERR_NONE) return s;
      const std::size_t kept = std::min(static_cast<std::size_t>(1 - n), row_bytes - filled);
      std::memset(line.data() + filled, byte, kept);
      filled += kept;
    }
  }
  return shell::ERR_NONE;
}

}  // namespace

shell::Status convert_uncompressed_strips(platform::File& input, LineSink& sink, const TiffImageInfo& info) {
  LineWork work;
  if (shell::Status s = work.allocate(info); s != shell::ERR_NONE) return s;
  StripReader strip(input, work.window, info.reverse_bits);
  ProgressMeter progress(info.ImageLength);
  std::uint64_t done = 0;
  for (std::uint32_t k = 0; k < info.StripsPerImage; ++k) {
    const std::uint32_t lines = strip_lines(info, k);
    if (shell::Status s = strip.start(info.StripOffsets[k], info.StripByteCounts[k]); s != shell::ERR_NONE)
      return s;
    for (std::uint32_t n = 0; n < lines; ++n) {
      progress.show(static_cast<double>(done));
      if (shell::Status s = strip.read(work.line.data(), work.line.size()); s != shell::ERR_NONE) return s;
      if (shell::Status s = work.write_line(info, sink); s != shell::ERR_NONE) return s;
    }
    done += lines;  // the percentage moves on once per strip
  }
  ProgressMeter::show_done();
  return shell::ERR_NONE;
}

shell::Status convert_packbits_strips(platform::File& input, LineSink& sink, const TiffImageInfo& info) {
  LineWork work;
  if (shell::Status s = work.allocate(info); s != shell::ERR_NONE) return s;
  StripReader strip(input, work.window, info.reverse_bits);
  ProgressMeter progress(info.ImageLength);
  std::uint64_t done = 0;
  for (std::uint32_t k = 0; k < info.StripsPerImage; ++k) {
    const std::uint32_t lines = strip_lines(info, k);
    if (shell::Status s = strip.start(info.StripOffsets[k], info.StripByteCounts[k]); s != shell::ERR_NONE)
      return s;
    for (std::uint32_t n = 0; n < lines; ++n, ++done) {
      progress.show(static_cast<double>(done));
      if (shell::Status s = unpack_line(strip, work.line); s != shell::ERR_NONE) return s;
      if (shell::Status s = work.write_line(info, sink); s != shell::ERR_NONE) return s;
    }
  }
  ProgressMeter::show_done();
  return shell::ERR_NONE;
}

}  // namespace readers::tiff
