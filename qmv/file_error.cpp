/*
 * Builds the whole message first, so path and reason go out in one call.
 */
#include "qmv/file_error.h"

#include "platform/console.h"
#include "platform/file.h"

namespace qmv {

void print_file_error(const std::string& path, int error_number) {
  platform::write_stderr(path + ": " + platform::system_error_text(error_number) + "\n");
}

}  // namespace qmv
