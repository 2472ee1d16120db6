// The directory search of the drivers: DOS wildcard rules on the last component of a pattern
// (name and extension matched apart, "*" and "?"), letter case ignored, the directory part
// literal. Names come back as stored on disk, regular files only, sorted; a name without
// wildcards that exists exactly as typed is that file alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True when `name` matches the DOS pattern `pattern` (both a last component only).
bool dos_wildcard_match(std::string_view pattern, std::string_view name);

// The regular files in the pattern's directory whose names match its last component.
// Names beginning with "." are found only by a pattern that begins with ".". A last component
// without wildcards that names a regular file exactly as typed matches that file alone. The
// result is a snapshot: files created later never join it.
std::vector<std::string> find_matching_files(const std::string& pattern);

// The name of an existing entry of any kind (file, directory, ...) in the path's directory
// whose last component equals the path's ignoring letter case; the exact name is preferred.
// Empty when there is none.
std::string find_entry_ignoring_case(const std::string& path);

}  // namespace platform
