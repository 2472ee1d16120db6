// Buffered file slots: a program-wide table of four byte-buffered files, addressed by slot
// number, for the scanner readers' input and QMV output. A slot is used either for reading or
// for writing. Reads deliver exactly the bytes asked for or report the end; writes are
// collected and written in 8192-byte blocks; a forward seek within the bytes already read
// moves a pointer only. Requests larger than the buffer work too (they bypass it). An output
// may ask for larger blocks instead, for fewer system calls on a large raster.
// Closing never writes: a writer calls bufio_flush before bufio_close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/status.h"

namespace qmv {

inline constexpr std::size_t BUFIO_BUFFER_BYTES = 8192;
inline constexpr std::size_t BUFIO_LARGE_BLOCK_BYTES = 65536;
inline constexpr int BUFIO_SLOTS = 4;

enum class BufioMode {
  read,    // an existing file, read only
  create,  // a new output, created or emptied through the shell's current-output record
};

// Opens `path` in the first free slot and stores its number in `slot`. A slot being written
// collects its writes in blocks of `write_block` bytes (at least 1); a slot being read always
// reads BUFIO_BUFFER_BYTES at a time. Returns ERR_NONE, ERR_NO_FREE_SLOT, ERR_NO_MEMORY, or
// ERR_OPEN_FAILED with errno set to the reason; after a failure `slot` is -1 and no slot is held.
[[nodiscard]] shell::Status bufio_open(const std::string& path, BufioMode mode, int& slot,
                                       std::size_t write_block = BUFIO_BUFFER_BYTES);

// Reads exactly `length` bytes into `destination`. Returns `length`; 0 when the file ends
// before that many bytes (the caller reads no further); -1 when reading fails, after a failed
// seek, or for a slot that is not open.
std::int64_t bufio_read(int slot, void* destination, std::size_t length);

// Accepts `length` bytes for writing. Returns `length`, or -1 when a write to the file fails
// or the slot is not open.
std::int64_t bufio_write(int slot, const void* source, std::size_t length);

// Room for `length` bytes after those a slot being written holds, for a writer that makes
// its bytes in place instead of passing them to bufio_write; the slot keeps it until the next
// call for the slot. Null for a slot not being written, when the room cannot be had, or
// when it would not start on a 2-byte boundary: the writer then uses bufio_write.
std::uint8_t* bufio_room(int slot, std::size_t length);

// Accepts the first `length` bytes of the room bufio_room gave, writing a whole block when
// they complete one. Returns `length`, or -1 when the write fails, the slot is not being
// written or `length` exceeds the room.
std::int64_t bufio_commit(int slot, std::size_t length);

// Moves the logical read position to `offset` (from the file start, or from the logical
// position when `relative`). Returns ERR_NONE, or ERR_READ_FAILED when the target is before
// the file start or the file seek fails; the next read then fails too. On a slot being written
// the buffered bytes are written first (ERR_WRITE_FAILED). ERR_BAD_SLOT for a slot not open.
[[nodiscard]] shell::Status bufio_seek(int slot, std::int64_t offset, bool relative);

// The logical position: the file offset of the next byte read or written (-1: slot not open).
std::int64_t bufio_tell(int slot);

// Writes the buffered bytes of a slot being written. ERR_NONE or ERR_WRITE_FAILED.
[[nodiscard]] shell::Status bufio_flush(int slot);

// Flushes, then puts the file position and the logical position back to 0, so that bytes
// written next replace the start of the file. The result of the flush, or ERR_WRITE_FAILED.
[[nodiscard]] shell::Status bufio_rewind(int slot);

// Closes the file and frees the slot without writing. ERR_NONE (also for a free slot),
// ERR_BAD_SLOT for a number outside 0..3, ERR_WRITE_FAILED when closing an output fails.
[[nodiscard]] shell::Status bufio_close(int slot);

}  // namespace qmv
