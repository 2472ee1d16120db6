#include "readers/tiff/tiff_strips.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include "qmv/bitmap_runs.h"
#include "readers/common/progress.h"
#include "readers/strips/strip_bytes.h"


namespace readers::tiff {
namespace {

using readers::strips::StripBytes;
using readers::common::LineSink;
using readers::common::ProgressMeter;

// What every line of both converters needs: the line bytes and the record words.
struct LineWork {
  std::vector<std::uint8_t> line;
  std::vector<std::uint16_t> words;

  shell::Status allocate(const TiffImageInfo& info, StripBytes& strip) {
    try {
      line.assign((std::size_t{info.ImageWidth} + 7) / 8, 0);
      words.resize(qmv::max_line_record_words(static_cast<std::uint16_t>(info.ImageWidth)));
    } catch (const std::bad_alloc&) {
      return shell::ERR_NO_MEMORY;
    }
    return strip.allocate();
  }

  // The record of the line at `bits`: the black pixels are the 1 bits for
  // PhotometricInterpretation 0 and the 0 bits for 1, the bits that differ from white.
  shell::Status write_line(const std::uint8_t* bits, const TiffImageInfo& info, LineSink& sink) {
    const std::size_t n = qmv::bitmap_to_qmv_line(bits, words.data(),
                                                  static_cast<std::uint16_t>(info.ImageWidth),
                                                  static_cast<int>(info.PhotometricInterpretation));
    return sink.write_record(std::span(words.data(), n));
  }
};

// One PackBits-coded line into `line`.
shell::Status unpack_line(StripBytes& strip, std::vector<std::uint8_t>& line) {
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

// One uncompressed line: straight from the window when it lies there whole, else gathered
// into `line`; `bits` is where it is.
shell::Status take_line(StripBytes& strip, std::vector<std::uint8_t>& line, const std::uint8_t*& bits) {
  std::size_t got = 0;
  if (shell::Status s = strip.take(line.size(), bits, got); s != shell::ERR_NONE) return s;
  if (got < line.size()) {
    if (got > 0) std::memcpy(line.data(), bits, got);
    if (shell::Status s = strip.read(line.data() + got, line.size() - got); s != shell::ERR_NONE) return s;
    bits = line.data();
  }
  return shell::ERR_NONE;
}

// How the percentage moves on: once per strip, or once per line.
enum class Progress { per_strip, per_line };

// The strips' lines, each read by `read_line(strip, line, bits)` (which leaves `bits` at the
// line's bytes), written as records.
template <typename ReadLine>
shell::Status convert_strips(platform::File& input, LineSink& sink, const TiffImageInfo& info, Progress step,
                             ReadLine read_line) {
  StripBytes strip(input, info.reverse_bits);
  LineWork work;
  if (shell::Status s = work.allocate(info, strip); s != shell::ERR_NONE) return s;
  ProgressMeter progress(info.ImageLength);
  std::uint64_t done = 0;
  for (std::uint32_t k = 0; k < info.StripsPerImage; ++k) {
    const std::uint32_t lines = strip_lines(info, k);
    strip.start(info.StripOffsets[k], info.StripByteCounts[k]);
    for (std::uint32_t n = 0; n < lines; ++n) {
      progress.show(static_cast<double>(done));
      const std::uint8_t* bits = nullptr;
      if (shell::Status s = read_line(strip, work.line, bits); s != shell::ERR_NONE) return s;
      if (shell::Status s = work.write_line(bits, info, sink); s != shell::ERR_NONE) return s;
      if (step == Progress::per_line) ++done;
    }
    if (step == Progress::per_strip) done += lines;
  }
  ProgressMeter::show_done();
  return shell::ERR_NONE;
}

}  // namespace

shell::Status convert_uncompressed_strips(platform::File& input, LineSink& sink, const TiffImageInfo& info) {
  return convert_strips(input, sink, info, Progress::per_strip, take_line);
}

shell::Status convert_packbits_strips(platform::File& input, LineSink& sink, const TiffImageInfo& info) {
  return convert_strips(input, sink, info, Progress::per_line,
                        [](StripBytes& strip, std::vector<std::uint8_t>& line, const std::uint8_t*& bits) {
                          bits = line.data();
                          return unpack_line(strip, line);
                        });
}

}  // namespace readers::tiff
