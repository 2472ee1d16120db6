#include "readers/tiff/tiff_strips.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <vector>

#include "readers/common/progress.h"
#include "readers/strips/strip_bytes.h"


namespace readers::tiff {
namespace {

using readers::strips::StripBytes;
using readers::common::LineSink;
using readers::common::ProgressMeter;

// What every line of both converters needs: the line bytes.
struct LineWork {
  // Room behind the line for what a PackBits run can place beyond it: a literal run of up to
  // 128 bytes is copied whole, in 16-byte pieces, a repeat run fills all 128 bytes it could,
  // and only the line's own bytes count.
  static constexpr std::size_t SPARE_BYTES = 128 + 16;

  std::size_t row_bytes = 0;
  std::vector<std::uint8_t> line;

  shell::Status allocate(const TiffImageInfo& info, StripBytes& strip) {
    row_bytes = (std::size_t{info.ImageWidth} + 7) / 8;
    try {
      line.assign(row_bytes + SPARE_BYTES, 0);
    } catch (const std::bad_alloc&) {
      return shell::ERR_NO_MEMORY;
    }
    return strip.allocate();
  }

  // The record of the line at `bits`: the black pixels are the 1 bits for
  // PhotometricInterpretation 0 and the 0 bits for 1, the bits that differ from white.
  [[nodiscard]] shell::Status write_line(const std::uint8_t* bits, const TiffImageInfo& info, LineSink& sink) const {
    return sink.write_bitmap(std::span(bits, row_bytes), static_cast<int>(info.PhotometricInterpretation));
  }
};

// The current strip's bytes in the largest pieces the window gives, so that the line readers
// work on plain memory and go back to the strip only when a piece is used up.
class StripCursor {
 public:
  explicit StripCursor(StripBytes& strip) : strip_(strip) {}

  // Makes the strip at `offset` current: its bytes end at `byte_count`, or with `read_on` only
  // where the file ends.
  void start(std::uint64_t offset, std::uint64_t byte_count, bool read_on) {
    strip_.start(offset, read_on ? std::numeric_limits<std::uint64_t>::max() : byte_count);
    count_ = byte_count;
    taken_ = 0;
    at_ = end_ = nullptr;
  }

  // Whether the bytes passed so far reach the strip's byte count.
  bool count_used() const { return taken_ - static_cast<std::uint64_t>(end_ - at_) >= count_; }

  // The next byte; ERR_READ_FAILED at the end of the strip.
  shell::Status next(std::uint8_t& byte) {
    if (at_ == end_) {
      if (shell::Status s = refill(); s != shell::ERR_NONE) return s;
    }
    byte = *at_++;
    return shell::ERR_NONE;
  }

  // The next bytes where they lie when the piece in hand holds at least `n` of them; else null.
  const std::uint8_t* in_hand(std::size_t n) const {
    return static_cast<std::size_t>(end_ - at_) >= n ? at_ : nullptr;
  }
  // Moves past `n` bytes that in_hand showed.
  void skip_in_hand(std::size_t n) { at_ += n; }

  // Points `data` at the next `n` bytes where they lie, and moves past them, when the window
  // holds them together; else leaves `data` null and takes nothing.
  [[nodiscard]] shell::Status take_in_place(std::size_t n, const std::uint8_t*& data) {
    data = nullptr;
    if (at_ == end_) {
      if (shell::Status s = refill(); s != shell::ERR_NONE) return s;
    }
    if (static_cast<std::size_t>(end_ - at_) >= n) {
      data = at_;
      at_ += n;
    }
    return shell::ERR_NONE;
  }

  // The next `n` bytes copied to `out` (passed over when `out` is null); ERR_READ_FAILED when
  // the strip ends first.
  shell::Status read(std::uint8_t* out, std::size_t n) {
    while (n > 0) {
      if (at_ == end_) {
        if (shell::Status s = refill(); s != shell::ERR_NONE) return s;
      }
      const std::size_t k = std::min(n, static_cast<std::size_t>(end_ - at_));
      if (out != nullptr) {
        std::memcpy(out, at_, k);
        out += k;
      }
      at_ += k;
      n -= k;
    }
    return shell::ERR_NONE;
  }

 private:
  shell::Status refill() {
    std::size_t size = 0;
    if (shell::Status s = strip_.take(StripBytes::WINDOW_BYTES, at_, size); s != shell::ERR_NONE) return s;
    if (size == 0) return shell::ERR_READ_FAILED;  // the strip ends inside a line
    end_ = at_ + size;
    taken_ += size;
    return shell::ERR_NONE;
  }

  StripBytes& strip_;
  const std::uint8_t* at_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::uint64_t count_ = 0;  // the strip's byte count
  std::uint64_t taken_ = 0;  // the strip's bytes taken from the window, those in [at_, end_) too
};

// Copies `n` bytes (1 to 128) in 16-byte pieces: up to 15 bytes beyond `n` are read and
// written too, so the caller guarantees the room.
inline void copy_in_pieces(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  for (std::size_t k = 0; k < n; k += 16) std::memcpy(to + k, from + k, 16);
}
// Fills the 128 bytes a repeat run can fill, whatever its length: the caller guarantees the
// room. The lengths of a drawing's repeat runs vary too much for a loop over them to be
// predicted, and a few wide stores cost less than the mispredicted loop.
inline void fill_run(std::uint8_t* to, std::uint8_t byte) { std::memset(to, byte, 128); }

// One PackBits-coded line into work.line. Bytes that a run places beyond the line are dropped,
// and the next line starts with the next control byte.
[[nodiscard]] shell::Status unpack_line(StripCursor& strip, LineWork& work, const std::uint8_t*& bits) {
  const std::size_t row_bytes = work.row_bytes;
  std::uint8_t* line = work.line.data();
  bits = line;
  std::size_t filled = 0;
  while (filled < row_bytes) {
    // While the piece in hand holds a whole run (a control byte and up to 128 more), the run
    // is decoded straight from it into the line and its spare bytes.
    if (const std::uint8_t* at = strip.in_hand(129); at != nullptr) {
      const int n = static_cast<std::int8_t>(at[0]);
      if (n >= 0) {
        const std::size_t count = static_cast<std::size_t>(n) + 1;
        copy_in_pieces(line + filled, at + 1, count);
        strip.skip_in_hand(1 + count);
        filled += count;
      } else if (n != -128) {
        const std::size_t count = static_cast<std::size_t>(1 - n);
        fill_run(line + filled, at[1]);
        strip.skip_in_hand(2);
        filled += count;
      } else {
        strip.skip_in_hand(1);
      }
      continue;
    }
    std::uint8_t control = 0;
    if (shell::Status s = strip.next(control); s != shell::ERR_NONE) return s;
    const int n = static_cast<std::int8_t>(control);
    if (n >= 0) {  // n + 1 literal bytes
      const std::size_t count = static_cast<std::size_t>(n) + 1;
      const std::size_t kept = std::min(count, row_bytes - filled);
      if (shell::Status s = strip.read(line + filled, kept); s != shell::ERR_NONE) return s;
      if (count > kept) {
        if (shell::Status s = strip.read(nullptr, count - kept); s != shell::ERR_NONE) return s;
      }
      filled += kept;
    } else if (n != -128) {  // one byte repeated 1 - n times
      std::uint8_t byte = 0;
      if (shell::Status s = strip.next(byte); s != shell::ERR_NONE) return s;
      const std::size_t kept = std::min(static_cast<std::size_t>(1 - n), row_bytes - filled);
      std::memset(line + filled, byte, kept);
      filled += kept;
    }
  }
  return shell::ERR_NONE;
}

// One uncompressed line: straight from the window when it lies there whole, else gathered
// into work.line; `bits` is where it is.
shell::Status take_line(StripCursor& strip, LineWork& work, const std::uint8_t*& bits) {
  if (shell::Status s = strip.take_in_place(work.row_bytes, bits); s != shell::ERR_NONE) return s;
  if (bits != nullptr) return shell::ERR_NONE;
  bits = work.line.data();
  return strip.read(work.line.data(), work.row_bytes);
}

// How the percentage moves on: once per strip, or once per line.
enum class Progress { per_strip, per_line };

// How far a strip's lines read: within its byte count, or past it only to finish a line
// begun within it (PackBits). (A single uncompressed strip's count already reaches the end of
// the file: parse_tiff_tags gives it so.)
enum class ReadOn { never, to_finish_a_line };

// The strips' lines, each read by `read_line(cursor, work, bits)` (which leaves `bits` at the
// line's bytes), written as records.
template <typename ReadLine>
[[nodiscard]] shell::Status convert_strips(platform::File& input, LineSink& sink, const TiffImageInfo& info, Progress step,
                             ReadOn read_on, ReadLine read_line) {
  StripBytes strip(input, info.reverse_bits);
  LineWork work;
  if (shell::Status s = work.allocate(info, strip); s != shell::ERR_NONE) return s;
  StripCursor cursor(strip);
  ProgressMeter progress(info.ImageLength);
  std::uint64_t done = 0;
  for (std::uint32_t k = 0; k < info.StripsPerImage; ++k) {
    const std::uint32_t lines = strip_lines(info, k);
    cursor.start(info.StripOffsets[k], info.StripByteCounts[k], read_on != ReadOn::never);
    for (std::uint32_t n = 0; n < lines; ++n) {
      if (read_on == ReadOn::to_finish_a_line && cursor.count_used()) return shell::ERR_READ_FAILED;
      progress.show(static_cast<double>(done));
      const std::uint8_t* bits = nullptr;
      if (shell::Status s = read_line(cursor, work, bits); s != shell::ERR_NONE) return s;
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
  return convert_strips(input, sink, info, Progress::per_strip, ReadOn::never, take_line);
}

shell::Status convert_packbits_strips(platform::File& input, LineSink& sink, const TiffImageInfo& info) {
  return convert_strips(input, sink, info, Progress::per_line, ReadOn::to_finish_a_line, unpack_line);
}

}  // namespace readers::tiff
