/*
 * Decodes the Modified Huffman chunks of one Datacopy line into bitmap bytes with 1 bits for
 * white. Lookup tables, built once from the shared T.4 code lists, map the next bits straight to a
 * code value, and a second table gives the number of bits to consume. Each chunk gets a fresh
 * decoder that alternates white and black runs, gathers pixels into a byte and stores it when
 * full. Chunks start at fixed places in the line, so one that ends early does not shift the next.
 */
#include "readers/datacopy/datacopy_line_decoder.h"

#include <string_view>

#include "ccitt/t4_tables.h"

namespace readers::datacopy {
namespace {

// The code value of a terminating (0..63) or make-up (64..1728) run.
std::uint8_t code_value(int run) { return static_cast<std::uint8_t>(run < 64 ? run : 63 + run / 64); }

// Runs above 1728 are left out; the largest one kept has code value 63 + 1728 / 64 = 90.
bool is_table_run(int v) { return ccitt::is_terminating_value(v) || (ccitt::is_makeup_value(v) && v <= 1728); }

// Sets every entry of `lookup` (indexed by `index_bits` bits) that begins with `bits`.
template <std::size_t N>
void fill_prefix(std::array<std::uint8_t, N>& lookup, int index_bits, std::string_view bits, std::uint8_t value) {
  // For "1011" and a 9-bit index, prefix is 11 and 5 bits are free, so entries 352 to 383 all get
  // the value, whatever bits follow the code.
  std::uint32_t prefix = 0;
  for (char c : bits) prefix = prefix << 1 | (c == '1' ? 1u : 0u);
  const int free_bits = index_bits - static_cast<int>(bits.size());
  for (std::uint32_t i = prefix << free_bits; i < (prefix + 1) << free_bits; ++i) lookup[i] = value;
}

DatacopyTables build_tables() {
  DatacopyTables t;
  for (const ccitt::MhCode& code : ccitt::mh_code_table(ccitt::CodeColour::white)) {
    if (!is_table_run(code.value)) continue;
    fill_prefix(t.datacopy_white_lookup, 9, code.bits, code_value(code.value));
    t.datacopy_white_lengths[code_value(code.value)] = static_cast<std::uint8_t>(code.bits.size());
  }
  // Seven zero bits begin no run code, so entries 0 to 3 mean the end. The zeros behind the codes
  // land here too, which stops a chunk that has no end code.
  fill_prefix(t.datacopy_white_lookup, 9, "0000000", DATACOPY_CODE_END);
  for (const ccitt::MhCode& code : ccitt::mh_code_table(ccitt::CodeColour::black)) {
    if (!is_table_run(code.value)) continue;
    t.datacopy_black_lengths[code_value(code.value)] = static_cast<std::uint8_t>(code.bits.size());
    // The leading 0 is dropped so that 13-bit codes fit a 12-bit index. Codes starting with 1 get
    // only a length here, as decode_black_code recognises them itself.
    if (code.bits[0] == '0') fill_prefix(t.datacopy_black_lookup, 12, code.bits.substr(1), code_value(code.value));
  }
  fill_prefix(t.datacopy_black_lookup, 12, "000000", DATACOPY_CODE_END);
  t.datacopy_white_lengths[DATACOPY_CODE_END] = 12;
  t.datacopy_black_lengths[DATACOPY_CODE_END] = 12;
  return t;
}

// The state of one chunk's decoding.
class DatacopyChunkDecoder {
 public:
  DatacopyChunkDecoder(std::span<const std::uint8_t> codes, std::span<std::uint8_t> line, std::size_t start)
      : tables_(datacopy_tables()), line_(line), out_(start) {
    // Little-endian words; a missing high byte of an odd last word and two words behind the
    // codes are 0, so a code that runs past the chunk reads 0 bits.
    words_.assign((codes.size() + 1) / 2 + 2, 0);
    // The second byte of each pair supplies the high bits and is therefore decoded first: bytes
    // 0x12 0x34 form the word 0x3412.
    for (std::size_t i = 0; i < codes.size(); ++i)
      words_[i / 2] = static_cast<std::uint16_t>(words_[i / 2] | codes[i] << (8 * (i % 2)));
    data_words_ = (codes.size() + 1) / 2;
  }

  void decode() {
    for (;;) {
      decode_white_code();
      // A make-up code is completed by one more code of the same colour: a white run of 200 is 192
      // followed by 8.
      if (make_up_ && !end_) decode_white_code();
      // A full line stops decoding even without an end code. On an early end, the bytes not
      // reached keep their old content and a partly filled byte is not stored.
      if (end_ || out_ >= line_.size()) return;
      decode_black_code();
      if (make_up_ && !end_) decode_black_code();
      if (end_ || out_ >= line_.size()) return;
    }
  }

 private:
  // The next n (at most 16) bits, without consuming them.
  std::uint32_t peek_code_bits(int n) const {
    // Since bit_ is at most 15, the two words hold at least 17 unread bits, enough for any request
    // of up to 16.
    const std::uint32_t window = static_cast<std::uint32_t>(words_[word_]) << 16 | words_[word_ + 1];
    return (window << bit_) >> (32 - n);
  }

  void skip_code_bits(int n) {
    bit_ += n;
    while (bit_ > 15) {
      bit_ -= 16;
      // Stopping at data_words_ keeps the two-word window on the zero words at the end of the
      // vector, however many bits are skipped.
      if (word_ < data_words_) ++word_;  // past the codes only zeros follow
    }
  }

  // A decoded code value: the pixels it covers, and its flags.
  std::uint32_t take(std::uint8_t v) {
    make_up_ = false;
    if (v == DATACOPY_CODE_END) {
      end_ = true;
      return 0;
    }
    if (v >= 64) {
      make_up_ = true;
      return (v - 63u) * 64u;
    }
    return v;
  }

  void decode_white_code() {
    const std::uint8_t v = tables_.datacopy_white_lookup[peek_code_bits(9)];
    skip_code_bits(tables_.datacopy_white_lengths[v]);
    write_pixels(take(v), true);
  }

  void decode_black_code() {
    const std::uint32_t bits = peek_code_bits(13);
    std::uint8_t v;
    if (bits & 0x1000) {
      v = (bits & 0x0800) ? 2 : 3;  // "11" and "10"
    } else {
      v = tables_.datacopy_black_lookup[bits & 0x0FFF];
    }
    skip_code_bits(tables_.datacopy_black_lengths[v]);
    write_pixels(take(v), false);
  }

  void store_byte(std::uint8_t byte) {
    if (out_ < line_.size()) line_[out_] = byte;
    ++out_;
  }

  void fill_line_bytes(std::uint8_t value, std::uint32_t count) {
    for (; count > 0 && out_ < line_.size(); --count) line_[out_++] = value;
    // Counting the unstored bytes still moves out_ past the line, which is what ends decode().
    out_ += count;  // bytes beyond the line are not stored
  }

  // Take 20 white pixels with 3 bits filled: 5 finish the current byte, 8 make one 0xFF byte, and
  // 7 remain, so the new byte starts as 0xFE. Black pixels need no bits set, because a new byte
  // starts at 0.
  void write_pixels(std::uint32_t n, bool white) {
    if (n == 0) return;
    const std::uint32_t room = 8u - filled_;
    if (n < room) {
      if (white) byte_ = static_cast<std::uint8_t>(byte_ | ((0xFFu >> filled_) & ~(0xFFu >> (filled_ + n))));
      filled_ = static_cast<std::uint8_t>(filled_ + n);
      return;
    }
    if (white) byte_ = static_cast<std::uint8_t>(byte_ | (0xFFu >> filled_));
    store_byte(byte_);
    const std::uint32_t rest = n - room;
    fill_line_bytes(white ? 0xFF : 0x00, rest / 8);
    filled_ = static_cast<std::uint8_t>(rest % 8);
    byte_ = static_cast<std::uint8_t>(white ? 0xFF00u >> filled_ : 0u);
  }

  const DatacopyTables& tables_;
  std::vector<std::uint16_t> words_;
  std::size_t data_words_ = 0;
  std::size_t word_ = 0;
  int bit_ = 0;
  std::span<std::uint8_t> line_;
  std::size_t out_;
  std::uint8_t byte_ = 0;
  std::uint8_t filled_ = 0;
  bool make_up_ = false;
  bool end_ = false;
};

}  // namespace

const DatacopyTables& datacopy_tables() {
  static const DatacopyTables tables = build_tables();
  return tables;
}

void decode_mh_chunk(std::span<const std::uint8_t> codes, std::span<std::uint8_t> line, std::size_t start) {
  DatacopyChunkDecoder(codes, line, start).decode();
}

shell::Status read_datacopy_line(common::InputFile& input, std::span<std::uint8_t> line,
                                 std::vector<std::uint8_t>& chunk) {
  // Rounded up, so a shorter last piece still has its own chunk; an empty line reads nothing from
  // the input.
  const std::size_t chunks = (line.size() + DATACOPY_CHUNK_BYTES - 1) / DATACOPY_CHUNK_BYTES;
  for (std::size_t k = 0; k < chunks; ++k) {
    std::uint16_t length = 0;
    if (input.read_u16(length, common::ByteOrder::little) != common::Read::data) return shell::ERR_READ_FAILED;
    if (length < DATACOPY_MIN_CHUNK_LENGTH || length > DATACOPY_MAX_CHUNK_LENGTH) return shell::ERR_READ_FAILED;
    // The length word counts its own two bytes. The caller has reserved the maximum length, so
    // this resize does not allocate.
    chunk.resize(length - 2u);
    if (input.read(chunk.data(), chunk.size()) != common::Read::data) return shell::ERR_READ_FAILED;
    decode_mh_chunk(chunk, line, DATACOPY_CHUNK_BYTES * k);
  }
  return shell::ERR_NONE;
}

}  // namespace readers::datacopy
