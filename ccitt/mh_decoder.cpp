#include "ccitt/mh_decoder.h"

#include <algorithm>
#include <array>
#include <new>

#include "ccitt/bit_order.h"
#include "ccitt/code_tree.h"
#include "readers/common/progress.h"
#include "readers/common/run_builder.h"
#include "shell/messages.h"

namespace ccitt {
namespace {

using readers::common::LineSink;
using readers::common::ProgressMeter;
using readers::common::RunBuilder;

constexpr int MSG_PROGRESS = 49;

// Every run code is at most 13 bits long, so one lookup of the next 13 bits decodes it. Only
// EOL after fill zeros is longer; those bits, and bits that form no code, are left to the
// code tree (length 0 in the lookup).
constexpr int LOOKUP_BITS = MH_MAX_RUN_CODE_BITS;

struct LookupEntry {
  std::int16_t value = 0;
  std::uint8_t length = 0;  // 0: not decided by the lookup
};
using Lookup = std::array<LookupEntry, std::size_t{1} << LOOKUP_BITS>;

Lookup build_lookup(CodeColour colour) {
  Lookup lookup{};
  for (const MhCode& code : mh_code_table(colour)) {
    const PackedCode packed = pack_code(code.bits);
    if (packed.length > LOOKUP_BITS) continue;
    const int free_bits = LOOKUP_BITS - packed.length;
    const std::size_t first = std::size_t{packed.bits} << free_bits;
    for (std::size_t i = 0; i < (std::size_t{1} << free_bits); ++i)
      lookup[first + i] = {code.value, packed.length};
  }
  return lookup;
}

const Lookup& lookup_of(CodeColour colour) {
  static const Lookup white = build_lookup(CodeColour::white);
  static const Lookup black = build_lookup(CodeColour::black);
  return colour == CodeColour::white ? white : black;
}

// The bits of one strip, most significant first, read from the file through a window. Bits
// come from an accumulator that holds up to 64 of them; a code is taken only when all its
// bits are in the accumulator, so nothing beyond the strip's bytes is ever used.
class StripBits {
 public:
  StripBits(platform::File& file, std::vector<std::uint8_t>& window, bool reverse)
      : file_(file), window_(window), reverse_(reverse) {}

  // Seeks to the strip and reads its first bytes. ERR_READ_FAILED when they cannot be read.
  shell::Status start(const MhStrip& strip) {
    acc_ = 0;
    held_ = 0;
    pos_ = end_ = 0;
    unread_ = strip.byte_count;
    if (!file_.seek(static_cast<std::int64_t>(strip.offset))) return shell::ERR_READ_FAILED;
    return read_block();
  }

  // Tops the accumulator up to at least 32 bits unless the strip ends first.
  shell::Status refill() {
    while (held_ <= 56) {
      if (pos_ == end_) {
        if (unread_ == 0) break;
        if (shell::Status s = read_block(); s != shell::ERR_NONE) return s;
      }
      if (end_ - pos_ >= 8) {
        std::uint64_t next = 0;
        for (int i = 0; i < 8; ++i) next = (next << 8) | window_[pos_ + static_cast<std::size_t>(i)];
        const int whole_bytes = (64 - held_) / 8;
        const int spare = 64 - held_ - 8 * whole_bytes;
        acc_ |= (next >> held_) & (~std::uint64_t{0} << spare);
        pos_ += static_cast<std::size_t>(whole_bytes);
        held_ += 8 * whole_bytes;
        break;
      }
      acc_ |= std::uint64_t{window_[pos_++]} << (56 - held_);
      held_ += 8;
    }
    return shell::ERR_NONE;
  }

  int held() const { return held_; }
  std::uint64_t bits() const { return acc_; }  // the held bits, first bit most significant
  void consume(int n) {
    acc_ <<= n;
    held_ -= n;
  }
  // Passes over the fill bits up to the next byte boundary of the strip.
  void align() { consume(held_ % 8); }

 private:
  shell::Status read_block() {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(unread_, window_.size()));
    if (file_.read(window_.data(), n) != static_cast<long long>(n)) return shell::ERR_READ_FAILED;
    if (reverse_) reverse_bit_order(std::span(window_.data(), n));
    unread_ -= n;
    pos_ = 0;
    end_ = n;
    return shell::ERR_NONE;
  }

  platform::File& file_;
  std::vector<std::uint8_t>& window_;
  bool reverse_;
  std::uint64_t unread_ = 0;  // bytes of the strip not yet in the window
  std::size_t pos_ = 0, end_ = 0;
  std::uint64_t acc_ = 0;
  int held_ = 0;
};

// The decoder of one call: the code trees (for what the lookups leave out), the code lengths
// and the strip's bits.
class MhDecoder {
 public:
  MhDecoder(StripBits& bits) : bits_(bits) {}

  shell::Status build() {
    for (CodeColour c : {CodeColour::white, CodeColour::black}) {
      const auto i = static_cast<std::size_t>(c);
      if (shell::Status s = build_code_tree(mh_code_table(c), trees_[i]); s != shell::ERR_NONE)
        return s;
      lengths_[i] = mh_code_lengths(c);
    }
    return shell::ERR_NONE;
  }

  // Decodes the next code of `colour` into `value`. ERR_READ_FAILED when the code would need
  // bits beyond the strip, ERR_BAD_CCITT_CODE when the bits form no code.
  shell::Status next_code(CodeColour colour, int& value) {
    if (bits_.held() < 32) {
      if (shell::Status s = bits_.refill(); s != shell::ERR_NONE) return s;
    }
    const LookupEntry entry = lookup_of(colour)[bits_.bits() >> (64 - LOOKUP_BITS)];
    if (entry.length != 0) {
      if (entry.length > bits_.held()) return shell::ERR_READ_FAILED;
      bits_.consume(entry.length);
      value = entry.value;
      return shell::ERR_NONE;
    }
    return walk_tree(colour, value);
  }

  // Decodes one line of `width` pixels, handing the runs of the foreground colour to
  // `runs`. `overran` tells that the runs passed the line's end.
  shell::Status decode_line(std::uint32_t width, CodeColour foreground, RunBuilder& runs,
                            bool& overran) {
    CodeColour colour = CodeColour::white;
    std::uint64_t run_start = 0;
    std::uint64_t pos = 0;  // after the codes so far, make-up codes included
    bool after_makeup = false;
    // A line ends when its runs reach the width; a make-up code always has its terminating
    // code. Every code takes bits, so the loop ends with the strip at the latest.
    while (pos < width || after_makeup) {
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
      if (colour == foreground) runs.add(run_start, pos);
      run_start = pos;
      colour = other_colour(colour);
    }
    // Make-up codes cut short by an EOL at the line's end still cover their pixels.
    if (pos > run_start && colour == foreground) runs.add(run_start, pos);
    overran = pos > width;
    return shell::ERR_NONE;
  }

 private:
  shell::Status walk_tree(CodeColour colour, int& value) {
    const auto i = static_cast<std::size_t>(colour);
    const int held = bits_.held();
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t b = 0; b < bytes.size(); ++b)
      bytes[b] = static_cast<std::uint8_t>(bits_.bits() >> (56 - 8 * b));
    const auto count = static_cast<std::size_t>((held + 7) / 8);
    const std::int16_t v = code_tree_decode(std::span(bytes.data(), count), 7, trees_[i]);
    if (v == MH_END_OF_DATA) return shell::ERR_READ_FAILED;
    if (v == MH_NO_CODE) return shell::ERR_BAD_CCITT_CODE;
    const int length = lengths_[i][static_cast<std::size_t>(mh_length_index(v))];
    if (length > held) return shell::ERR_READ_FAILED;
    bits_.consume(length);
    value = v;
    return shell::ERR_NONE;
  }

  StripBits& bits_;
  std::array<CodeTreeNode, 2> trees_;
  std::array<MhCodeLengths, 2> lengths_{};
};

}  // namespace

std::uint64_t mh_strips_needed(const MhImage& image) {
  if (image.length == 0) return 0;
  if (image.rows_per_strip == 0 || image.rows_per_strip >= image.length) return 1;
  return (std::uint64_t{image.length} + image.rows_per_strip - 1) / image.rows_per_strip;
}

std::uint32_t mh_strip_lines(const MhImage& image, std::uint64_t index) {
  if (image.rows_per_strip == 0 || image.rows_per_strip >= image.length) return image.length;
  const std::uint64_t before = index * image.rows_per_strip;
  if (before >= image.length) return 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(image.rows_per_strip, image.length - before));
}

shell::Status check_mh_image(const MhImage& image, std::uint64_t file_size) {
  if (image.width == 0 || image.width > 0xFFFF || image.length > 0xFFFF)
    return shell::ERR_IMAGE_TOO_LARGE;
  const std::uint64_t needed = mh_strips_needed(image);
  if (image.strips.size() < needed) return shell::ERR_BAD_DATA;
  for (std::uint64_t k = 0; k < needed; ++k) {
    const MhStrip& strip = image.strips[k];
    if (strip.offset > file_size || strip.byte_count > file_size - strip.offset)
      return shell::ERR_READ_FAILED;
  }
  return shell::ERR_NONE;
}

shell::Status decode_mh_strips(platform::File& input, LineSink& sink, const MhImage& image) {
  std::vector<std::uint8_t> window;
  try {
    window.resize(MH_WINDOW_BYTES);
  } catch (const std::bad_alloc&) {
    return shell::ERR_NO_MEMORY;
  }
  StripBits bits(input, window, image.reverse_bits);
  MhDecoder decoder(bits);
  RunBuilder runs(image.width);

  shell::Status status = decoder.build();
  const std::uint64_t strips = mh_strips_needed(image);
  for (std::uint64_t k = 0; status == shell::ERR_NONE && k < strips; ++k) {
    // Each strip shows its own progress from 0.
    shell::print_message(shell::Stream::err, MSG_PROGRESS, {0});
    const std::uint32_t lines = mh_strip_lines(image, k);
    ProgressMeter progress(lines);
    status = bits.start(image.strips[k]);
    bool overran = false;  // the rest of the strip comes out empty
    for (std::uint32_t n = 1; status == shell::ERR_NONE && n <= lines; ++n) {
      progress.show(n);
      runs.clear();
      if (!overran) {
        if (image.byte_aligned_lines) bits.align();
        status = decoder.decode_line(image.width, image.foreground, runs, overran);
      }
      if (status == shell::ERR_NONE) status = sink.write_runs(runs);
    }
  }
  if (status == shell::ERR_NONE) ProgressMeter::show_done();
  return status;
}

shell::Status convert_mh_image(platform::File& input, const std::string& output_path,
                               const MhImage& image) {
  const std::int64_t size = input.size();
  if (size < 0) return shell::ERR_STAT_FAILED;
  if (shell::Status s = check_mh_image(image, static_cast<std::uint64_t>(size)); s != shell::ERR_NONE)
    return s;
  LineSink sink;
  if (shell::Status s = sink.open_word_file(output_path); s != shell::ERR_NONE) return s;
  shell::Status status = sink.write_header(static_cast<std::uint16_t>(image.length),
                                           static_cast<std::uint16_t>(image.width),
                                           readers::common::LineCount::exact);
  if (status == shell::ERR_NONE) status = decode_mh_strips(input, sink, image);
  if (status == shell::ERR_NONE) status = sink.finish();
  return status;  // after a failure the sink closes the partial output unflushed
}

}  // namespace ccitt
