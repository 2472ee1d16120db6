/*
 * Wraps one buffered qmv slot so that callers get exact-length reads. The byte and word readers
 * all go through read(), and a word value is stored for the caller only once all its bytes have
 * arrived. A negative slot_ marks the object as closed, and close() relies on that.
 */
#include "readers/common/input_file.h"

#include <cerrno>

#include "qmv/bufio.h"
#include "qmv/file_error.h"

namespace readers::common {

shell::Status InputFile::open(const std::string& path, OpenReport report) {
  // Closing first lets one object be reopened without losing the slot it still holds.
  close();
  const shell::Status status = qmv::bufio_open(path, qmv::BufioMode::read, slot_);
  if (status == shell::ERR_OPEN_FAILED && report == OpenReport::system_error)
    qmv::print_file_error(path, errno);
  return status;
}

Read InputFile::read(void* destination, std::size_t length) {
  // A request for no bytes is answered from the slot's state alone, without calling bufio_read.
  if (length == 0) return slot_ >= 0 ? Read::data : Read::error;
  const std::int64_t got = qmv::bufio_read(slot_, destination, length);
  if (got == static_cast<std::int64_t>(length)) return Read::data;
  return got == 0 ? Read::end : Read::error;
}

Read InputFile::read_byte(std::uint8_t& byte) { return read(&byte, 1); }

Read InputFile::read_u16(std::uint16_t& value, ByteOrder order) {
  std::uint8_t bytes[2];
  const Read result = read(bytes, sizeof bytes);
  if (result == Read::data) value = load16(bytes, order);
  return result;
}

Read InputFile::read_u32(std::uint32_t& value, ByteOrder order) {
  std::uint8_t bytes[4];
  const Read result = read(bytes, sizeof bytes);
  if (result == Read::data) value = load32(bytes, order);
  return result;
}

shell::Status InputFile::seek(std::int64_t offset, bool relative) {
  const shell::Status status = qmv::bufio_seek(slot_, offset, relative);
  return status == shell::ERR_NONE ? shell::ERR_NONE : shell::ERR_READ_FAILED;
}

std::int64_t InputFile::tell() const { return qmv::bufio_tell(slot_); }

void InputFile::close() {
  if (slot_ < 0) return;
  (void)qmv::bufio_close(slot_);  // an input: a close writes nothing that could fail
  // Keeps the destructor from closing the same slot number again after an explicit close().
  slot_ = -1;
}

}  // namespace readers::common
