// The input of a reader: a buffered file slot opened for reading, closed when the object goes
// away. Every read says which of three things happened: the bytes asked for arrived, the file
// ended first, or reading failed. Readers map the last two onto the statuses their format
// gives them, so a truncated file and a failing disk are never confused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "readers/common/fields.h"
#include "shell/status.h"

namespace readers::common {

enum class Read {
  data,   // every byte asked for was read
  end,    // the file ended before that many bytes
  error,  // the read failed (or a seek before it did)
};

// The status of a read that did not deliver: `at_end` when the file ended, ERR_READ_FAILED
// when reading failed. ERR_NONE for Read::data.
[[nodiscard]] constexpr shell::Status read_status(Read result, shell::Status at_end = shell::ERR_READ_FAILED) {
  return result == Read::data ? shell::ERR_NONE : result == Read::end ? at_end : shell::ERR_READ_FAILED;
}

// Whether a failed open prints "path: system error text" on standard error first.
enum class OpenReport { silent, system_error };

class InputFile {
 public:
  InputFile() = default;
  ~InputFile() { close(); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `path` for reading. ERR_NONE; ERR_OPEN_FAILED (reported as `report` asks);
  // ERR_NO_MEMORY or ERR_NO_FREE_SLOT from the buffered slots (never reported).
  [[nodiscard]] shell::Status open(const std::string& path, OpenReport report);
  bool is_open() const { return slot_ >= 0; }

  // Reads exactly `length` bytes into `destination`.
  Read read(void* destination, std::size_t length);
  Read read_byte(std::uint8_t& byte);
  Read read_u16(std::uint16_t& value, ByteOrder order);
  Read read_u32(std::uint32_t& value, ByteOrder order);

  // Moves the read position to `offset` from the start of the file, or from the current
  // position when `relative`. ERR_NONE or ERR_READ_FAILED (the next read then fails too).
  [[nodiscard]] shell::Status seek(std::int64_t offset, bool relative = false);
  // The offset of the next byte to be read; -1 when not open.
  std::int64_t tell() const;

  void close();

 private:
  int slot_ = -1;
};

}  // namespace readers::common
