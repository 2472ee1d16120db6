// The two-slot QMV reader: a QMV file read as a stream of big-endian words through one of two
// program-wide slots with a 49152-byte buffer, used by the Group 4 export. There is no seeking
// and no look-ahead; the buffer is refilled when every word of it has been delivered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qmv {

inline constexpr std::size_t BUF_BUFFER_BYTES = 49152;
inline constexpr int BUF_SLOTS = 2;
inline constexpr std::uint16_t BUF_END_OF_DATA = 0xFFFF;

// Buferror values.
inline constexpr std::int16_t BUFERROR_NO_FREE_SLOT = 114;
inline constexpr std::int16_t BUFERROR_NO_BUFFER = 5;
inline constexpr std::int16_t BUFERROR_OPEN_FAILED = 2;
inline constexpr std::int16_t BUFERROR_END_OF_DATA = 4;

// Opens `path` for reading in the first free slot. Returns the slot (0 or 1), or -1 with
// Buferror set (and errno set to the reason when the file did not open).
int Bufopen(const std::string& path);

// The next word of the file in host order; BUF_END_OF_DATA (0xFFFF) with Buferror 4 when no
// further word can be read (also for a slot that is not open). An odd byte that a short read
// leaves is kept for the next word; an odd last byte of the file is never delivered.
std::uint16_t Bufgetw(int slot);

// True once a read of the slot's file has failed: the BUF_END_OF_DATA that followed is an
// error of the input, not its end. The slot delivers no further word.
bool buf_read_failed(int slot);

// Closes the file and frees the slot. Nothing is written.
void Bufclose(int slot);

// The error of the last failed operation of either slot.
std::int16_t Buferror();

}  // namespace qmv
