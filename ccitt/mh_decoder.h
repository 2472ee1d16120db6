// The Modified Huffman (CCITT Group 3 one-dimensional, ITU-T T.4) strip decoder. The caller
// owns the I/O: the decoder takes a strip's bytes from an MhByteSource and hands each line's
// runs to a line sink, both the caller's; progress and messages are the caller's too.
//
// A line sink is any class with (a template parameter, so no call per run is virtual):
//   void begin_line();                               before each line of the strip
//   void add_run(std::uint64_t x0, std::uint64_t x1); a foreground run over x0 .. x1 - 1
//   shell::Status end_line();                        the line is complete; a failure ends it
// Runs come left to right, as the codes give them: they may be empty, touch the run before,
// or reach past the width, so the sink clips and joins them.
//
// Guarantees on bad data: only the strip's bytes are read (a code that would need bits
// beyond them is ERR_READ_FAILED); bits that form no code are ERR_BAD_CCITT_CODE; every code
// consumes bits, so decoding always ends; when a line's runs pass its end, the rest of that
// strip comes out as empty lines (where its next line starts is unknown).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ccitt/mh_lookup.h"
#include "ccitt/t4_tables.h"
#include "platform/endian.h"
#include "shell/status.h"

namespace ccitt {

// Where the decoder takes the current strip's bytes from.
class MhByteSource {
 public:
  // The strip's next bytes, up to `most`: sets `data` and `size`, and those bytes count as
  // taken; `size` 0 at the end of the strip. A failure status is passed on by the decoder.
  [[nodiscard]] virtual shell::Status take(std::size_t most, const std::uint8_t*& data, std::size_t& size) = 0;

 protected:
  ~MhByteSource() = default;
};

// How the lines of a strip are laid out.
struct MhLineLayout {
  std::uint32_t width = 0;                    // pixels per line
  CodeColour foreground = CodeColour::black;  // the code colour whose runs go to the sink
  bool byte_aligned_lines = true;             // every coded line starts on a byte boundary
};

// The bits of a strip, most significant first, and the decoding of its codes and lines. The
// bits come from an accumulator of up to 64; a code is taken only when all its bits are held,
// so nothing beyond the strip's bytes is ever used.
class MhDecoder {
 public:
  explicit MhDecoder(MhByteSource& source) : source_(source) {}

  // Forgets the bits held: the next code starts at the source's next byte.
  void start_strip() {
    acc_ = 0;
    held_ = 0;
    next_ = end_ = nullptr;
  }

  // Passes over the fill bits up to the next byte boundary of the strip.
  void align() { consume(held_ % 8); }

  // Decodes the next code of `colour` into `value`. ERR_READ_FAILED when the code would need
  // bits beyond the strip, ERR_BAD_CCITT_CODE when the bits form no code, or the source's
  // failure.
  [[nodiscard]] shell::Status next_code(CodeColour colour, int& value) {
    if (held_ < 32) {
      // Eight bytes at hand: the usual case, taken here; the strip's ends in refill.
      if (end_ - next_ >= 8) {
        take_word();
      } else if (shell::Status s = refill(); s != shell::ERR_NONE) {
        return s;
      }
    }
    // At the strip's end the bits held are read padded with zeros to a whole byte, so bits
    // that begin no code are ERR_BAD_CCITT_CODE there too; a code still needs all its bits.
    const MhMatch match = match_mh_code(colour, acc_, (held_ + 7) & ~7);
    if (match.length == 0) {
      return match.value == MH_NO_CODE ? shell::ERR_BAD_CCITT_CODE : shell::ERR_READ_FAILED;
    }
    if (match.length > held_) return shell::ERR_READ_FAILED;
    consume(match.length);
    value = match.value;
    return shell::ERR_NONE;
  }

  // Decodes one line, handing its foreground runs to `sink` (add_run only). `overran` tells
  // that the runs passed the line's end.
  template <class Sink>
  [[nodiscard]] shell::Status decode_line(const MhLineLayout& layout, Sink& sink, bool& overran) {
    CodeColour colour = CodeColour::white;
    std::uint64_t run_start = 0;
    std::uint64_t pos = 0;  // after the codes so far, make-up codes included
    bool after_makeup = false;
    // A line ends when its runs reach the width; a make-up code always has its terminating
    // code. Every code takes bits, so the loop ends with the strip at the latest.
    while (pos < layout.width || after_makeup) {
      int value = 0;
      if (shell::Status s = next_code(colour, value); s != shell::ERR_NONE) return s;
      if (value >= 64) {
        pos += static_cast<std::uint64_t>(value);
        after_makeup = true;
        continue;
      }
      after_makeup = false;
      if (value < 0) continue;  // EOL: passed over
      pos += static_cast<std::uint64_t>(value);
      if (colour == layout.foreground) sink.add_run(run_start, pos);
      run_start = pos;
      colour = other_colour(colour);
    }
    // Make-up codes cut short by an EOL at the line's end still cover their pixels.
    if (pos > run_start && colour == layout.foreground) sink.add_run(run_start, pos);
    overran = pos > layout.width;
    return shell::ERR_NONE;
  }

 private:
  // Tops the accumulator up to at least 57 bits unless the strip ends first.
  [[nodiscard]] shell::Status refill();

  // Fills the accumulator with the whole bytes that fit from the eight at `next_`.
  void take_word() {
    const std::uint64_t word = platform::get_be64(next_);
    const int whole_bytes = (64 - held_) / 8;
    const int spare = 64 - held_ - 8 * whole_bytes;
    acc_ |= (word >> held_) & (~std::uint64_t{0} << spare);
    next_ += whole_bytes;
    held_ += 8 * whole_bytes;
  }

  void consume(int n) {
    acc_ <<= n;
    held_ -= n;
  }

  MhByteSource& source_;
  const std::uint8_t* next_ = nullptr;  // bytes taken from the source, not yet in the accumulator
  const std::uint8_t* end_ = nullptr;
  std::uint64_t acc_ = 0;  // the held bits, first bit most significant, zeros behind them
  int held_ = 0;
};

// Decodes the `lines` lines of the strip that `decoder` starts on, one begin_line and one
// end_line per line. 0; the decoding's failure, or the sink's.
template <class Sink>
[[nodiscard]] shell::Status decode_mh_strip(MhDecoder& decoder, const MhLineLayout& layout, std::uint32_t lines, Sink& sink) {
  decoder.start_strip();
  bool overran = false;  // the rest of the strip comes out empty
  for (std::uint32_t n = 0; n < lines; ++n) {
    sink.begin_line();
    if (!overran) {
      if (layout.byte_aligned_lines) decoder.align();
      if (shell::Status s = decoder.decode_line(layout, sink, overran); s != shell::ERR_NONE) return s;
    }
    if (shell::Status s = sink.end_line(); s != shell::ERR_NONE) return s;
  }
  return shell::ERR_NONE;
}

}  // namespace ccitt
