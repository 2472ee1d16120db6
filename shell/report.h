// The error report that the drivers print for every failed conversion.
#pragma once

#include <string_view>

#include "shell/status.h"

namespace shell {

// The message number of the text the report shows for `status`, or -1 for an empty text.
int status_message_number(Status status);

// Prints message 132 (standard error), the "Error" line with the negated status and its text
// (standard output), message 23 and a bell (standard error). Never ends the process.
void report_error(Status status);

}  // namespace shell
