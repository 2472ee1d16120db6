#include "readers/common/record_builder.h"

#include <new>

namespace readers::common {

shell::Status RecordBuilder::allocate(std::uint32_t clip_width, std::uint32_t mirror_width) {
  clip_ = clip_width;
  mirror_ = mirror_width < clip_width ? clip_width : mirror_width;
  try {
    // Joined runs are at least one background pixel apart: (width + 1) / 2 of them at most.
    words_.assign(1 + 2 * ((std::size_t{clip_width} + 1) / 2), 0);
  } catch (const std::bad_alloc&) {
    return shell::ERR_NO_MEMORY;
  }
  clear();
  return shell::ERR_NONE;
}

}  // namespace readers::common
