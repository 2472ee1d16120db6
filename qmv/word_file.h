// The QMV raster file and its writer.
//
// A QMV file is two big-endian words, `lines` and `width` (W), then one line record per line,
// top line first, with no end marker. A line record is a big-endian `run_count` and that many
// big-endian pairs (first, second) = (W - x1, W - x0) for a run of foreground pixels over the
// columns x0 .. x1 - 1, both measured from the right edge, in ascending order (the rightmost
// run first). An empty line is the single word 0. Well-formed runs are never empty and never
// touch: 0 <= first < second <= W, and each pair's first is above the second of the pair
// before it.
//
// The QMV word file writes such a file as a stream of big-endian words through one
// program-wide slot (number 0) with a 16384-byte buffer. A line record is built in place:
// qmv_begin_line opens it, qmv_add_run counts runs into it, qmv_end_line seals it (reversing
// it first for decoders that find runs left to right). Calling order of a writer:
//   qmv_open; qmv_put_word(lines); qmv_put_word(width);
//   per line: qmv_begin_line, qmv_add_run per run, qmv_end_line;
//   qmv_flush; qmv_close.
// An open record is never split by a write: the buffer is written out only between records,
// and grows while a record is open if a caller adds more pairs than it reserved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/status.h"

namespace qmv {

inline constexpr std::size_t QMV_BUFFER_BYTES = 16384;
inline constexpr std::size_t QMV_BUFFER_WORDS = QMV_BUFFER_BYTES / 2;
inline constexpr int QMV_HEADER_BYTES = 4;

// Creates (or empties) `path` through the shell's current-output record and opens the slot.
// Returns 0 (the slot number, which is also ERR_NONE), ERR_QMV_SLOT_BUSY when the slot is in
// use, ERR_WRITE_FAILED when no buffer can be had, or ERR_OPEN_FAILED with errno set to the
// reason. Every failure leaves the slot free.
[[nodiscard]] shell::Status qmv_open(const std::string& path);

// Appends one word (given in host order, stored big-endian). ERR_WRITE_FAILED when the full
// buffer could not be written out (the buffer is then kept); ERR_BAD_SLOT for a slot not open.
[[nodiscard]] shell::Status qmv_put_word(int slot, std::uint16_t word);

// Opens a line record with a run count of 0, first writing the buffer out when the count word
// and `reserve` pairs would not fit behind what it holds. ERR_WRITE_FAILED or ERR_BAD_SLOT.
[[nodiscard]] shell::Status qmv_begin_line(int slot, std::uint32_t reserve);

// Adds one pair to the open record. ERR_BAD_DATA (nothing added) when no record is open or it
// already holds 65535 pairs, the most a run count can store; ERR_BAD_SLOT for a slot not open.
[[nodiscard]] shell::Status qmv_add_run(int slot, std::uint16_t first, std::uint16_t second);

// Writes one finished line record: `words` big-endian words at `record` (the run count, then
// the pairs), after sealing an open record, and first writing the buffer out where
// qmv_begin_line would. ERR_WRITE_FAILED or ERR_BAD_SLOT.
[[nodiscard]] shell::Status qmv_put_line(int slot, const std::uint8_t* record, std::size_t words);

// Seals the open record; with `reverse` set its position words are first reversed end to end,
// turning pairs added as (W - x0, W - x1) from left to right into the stored order. A slot
// without an open record is left alone.
void qmv_end_line(int slot, bool reverse);

// Reverses the `count` pairs (2 * count words) that follow the count word at `count_word`.
void qmv_reverse_line(std::uint8_t* count_word, std::uint32_t count);

// Writes the held words to the file. ERR_WRITE_FAILED (buffer kept) or ERR_BAD_SLOT.
[[nodiscard]] shell::Status qmv_flush(int slot);

// Frees the slot and closes the file without writing: call qmv_flush first. ERR_WRITE_FAILED
// when the close reports an error, ERR_NONE otherwise (also for a slot that was not open).
[[nodiscard]] shell::Status qmv_close(int slot);

}  // namespace qmv
