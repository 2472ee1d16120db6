/*
 * Gives readers and writers byte-buffered file access through one program-wide table, so a caller
 * holds only a slot number between calls. An open fills a table entry, the other calls look it up
 * again through slot_of, and a close empties it. Reads are served from the buffer and refill it
 * when it runs short, while writes gather in it until a block is due. Each slot tracks a logical
 * position for its caller apart from the file's own offset, and seeks rely on the difference. No
 * lock guards the table.
 */
#include "qmv/bufio.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "platform/file.h"
#include "shell/output.h"

namespace qmv {
namespace {

// One buffered file. Reading: buffer[current, end) has been read from the file and not yet
// delivered. Writing: buffer[0, pending) has been accepted and not yet written, less than a
// block; the buffer holds a block and any room asked for behind it. `file_position`
// is the file's own offset (the end of what was read into, or written from, the buffer).
struct BufferedFileSlot {
  bool open = false;
  BufioMode mode = BufioMode::read;
  platform::File file;
  std::vector<std::uint8_t> buffer;
  std::size_t block = 0;  // the write size of a slot being written
  std::size_t current = 0;
  std::size_t end = 0;
  std::size_t pending = 0;
  // The caller's offset. While calls succeed, it equals file_position minus held() when reading
  // and file_position plus pending when writing.
  std::int64_t position = 0;
  std::int64_t file_position = 0;
  // Stays set, and makes each read return -1, until a later seek succeeds.
  bool seek_failed = false;

  std::size_t held() const { return end - current; }
};

std::array<BufferedFileSlot, BUFIO_SLOTS> buffered_files;

BufferedFileSlot* slot_of(int slot) {
  if (slot < 0 || slot >= BUFIO_SLOTS || !buffered_files[static_cast<std::size_t>(slot)].open) return nullptr;
  return &buffered_files[static_cast<std::size_t>(slot)];
}

// Empties the buffer whether or not the write succeeds, so a later flush does not try the same
// bytes again.
bool write_pending(BufferedFileSlot& s) {
  if (s.pending == 0) return true;
  bool ok = s.file.write_all(s.buffer.data(), s.pending);
  if (ok) s.file_position += static_cast<std::int64_t>(s.pending);
  s.pending = 0;
  return ok;
}

// The caller must have checked that length is at most held(); nothing is checked here.
void copy_out(BufferedFileSlot& s, void* destination, std::size_t length) {
  std::memcpy(destination, s.buffer.data() + s.current, length);
  s.current += length;
  s.position += static_cast<std::int64_t>(length);
}

}  // namespace

shell::Status bufio_open(const std::string& path, BufioMode mode, int& slot, std::size_t write_block) {
  slot = -1;
  int free_slot = 0;
  while (free_slot < BUFIO_SLOTS && buffered_files[static_cast<std::size_t>(free_slot)].open) ++free_slot;
  if (free_slot == BUFIO_SLOTS) return shell::ERR_NO_FREE_SLOT;
  // The slot is built outside the table and moved in only once the file is open, so a failure
  // leaves the entry free.
  BufferedFileSlot s;
  try {
    // A block of 0 would keep the loop in bufio_commit from ever ending, hence the minimum of 1.
    s.block = mode == BufioMode::create ? std::max<std::size_t>(write_block, 1) : 0;
    s.buffer.resize(mode == BufioMode::create ? s.block : BUFIO_BUFFER_BYTES);
  } catch (const std::bad_alloc&) {
    return shell::ERR_NO_MEMORY;
  }
  s.file = mode == BufioMode::create ? shell::create_output_file(path) : platform::File::open_read(path);
  if (!s.file.is_open()) {
    errno = s.file.error();
    return shell::ERR_OPEN_FAILED;
  }
  s.open = true;
  s.mode = mode;
  buffered_files[static_cast<std::size_t>(free_slot)] = std::move(s);
  slot = free_slot;
  return shell::ERR_NONE;
}

std::int64_t bufio_read(int slot, void* destination, std::size_t length) {
  BufferedFileSlot* s = slot_of(slot);
  if (s == nullptr || s->seek_failed) return -1;
  if (length == 0) return 0;
  const std::size_t held = s->held();
  if (held >= length) {
    copy_out(*s, destination, length);
    return static_cast<std::int64_t>(length);
  }
  if (length > BUFIO_BUFFER_BYTES) {
    // Too large for the buffer: the held bytes, then the rest straight from the file.
    long long got = s->file.read(static_cast<std::uint8_t*>(destination) + held, length - held);
    if (got < 0) return -1;
    s->file_position += got;
    if (static_cast<std::size_t>(got) < length - held) return 0;
    // With 100 bytes held and 10000 asked for, 9900 have gone to destination + 100 and the held
    // 100 now fill the front. Copying them last leaves the buffer and position untouched when the
    // file ends early.
    std::memcpy(destination, s->buffer.data() + s->current, held);
    s->current = s->end = 0;
    s->position += static_cast<std::int64_t>(length);
    return static_cast<std::int64_t>(length);
  }
  // Refill behind the held bytes, so a request that straddles two blocks is served whole.
  std::memmove(s->buffer.data(), s->buffer.data() + s->current, held);
  long long got = s->file.read(s->buffer.data() + held, BUFIO_BUFFER_BYTES - held);
  if (got < 0) return -1;
  s->file_position += got;
  s->current = 0;
  s->end = held + static_cast<std::size_t>(got);
  // The bytes stay held and the position does not move, so a shorter read can still deliver them.
  if (s->end < length) return 0;
  copy_out(*s, destination, length);
  return static_cast<std::int64_t>(length);
}

std::int64_t bufio_write(int slot, const void* source, std::size_t length) {
  BufferedFileSlot* s = slot_of(slot);
  if (s == nullptr) return -1;
  if (length == 0) return 0;
  const std::size_t block = s->block;
  // With a block of 8192 and 8000 bytes pending, a write of 200 first sends out the 8000. A length
  // above the block always gets here too, so the direct write below cannot overtake older bytes.
  if (block - s->pending < length && !write_pending(*s)) return -1;
  if (length > block) {
    if (!s->file.write_all(source, length)) return -1;
    s->file_position += static_cast<std::int64_t>(length);
  } else {
    std::memcpy(s->buffer.data() + s->pending, source, length);
    s->pending += length;
  }
  s->position += static_cast<std::int64_t>(length);
  return static_cast<std::int64_t>(length);
}

std::uint8_t* bufio_room(int slot, std::size_t length) {
  BufferedFileSlot* s = slot_of(slot);
  if (s == nullptr || s->mode != BufioMode::create) return nullptr;
  if (s->buffer.size() - s->pending < length) {
    try {
      // Pending never exceeds the block, so this size is always enough. Growing may move the
      // buffer, which ends the use of a pointer given out earlier.
      s->buffer.resize(s->block + length);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  std::uint8_t* room = s->buffer.data() + s->pending;
  return reinterpret_cast<std::uintptr_t>(room) % alignof(std::uint16_t) == 0 ? room : nullptr;
}

std::int64_t bufio_commit(int slot, std::size_t length) {
  BufferedFileSlot* s = slot_of(slot);
  if (s == nullptr || s->mode != BufioMode::create || s->buffer.size() - s->pending < length) return -1;
  s->pending += length;
  s->position += static_cast<std::int64_t>(length);
  // Whole blocks are written; what lies beyond them starts the next one.
  std::size_t written = 0;
  bool ok = true;
  // With a block of 8192, 8000 bytes pending and 500 committed, one block is written and the
  // remaining 308 move to the front.
  while (ok && s->pending - written >= s->block) {
    ok = s->file.write_all(s->buffer.data() + written, s->block);
    if (ok) s->file_position += static_cast<std::int64_t>(s->block);
    written += s->block;
  }
  if (!ok) written = s->pending;  // as a failed flush, the bytes are dropped
  if (written > 0) std::memmove(s->buffer.data(), s->buffer.data() + written, s->pending - written);
  s->pending -= written;
  return ok ? static_cast<std::int64_t>(length) : -1;
}

shell::Status bufio_seek(int slot, std::int64_t offset, bool relative) {
  BufferedFileSlot* s = slot_of(slot);
  if (s == nullptr) return shell::ERR_BAD_SLOT;
  if (relative) offset += s->position;
  if (s->mode == BufioMode::create && !write_pending(*s)) return shell::ERR_WRITE_FAILED;
  const auto held = static_cast<std::int64_t>(s->held());
  // The unread bytes cover the offsets from file_position - held to file_position. With
  // file_position 8192 and 92 held, a seek to 8150 advances current by 50, but one to 8000 goes to
  // the file because delivered bytes are not reused. A slot being written holds no unread bytes
  // and also goes to the file.
  if (held > 0 && offset >= s->file_position - held && offset <= s->file_position && !s->seek_failed) {
    s->current += static_cast<std::size_t>(offset - s->position);  // within the unread bytes
    s->position = offset;
    return shell::ERR_NONE;
  }
  s->current = s->end = 0;
  s->position = offset;
  s->seek_failed = offset < 0 || !s->file.seek(offset);
  if (s->seek_failed) return shell::ERR_READ_FAILED;
  s->file_position = offset;
  return shell::ERR_NONE;
}

std::int64_t bufio_tell(int slot) {
  BufferedFileSlot* s = slot_of(slot);
  return s == nullptr ? -1 : s->position;
}

shell::Status bufio_flush(int slot) {
  BufferedFileSlot* s = slot_of(slot);
  if (s == nullptr) return shell::ERR_BAD_SLOT;
  return write_pending(*s) ? shell::ERR_NONE : shell::ERR_WRITE_FAILED;
}

shell::Status bufio_rewind(int slot) {
  BufferedFileSlot* s = slot_of(slot);
  if (s == nullptr) return shell::ERR_BAD_SLOT;
  // The pending bytes must go out before the seek, or they would land at the start of the file.
  if (!write_pending(*s) || !s->file.seek(0)) return shell::ERR_WRITE_FAILED;
  s->position = 0;
  s->file_position = 0;
  return shell::ERR_NONE;
}

shell::Status bufio_close(int slot) {
  if (slot < 0 || slot >= BUFIO_SLOTS) return shell::ERR_BAD_SLOT;
  BufferedFileSlot closing = std::move(buffered_files[static_cast<std::size_t>(slot)]);
  // The entry is freed before the file is closed, so the slot can be used again even when closing
  // fails.
  buffered_files[static_cast<std::size_t>(slot)] = BufferedFileSlot();
  if (!closing.open) return shell::ERR_NONE;
  bool closed = closing.file.close();
  return closed || closing.mode == BufioMode::read ? shell::ERR_NONE : shell::ERR_WRITE_FAILED;
}

}  // namespace qmv
