// Path and name helpers shared by the drivers and the side-file writers. They work on the text
// of a name; "/" is the directory separator, and there are no drive letters.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// Parts of a path: the drive (always empty here), the directory (ending with "/" unless
// empty), the base name and the extension (from its dot).
struct PathParts {
  std::string drive;
  std::string directory;
  std::string name;
  std::string extension;
};
PathParts split_path(std::string_view path);

// 1 when the last component of `name` contains a ".", else 0.
int has_extension(std::string_view name);

// Replaces the extension of `name` from its last dot with `extension`, or appends it to a
// name whose last component has none. Trailing blanks of a padded extension (".qh ") are not
// part of a file name here and are dropped.
void set_extension(std::string& name, std::string_view extension);

// The character offset (0, 4, 8, ...) of the first entry of `input_extensions` under which
// `name` exists (matched without regard to letter case; any kind of entry), or -1.
int find_input_extension(std::string_view name, std::string_view input_extensions);

// The candidate name for the entry at `offset`: the name with that entry's extension (the bare
// name for the last entry); blanks and a lone trailing dot dropped.
std::string candidate_name(std::string_view name, std::string_view input_extensions, int offset);

// 1 when `a` and `b` name the same file: equal ignoring letter case once one leading "./" is
// dropped from each, or resolving to the same device and inode.
int is_same_file(std::string_view a, std::string_view b);

// Deletes `a` unless it is the same name as `b` (one leading "./" dropped, case significant).
// 0 when nothing was deleted or the deletion worked, -1 when it failed.
int delete_unless_same(std::string_view a, std::string_view b);

}  // namespace shell
