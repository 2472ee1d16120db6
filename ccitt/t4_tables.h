// The code words of ITU-T T.4 one-dimensional coding (Modified Huffman): for each colour the
// 64 terminating codes (runs 0..63), the 27 make-up codes (64..1728), the 13 extended make-up
// codes shared by both colours (1792..2560), and the EOL code after 0 to 7 fill zeros.
//
// Both tables are ordered by mh_length_index: entry v for a terminating code v, entry
// 63 + v / 64 for a make-up code v, entry 103 - v for an EOL value v. So the code of any
// value is one index away, for the decoder's lookup and for the encoders alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ccitt {

enum class CodeColour : std::uint8_t { white = 0, black = 1 };

constexpr CodeColour other_colour(CodeColour c) {
  return c == CodeColour::white ? CodeColour::black : CodeColour::white;
}

// One code word: its value and its bits as '0'/'1' characters, first bit first.
// Values 0..63 are terminating codes, 64..2560 (multiples of 64) make-up codes, and -1..-8
// the EOL code "000000000001" after 0..7 fill zeros (value -(k + 1) for k zeros).
struct MhCode {
  std::int16_t value;
  std::string_view bits;
};

inline constexpr std::size_t MH_TABLE_ENTRIES = 112;
using MhCodeTable = std::array<MhCode, MH_TABLE_ENTRIES>;

inline constexpr int MH_MAX_TERMINATING = 63;
inline constexpr int MH_MAX_MAKEUP = 2560;
inline constexpr int MH_MAX_CODE_BITS = 19;   // EOL after 7 fill zeros
inline constexpr int MH_MAX_RUN_CODE_BITS = 13;  // the longest code of a run length

// What a decoding returns when the bits lead to no code (the number of ERR_BAD_DATA; the
// callers decide what it means to them).
inline constexpr std::int16_t MH_NO_CODE = -50;
// What a decoding returns when the code runs past the end of the bits given.
inline constexpr std::int16_t MH_END_OF_DATA = -51;

constexpr bool is_terminating_value(int v) { return v >= 0 && v <= MH_MAX_TERMINATING; }
constexpr bool is_makeup_value(int v) { return v >= 64 && v <= MH_MAX_MAKEUP && v % 64 == 0; }
constexpr bool is_eol_value(int v) { return v >= -8 && v <= -1; }

// The index of a value in the tables and in MhCodeLengths (0..111), or -1 for a value that
// has no code.
constexpr int mh_length_index(int v) {
  if (is_terminating_value(v)) return v;
  if (is_makeup_value(v)) return 63 + v / 64;
  if (is_eol_value(v)) return 103 - v;
  return -1;
}

// The table of one colour, ordered by mh_length_index.
const MhCodeTable& mh_code_table(CodeColour colour);

// The code of a run-length value (terminating or make-up) or of an EOL value; nullptr for a
// value without a code.
const MhCode* find_mh_code(CodeColour colour, int value);

// Code lengths by mh_length_index; entries 112..255 are unused (0).
using MhCodeLengths = std::array<std::uint8_t, 256>;
MhCodeLengths mh_code_lengths(CodeColour colour);

// A code word as a number: the bits right-aligned in `bits`, first bit most significant.
struct PackedCode {
  std::uint32_t bits;
  std::uint8_t length;
};

constexpr PackedCode pack_code(std::string_view code) {
  PackedCode p{0, 0};
  for (char c : code) {
    p.bits = (p.bits << 1) | (c == '1' ? 1u : 0u);
    ++p.length;
  }
  return p;
}

}  // namespace ccitt
