// The current output of a conversion. Every converter and side-file writer creates its output
// through create_output_file, which records the name; after a failure the driver, and the
// abort path at any moment, delete only a file recorded here, so a failure before the output
// was opened never removes an older file of the same name. An output is a new file: a file
// or link that stood at its name is replaced, never written through.
#pragma once

#include <string>

#include "platform/file.h"

namespace shell {

// Creates `path` for writing as platform::File::create does (a file or link at the name is
// replaced by a new file) and records it as the current output.
platform::File create_output_file(const std::string& path);

// Creates `path` for writing only when there is no entry of that name, and records it as the
// current output. The error EEXIST tells that the name was taken.
platform::File create_new_output_file(const std::string& path);

// Records `path` as the current output without creating it (a file opened for appending).
void record_current_output(const std::string& path);

// True when `path` is the file recorded by this run as the current output.
bool is_current_output(const std::string& path);

// Forgets the current output (between files, and before a converter that works in place).
void clear_current_output();

// Deletes the recorded output, if any, and forgets it. Async-signal-safe.
void delete_current_output();

}  // namespace shell
