/*
 * Turns pixel rows into Modified Huffman bytes. encode_mh takes each row to append_row_codes,
 * which splits it into runs of alternating colour; BitString::append_run breaks each run into
 * lengths that t4_code can look up, and the code words pile up as '0' and '1' characters. Only
 * bytes() packs them, so alignment and bit counts are plain string lengths until the end.
 */
#include "t4_codes.h"

#include <array>
#include <stdexcept>

namespace testing_support {
namespace {

// Indexed by the run length itself. The words stay text because their lengths differ and leading
// zeros count: run 2 is "0111", run 3 is "1000".
constexpr std::array<std::string_view, 64> WHITE_TERMINATING = {
    "00110101", "000111",   "0111",     "1000",     "1011",     "1100",     "1110",     "1111",
    "10011",    "10100",    "00111",    "01000",    "001000",   "000011",   "110100",   "110101",
    "101010",   "101011",   "0100111",  "0001100",  "0001000",  "0010111",  "0000011",  "0000100",
    "0101000",  "0101011",  "0010011",  "0100100",  "0011000",  "00000010", "00000011", "00011010",
    "00011011", "00010010", "00010011", "00010100", "00010101", "00010110", "00010111", "00101000",
    "00101001", "00101010", "00101011", "00101100", "00101101", "00000100", "00000101", "00001010",
    "00001011", "01010010", "01010011", "01010100", "01010101", "00100100", "00100101", "01011000",
    "01011001", "01011010", "01011011", "01001010", "01001011", "00110010", "00110011", "00110100"};

// Indexed like the white table, but with words from 2 to 12 bits long, the shortest for runs 2 and
// 3.
constexpr std::array<std::string_view, 64> BLACK_TERMINATING = {
    "0000110111",   "010",          "11",           "10",           "011",          "0011",
    "0010",         "00011",        "000101",       "000100",       "0000100",      "0000101",
    "0000111",      "00000100",     "00000111",     "000011000",    "0000010111",   "0000011000",
    "0000001000",   "00001100111",  "00001101000",  "00001101100",  "00000110111",  "00000101000",
    "00000010111",  "00000011000",  "000011001010", "000011001011", "000011001100", "000011001101",
    "000001101000", "000001101001", "000001101010", "000001101011", "000011010010", "000011010011",
    "000011010100", "000011010101", "000011010110", "000011010111", "000001101100", "000001101101",
    "000011011010", "000011011011", "000001010100", "000001010101", "000001010110", "000001010111",
    "000001100100", "000001100101", "000001010010", "000001010011", "000000100100", "000000110111",
    "000000111000", "000000100111", "000000101000", "000001011000", "000001011001", "000000101011",
    "000000101100", "000001011010", "000001100110", "000001100111"};

// Make-up runs 64..1728, index run / 64 - 1.
constexpr std::array<std::string_view, 27> WHITE_MAKEUP = {
    "11011",     "10010",     "010111",    "0110111",   "00110110",  "00110111",  "01100100",
    "01100101",  "01101000",  "01100111",  "011001100", "011001101", "011010010", "011010011",
    "011010100", "011010101", "011010110", "011010111", "011011000", "011011001", "011011010",
    "011011011", "010011000", "010011001", "010011010", "011000",    "010011011"};

// Same index rule as the white make-up table: run 64 is entry 0 and run 1728 is entry 26.
constexpr std::array<std::string_view, 27> BLACK_MAKEUP = {
    "0000001111",    "000011001000",  "000011001001",  "000001011011",  "000000110011",
    "000000110100",  "000000110101",  "0000001101100", "0000001101101", "0000001001010",
    "0000001001011", "0000001001100", "0000001001101", "0000001110010", "0000001110011",
    "0000001110100", "0000001110101", "0000001110110", "0000001110111", "0000001010010",
    "0000001010011", "0000001010100", "0000001010101", "0000001011010", "0000001011011",
    "0000001100100", "0000001100101"};

// Make-up runs 1792..2560, index run / 64 - 28.
constexpr std::array<std::string_view, 13> EXTENDED_MAKEUP = {
    "00000001000",  "00000001100",  "00000001101",  "000000010010", "000000010011",
    "000000010100", "000000010101", "000000010110", "000000010111", "000000011100",
    "000000011101", "000000011110", "000000011111"};

}  // namespace

// Run 1728 gives k = 27 and the last entry of a colour's own table; run 1792 gives k = 28 and
// entry 0 of the shared one. Run 100 is no multiple of 64 and throws, so longer runs have to be
// split by append_run first.
std::string_view t4_code(Colour colour, int run) {
  if (run >= 0 && run < 64) return colour == Colour::white ? WHITE_TERMINATING[run] : BLACK_TERMINATING[run];
  if (run % 64 != 0 || run > 2560) throw std::invalid_argument("no T.4 code for this run");
  const int k = run / 64;
  if (k <= 27) return colour == Colour::white ? WHITE_MAKEUP[k - 1] : BLACK_MAKEUP[k - 1];
  return EXTENDED_MAKEUP[k - 28];
}

void BitString::append(std::string_view bits) { bits_.append(bits); }

void BitString::append_zeros(std::size_t count) { bits_.append(count, '0'); }

void BitString::append_run(Colour colour, std::uint32_t run) {
  // The bound is 2560 + 64, as a rest of up to 2623 still fits one make-up and one terminating
  // code. Run 2623 becomes 2560 and 63 without entering the loop, 2624 becomes 2560, 64 and 0, and
  // 5300 becomes 2560, 2560, 128 and 52.
  while (run >= 2624) {
    append(t4_code(colour, 2560));
    run -= 2560;
  }
  if (run >= 64) {
    append(t4_code(colour, static_cast<int>(run / 64 * 64)));
    run %= 64;
  }
  // Written even when nothing remains, because a make-up code does not end a run: run 64 is the
  // make-up code for 64 followed by the terminating code for 0.
  append(t4_code(colour, static_cast<int>(run)));
}

std::vector<std::uint8_t> BitString::bytes() const {
  // The size is rounded up to whole bytes and starts as zeros, so only the 1 bits need setting.
  // Bit 0 is 0x80 of byte 0, and bit 9 is 0x40 of byte 1.
  std::vector<std::uint8_t> out((bits_.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < bits_.size(); ++i)
    if (bits_[i] == '1') out[i / 8] |= static_cast<std::uint8_t>(0x80u >> (i % 8));
  return out;
}

void append_row_codes(BitString& out, const std::vector<bool>& row) {
  Colour colour = Colour::white;
  std::size_t x = 0;
  // The loop below would write nothing for a row without pixels, so it gets a white run of 0 here.
  if (row.empty()) {
    out.append_run(Colour::white, 0);
    return;
  }
  // Black, black, white gives white 0, black 2 and white 1: "00110101", "11" and "000111", packed
  // as 35 c7. Only the first pass can find a run of 0; after it the colour matches the pixel at
  // `x`, so each further pass moves on.
  while (x < row.size()) {
    const bool black = colour == Colour::black;
    std::size_t end = x;
    while (end < row.size() && row[end] == black) ++end;
    out.append_run(colour, static_cast<std::uint32_t>(end - x));
    x = end;
    colour = black ? Colour::white : Colour::black;
  }
}

std::vector<std::uint8_t> encode_mh(const Raster& raster, bool byte_aligned) {
  BitString bits;
  for (int y = 0; y < raster.lines; ++y) {
    append_row_codes(bits, raster.row(y));
    // Without alignment the next line starts at the very next bit, and only the end of the whole
    // image is padded, by bytes(). No end-of-line code is written in either case.
    if (byte_aligned) bits.align();
  }
  return bits.bytes();
}

}  // namespace testing_support
