/*
 * Moves a counted run of bytes between two open files, one chunk at a time, so memory use stays
 * bounded however long the run is.
 */
#include "g4export/file_copy.h"

#include <algorithm>
#include <memory>
#include <new>

namespace g4export {

shell::Status copy_file_bytes(platform::File& destination, platform::File& source,
                              std::int64_t count) {
  if (count <= 0) return shell::ERR_NONE;
  const std::int64_t chunk = std::min(count, COPY_CHUNK_BYTES);
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[chunk]);
  if (!buffer) return shell::ERR_NO_MEMORY;
  // 70000 bytes go as 32767, 32767 and 4466; chunks written before a failure stay in the
  // destination.
  while (count > 0) {
    const std::int64_t n = std::min(count, chunk);
    if (source.read(buffer.get(), static_cast<std::size_t>(n)) != n) return shell::ERR_READ_FAILED;
    count -= n;
    if (!destination.write_all(buffer.get(), static_cast<std::size_t>(n))) {
      return shell::ERR_WRITE_FAILED;
    }
  }
  return shell::ERR_NONE;
}

}  // namespace g4export
