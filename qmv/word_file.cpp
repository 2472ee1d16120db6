/*
 * Collects words and line records as big-endian bytes in one growable buffer and writes them out
 * in batches. Every call that takes a slot number first resolves it to the shared word_file state.
 * An open record sits in the buffer behind a count word of 0, which qmv_end_line overwrites with
 * the real count. Emptying the buffer would invalidate that word's index, so a call that may write
 * either seals the record first or holds the write back.
 */
#include "qmv/word_file.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "qmv/byte_order.h"
#include "shell/output.h"

namespace qmv {
namespace {

// The one slot of the word file. `words` counts the words held, which is also where the next
// word goes. The buffer holds QMV_BUFFER_WORDS words and grows only while a record is open.
struct WordFileSlot {
  bool open = false;
  platform::File file;
  std::vector<std::uint8_t> buffer;
  std::size_t words = 0;
  bool record_open = false;
  // An index, not a pointer, because the buffer may be reallocated while the record is open.
  std::size_t count_word = 0;  // index of the open record's count word
  std::uint32_t run_count = 0;
};

WordFileSlot word_file;

WordFileSlot* slot_of(int slot) {
  return slot == 0 && word_file.open ? &word_file : nullptr;
}

bool write_held(WordFileSlot& s) {
  if (s.words != 0 && !s.file.write_all(s.buffer.data(), 2 * s.words)) return false;
  s.words = 0;
  return true;
}

void store_word(WordFileSlot& s, std::uint16_t word) {
  // Doubles from the size set in qmv_open, which is never 0; the 8193rd word held grows 16384
  // bytes to 32768.
  if (2 * s.words == s.buffer.size()) s.buffer.resize(2 * s.buffer.size());
  put_be16(&s.buffer[2 * s.words], word);
  ++s.words;
}

}  // namespace

shell::Status qmv_open(const std::string& path) {
  if (word_file.open) return shell::ERR_QMV_SLOT_BUSY;
  WordFileSlot s;
  try {
    // Allocated before the file is created, so running out of memory does not empty an existing
    // file.
    s.buffer.resize(QMV_BUFFER_BYTES);
  } catch (const std::bad_alloc&) {
    return shell::ERR_WRITE_FAILED;
  }
  s.file = shell::create_output_file(path);
  if (!s.file.is_open()) {
    errno = s.file.error();
    return shell::ERR_OPEN_FAILED;
  }
  s.open = true;
  word_file = std::move(s);
  return shell::ERR_NONE;
}

shell::Status qmv_put_word(int slot, std::uint16_t word) {
  WordFileSlot* s = slot_of(slot);
  if (s == nullptr) return shell::ERR_BAD_SLOT;
  if (s->words >= QMV_BUFFER_WORDS && !s->record_open && !write_held(*s)) return shell::ERR_WRITE_FAILED;
  store_word(*s, word);
  return shell::ERR_NONE;
}

shell::Status qmv_begin_line(int slot, std::uint32_t reserve) {
  WordFileSlot* s = slot_of(slot);
  if (s == nullptr) return shell::ERR_BAD_SLOT;
  if (s->record_open) qmv_end_line(slot, false);  // a record left open is sealed as it stands
  // With reserve 100, 7991 held words still leave room (200 pair words and the count word make
  // 8192) and 7992 cause a write. The 64-bit product keeps a large reserve from wrapping.
  if (2 * static_cast<std::uint64_t>(reserve) + s->words >= QMV_BUFFER_WORDS && !write_held(*s))
    return shell::ERR_WRITE_FAILED;
  s->count_word = s->words;
  s->run_count = 0;
  store_word(*s, 0);
  s->record_open = true;
  return shell::ERR_NONE;
}

shell::Status qmv_add_run(int slot, std::uint16_t first, std::uint16_t second) {
  WordFileSlot* s = slot_of(slot);
  if (s == nullptr) return shell::ERR_BAD_SLOT;
  if (!s->record_open || s->run_count >= 0xFFFF) return shell::ERR_BAD_DATA;
  ++s->run_count;
  store_word(*s, first);
  store_word(*s, second);
  return shell::ERR_NONE;
}

shell::Status qmv_put_line(int slot, const std::uint8_t* record, std::size_t words) {
  WordFileSlot* s = slot_of(slot);
  if (s == nullptr) return shell::ERR_BAD_SLOT;
  if (words == 0) return shell::ERR_NONE;
  if (s->record_open) qmv_end_line(slot, false);
  if (words - 1 + s->words >= QMV_BUFFER_WORDS && !write_held(*s)) return shell::ERR_WRITE_FAILED;
  // A record larger than the whole buffer is still stored in one piece.
  if (2 * (s->words + words) > s->buffer.size()) s->buffer.resize(2 * (s->words + words));
  std::memcpy(&s->buffer[2 * s->words], record, 2 * words);
  s->words += words;
  return shell::ERR_NONE;
}

void qmv_reverse_line(std::uint8_t* count_word, std::uint32_t count) {
  std::uint8_t* low = count_word + 2;
  // Points at the last word. For W = 10 the pairs (9, 7), (5, 2) become (2, 5), (7, 9); with count
  // 0 it lies below low and nothing moves.
  std::uint8_t* high = count_word + 4 * static_cast<std::size_t>(count);
  while (low < high) {
    std::swap(low[0], high[0]);
    std::swap(low[1], high[1]);
    low += 2;
    high -= 2;
  }
}

void qmv_end_line(int slot, bool reverse) {
  WordFileSlot* s = slot_of(slot);
  if (s == nullptr || !s->record_open) return;
  std::uint8_t* count_word = &s->buffer[2 * s->count_word];
  if (reverse) qmv_reverse_line(count_word, s->run_count);
  put_be16(count_word, static_cast<std::uint16_t>(s->run_count));
  s->record_open = false;
}

shell::Status qmv_flush(int slot) {
  WordFileSlot* s = slot_of(slot);
  if (s == nullptr) return shell::ERR_BAD_SLOT;
  if (s->record_open) qmv_end_line(slot, false);
  return write_held(*s) ? shell::ERR_NONE : shell::ERR_WRITE_FAILED;
}

shell::Status qmv_close(int slot) {
  if (slot_of(slot) == nullptr) return shell::ERR_NONE;
  // The slot is freed before the close is tried, so a failing close leaves it free too.
  WordFileSlot closing = std::move(word_file);
  word_file = WordFileSlot();
  return closing.file.close() ? shell::ERR_NONE : shell::ERR_WRITE_FAILED;
}

}  // namespace qmv
