// Standard input, output and error kept open for the whole run.
#pragma once

namespace platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed (`prog >&- 2>&-`), so that
// no file the run opens later takes one of them over and receives the console texts. Call
// before the first file is opened.
void open_closed_standard_streams();

}  // namespace platform
