// Copying bytes from one open file to another, in chunks through one heap buffer.
#pragma once

#include <cstdint>

#include "platform/file.h"
#include "shell/status.h"

namespace g4export {

inline constexpr std::int64_t COPY_CHUNK_BYTES = 32767;

// Copies `count` bytes from the current position of `source` to the current position of
// `destination`. ERR_NONE (also for a count of 0 or less); ERR_READ_FAILED when the source
// gives fewer bytes (nothing of that chunk is written); ERR_WRITE_FAILED; ERR_NO_MEMORY.
[[nodiscard]] shell::Status copy_file_bytes(platform::File& destination, platform::File& source,
                              std::int64_t count);

}  // namespace g4export
