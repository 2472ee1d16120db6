#include "qmv/two_slot_reader.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "platform/file.h"
#include "qmv/byte_order.h"

namespace qmv {
namespace {

// One slot. buffer[next, held) are the bytes not yet delivered; a trailing odd byte stays
// there until the next refill completes its word.
struct BufSlot {
  bool open = false;
  platform::File file;
  std::vector<std::uint8_t> buffer;
  std::size_t held = 0;
  std::size_t next = 0;
  bool read_failed = false;
};

std::array<BufSlot, BUF_SLOTS> buf_slots;
std::int16_t buf_error = 0;

BufSlot* slot_of(int slot) {
  if (slot < 0 || slot >= BUF_SLOTS || !buf_slots[static_cast<std::size_t>(slot)].open) return nullptr;
  return &buf_slots[static_cast<std::size_t>(slot)];
}

// Refills the buffer behind an odd byte left over; false when no whole word can be had. After
// a failed read nothing more is read.
bool refill(BufSlot& s) {
  if (s.read_failed) return false;
  const std::size_t left = s.held - s.next;  // 0 or 1
  std::memmove(s.buffer.data(), s.buffer.data() + s.next, left);
  long long got = s.file.read(s.buffer.data() + left, BUF_BUFFER_BYTES - left);
  s.next = 0;
  if (got < 0) {
    s.read_failed = true;
    s.held = 0;
    return false;
  }
  s.held = left + static_cast<std::size_t>(got);
  return s.held >= 2;
}

}  // namespace

int Bufopen(const std::string& path) {
  int free_slot = 0;
  while (free_slot < BUF_SLOTS && buf_slots[static_cast<std::size_t>(free_slot)].open) ++free_slot;
  if (free_slot == BUF_SLOTS) {
    buf_error = BUFERROR_NO_FREE_SLOT;
    return -1;
  }
  BufSlot s;
  try {
    s.buffer.resize(BUF_BUFFER_BYTES);
  } catch (const std::bad_alloc&) {
    buf_error = BUFERROR_NO_BUFFER;
    return -1;
  }
  s.file = platform::File::open_read(path);
  if (!s.file.is_open()) {
    buf_error = BUFERROR_OPEN_FAILED;
    errno = s.file.error();
    return -1;
  }
  s.open = true;
  buf_slots[static_cast<std::size_t>(free_slot)] = std::move(s);
  return free_slot;
}

std::uint16_t Bufgetw(int slot) {
  BufSlot* s = slot_of(slot);
  if (s == nullptr || (s->held - s->next < 2 && !refill(*s))) {
    buf_error = BUFERROR_END_OF_DATA;
    return BUF_END_OF_DATA;
  }
  std::uint16_t word = get_be16(s->buffer.data() + s->next);
  s->next += 2;
  return word;
}

bool buf_read_failed(int slot) {
  const BufSlot* s = slot_of(slot);
  return s != nullptr && s->read_failed;
}

void Bufclose(int slot) {
  if (slot >= 0 && slot < BUF_SLOTS) buf_slots[static_cast<std::size_t>(slot)] = BufSlot();
}

std::int16_t Buferror() { return buf_error; }

}  // namespace qmv
