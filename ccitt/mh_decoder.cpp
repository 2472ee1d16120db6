#include "ccitt/mh_decoder.h"

#include <algorithm>
#include <array>
#include <new>

#include "ccitt/code_tree.h"
#include "ccitt/strip_bytes.h"
#include "readers/common/progress.h"
#include "readers/common/run_builder.h"
#include "shell/messages.h"

namespace ccitt {
namespace {

using readers::common::LineSink;
using readers::common::ProgressMeter;
using readers::common::RunBuilder;

constexpr int MSG_PROGRESS = 49;

// Codes are decoded by lookups of the next bits: most codes of a drawing are at most 8 bits
// long and decided by a small table of the next 8 bits; the rest of the run codes (at most
// 13 bits) by a table of the next 13 bits. Only EOL after fill zeros is longer; those bits,
// and bits that form no code, are left to the code tree (length 0 in both tables).
constexpr int SHORT_BITS = 8;
constexpr int LONG_BITS = MH_MAX_RUN_CODE_BITS;

struct LookupEntry {
  std::int16_t value = 0;
  std::uint8_t length = 0;  // 0: not decided by this table
};

struct Lookup {
  std::array<LookupEntry, std::size_t{1} << SHORT_BITS> short_codes{};
  std::array<LookupEntry, std::size_t{1} << LONG_BITS> long_codes{};
};

template <std::size_t N>
void enter_codes(const MhCodeTable& table, int bits, std::array<LookupEntry, N>& lookup) {
  for (const MhCode& code : table) {
    const PackedCode packed = pack_code(code.bits);
    if (packed.length > bits) continue;
    const int free_bits = bits - packed.length;
    const std::size_t first = std::size_t{packed.bits} << free_bits;
    for (std::size_t i = 0; i < (std::size_t{1} << free_bits); ++i)
      lookup[first + i] = {code.value, packed.length};
  }
}

const Lookup& lookup_of(CodeColour colour) {
  static const std::array<Lookup, 2> lookups = [] {
    std::array<Lookup, 2> built{};
    for (CodeColour c : {CodeColour::white, CodeColour::black}) {
      Lookup& l = built[static_cast<std::size_t>(c)];
      enter_codes(mh_code_table(c), SHORT_BITS, l.short_codes);
      enter_codes(mh_code_table(c), LONG_BITS, l.long_codes);
    }
    return built;
  }();
  return lookups[static_cast<std::size_t>(colour)];
}

// The bits of one strip, most significant first. They come from an accumulator that holds
// up to 64 of them; a code is taken only when all its bits are in the accumulator, so
// nothing beyond the strip's bytes is ever used.
class StripBits {
 public:
  explicit StripBits(StripBytes& bytes) : bytes_(bytes) {}

  void start(const MhStrip& strip) {
    bytes_.start(strip.offset, strip.byte_count);
    acc_ = 0;
    held_ = 0;
    next_ = end_ = nullptr;
  }

  // Tops the accumulator up to at least 57 bits unless the strip ends first.
  shell::Status refill() {
    while (held_ <= 56) {
      if (next_ == end_) {
        std::size_t n = 0;
        if (shell::Status s = bytes_.take(StripBytes::WINDOW_BYTES, next_, n); s != shell::ERR_NONE) return s;
        if (n == 0) break;  // every byte of the strip is held
        end_ = next_ + n;
      }
      if (end_ - next_ >= 8) {
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i) word = (word << 8) | next_[i];
        const int whole_bytes = (64 - held_) / 8;
        const int spare = 64 - held_ - 8 * whole_bytes;
        acc_ |= (word >> held_) & (~std::uint64_t{0} << spare);
        next_ += whole_bytes;
        held_ += 8 * whole_bytes;
        break;
      }
      acc_ |= std::uint64_t{*next_++} << (56 - held_);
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
  StripBytes& bytes_;
  const std::uint8_t* next_ = nullptr;  // bytes taken from the strip, not yet in the accumulator
  const std::uint8_t* end_ = nullptr;
  std::uint64_t acc_ = 0;
  int held_ = 0;
};

// The decoder of one call: the code trees (for what the lookups leave out), the code lengths
// and the strip's bits.
class MhDecoder {
 public:
  explicit MhDecoder(StripBits& bits)
      : bits_(bits), lookups_{&lookup_of(CodeColour::white), &lookup_of(CodeColour::black)} {}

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
    const Lookup& lookup = *lookups_[static_cast<std::size_t>(colour)];
    LookupEntry entry = lookup.short_codes[bits_.bits() >> (64 - SHORT_BITS)];
    if (entry.length == 0) entry = lookup.long_codes[bits_.bits() >> (64 - LONG_BITS)];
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
  std::array<const Lookup*, 2> lookups_;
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
  StripBytes bytes(input, image.reverse_bits);
  if (shell::Status s = bytes.allocate(); s != shell::ERR_NONE) return s;
  StripBits bits(bytes);
  MhDecoder decoder(bits);
  RunBuilder runs(image.width);

  shell::Status status = decoder.build();
  const std::uint64_t strips = mh_strips_needed(image);
  // An image of no lines is still one strip to its reader: its 0% shows all the same.
  if (status == shell::ERR_NONE && strips == 0) shell::print_message(shell::Stream::err, MSG_PROGRESS, {0});
  for (std::uint64_t k = 0; status == shell::ERR_NONE && k < strips; ++k) {
    // Each strip shows its own progress from 0.
    shell::print_message(shell::Stream::err, MSG_PROGRESS, {0});
    const std::uint32_t lines = mh_strip_lines(image, k);
    ProgressMeter progress(lines);
    bits.start(image.strips[k]);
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

shell::Status convert_mh_image(platform::File& input, std::uint64_t file_size, const std::string& output_path,
                               const MhImage& image, const std::function<void()>& output_opened) {
  if (shell::Status s = check_mh_image(image, file_size); s != shell::ERR_NONE) return s;
  LineSink sink;
  if (shell::Status s = sink.open_word_file(output_path); s != shell::ERR_NONE) return s;
  shell::Status status = sink.write_header(static_cast<std::uint16_t>(image.length),
                                           static_cast<std::uint16_t>(image.width),
                                           readers::common::LineCount::exact);
  if (status == shell::ERR_NONE && output_opened) output_opened();
  if (status == shell::ERR_NONE) status = decode_mh_strips(input, sink, image);
  if (status == shell::ERR_NONE) status = sink.finish();
  return status;  // after a failure the sink closes the partial output unflushed
}

}  // namespace ccitt
