// The T.6 strip encoder: codes a strip of QMV line records as an independent CCITT Group 4
// image. Each record is checked and turned into the line's changing elements; each line is
// coded two-dimensionally against the line above (the first against an all-white line); the
// strip ends with EOFB, padded to a byte boundary.
//
// Guarantees on bad data: a record is read only up to the number of words its count allows
// for the width (2 x count <= width + 1), every element is checked before coding, and a record
// that breaks the rules (an end-of-data count, empty or touching runs, a position past the
// width) ends the strip with ERR_UNSUPPORTED_CODING.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ccitt/group4_bit_writer.h"
#include "ccitt/group4_codes.h"
#include "shell/status.h"

namespace ccitt {

// A line's changing elements as 1-based pixel positions: indexes 0 and 1 hold 0; from index 2
// the first pixel of each black run (even indexes) and the first white pixel after it (odd);
// then width + 1 twice. A line of n runs uses 2n + 4 entries.
using TransitionList = std::vector<std::int32_t>;
inline constexpr std::size_t TRANSITION_LIST_SPARE = 3000;

// What the strip encoder reads of the export's state.
struct Group4CoderState {
  bool keep_mirror = false;          // code the image mirrored left to right
  Group4BitOrder bit_order = Group4BitOrder::lsb_first;
  TransitionList coding_line;        // room for width + TRANSITION_LIST_SPARE entries each
  TransitionList reference_line;
};

// Reads one line record (its run count, then its position words) through `next_word` into
// `line`, which has room for width + 5 entries. Stored positions w become width + 1 - w in
// reverse order (the image as scanned), or w + 1 in place with `keep_mirror`. False when the
// record breaks the rules; `line` is then undefined.
template <class NextWord>
bool read_transition_line(NextWord&& next_word, std::int32_t width, bool keep_mirror,
                          std::int32_t* line) {
  const std::int32_t w1 = width + 1;
  const std::int32_t run_count = next_word();
  if (2 * run_count > w1) return false;  // also the end-of-data value 0xFFFF
  const std::int32_t last = 2 * run_count + 1;
  line[0] = 0;
  line[1] = 0;
  if (keep_mirror) {
    for (std::int32_t i = 2; i <= last; ++i) line[i] = static_cast<std::int32_t>(next_word()) + 1;
  } else {
    for (std::int32_t i = last; i >= 2; --i) line[i] = w1 - static_cast<std::int32_t>(next_word());
  }
  // Runs neither empty nor touching, inside the line: the elements rise strictly from 1 and
  // end at w1 at most.
  for (std::int32_t i = 2; i <= last; ++i) {
    if (line[i] <= line[i - 1]) return false;
  }
  if (line[last] > w1) return false;
  line[last + 1] = w1;
  line[last + 2] = w1;
  return true;
}

// Codes one line against `reference` (both as TransitionList contents) for a line of w1 - 1
// pixels.
void encode_group4_line(const std::int32_t* coding, const std::int32_t* reference,
                        std::int32_t w1, Group4BitWriter& out);

// What encode_group4_strip calls before each line by default: nothing.
struct NoLineStart {
  void operator()(std::uint32_t) const {}
};

// Codes `lines` line records read through `next_word` as one strip written to `output` at
// its current position, calling `at_line` with each line's index (from 0) before the line is
// read: the caller's progress. 0; ERR_UNSUPPORTED_CODING for a refused record (the strip is
// then left incomplete: no EOFB, nothing flushed); or the bit writer's failure
// (ERR_NO_MEMORY, ERR_CODE_CONFLICT, ERR_WRITE_FAILED), with which coding stops at the end of
// the line it happened in.
template <class NextWord, class AtLine = NoLineStart>
[[nodiscard]] shell::Status encode_group4_strip(NextWord&& next_word, Group4Output& output, std::uint32_t lines,
                                  std::uint16_t width, Group4CoderState& state, AtLine at_line = {}) {
  Group4BitWriter writer(output, state.bit_order, group4_tables());
  if (writer.status() != shell::ERR_NONE) return writer.status();
  writer.init_bit_buffer();
  const std::int32_t w1 = static_cast<std::int32_t>(width) + 1;
  std::int32_t* coding = state.coding_line.data();
  std::int32_t* reference = state.reference_line.data();
  reference[0] = 0;
  reference[1] = 0;
  reference[2] = w1;
  reference[3] = w1;
  for (std::uint32_t line = 0; line < lines; ++line) {
    at_line(line);
    if (!read_transition_line(next_word, width, state.keep_mirror, coding)) {
      return shell::ERR_UNSUPPORTED_CODING;
    }
    encode_group4_line(coding, reference, w1, writer);
    if (writer.status() != shell::ERR_NONE) return writer.status();
    std::swap(coding, reference);
  }
  writer.put_eofb();
  writer.flush_bit_buffer();
  return writer.status();
}

}  // namespace ccitt
