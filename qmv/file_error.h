// The report of a failed file operation: the path, ": " and the system's text for the error,
// on standard error.
#pragma once

#include <string>

namespace qmv {

void print_file_error(const std::string& path, int error_number);

}  // namespace qmv
