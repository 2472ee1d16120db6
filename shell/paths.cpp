/*
 * Splits, compares and builds file names as text, and turns to the platform layer for directory
 * lookups, inode comparison and deletion. The extension functions look at the last component
 * alone, so a dot in a directory name does not count. A list of input extensions is one string of
 * four-character entries, and an entry is identified by its character offset: find_input_extension
 * returns the offset that candidate_name accepts.
 */
#include "shell/paths.h"

#include <cctype>

#include "platform/dir_search.h"
#include "platform/file.h"

namespace shell {
namespace {

std::size_t last_component_start(std::string_view name) {
  std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// An extension as it names a file here: trailing blanks dropped, and "." alone (the padded
// entry for "no extension") means no extension at all.
std::string_view clean_extension(std::string_view extension) {
  // candidate_name passes the whole rest of the list, so the view is cut to one entry before
  // blanks are dropped: ".qh .tif" gives ".qh".
  if (extension.size() > 4) extension = extension.substr(0, 4);
  std::size_t nul = extension.find('\0');
  if (nul != std::string_view::npos) extension = extension.substr(0, nul);
  while (!extension.empty() && extension.back() == ' ') extension.remove_suffix(1);
  if (extension == ".") return {};
  return extension;
}

std::string_view without_dot_prefix(std::string_view name) {
  if (name.size() >= 2 && name[0] == '.' && name[1] == '/') name.remove_prefix(2);
  return name;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

PathParts split_path(std::string_view path) {
  PathParts parts;
  std::size_t start = last_component_start(path);
  parts.directory = std::string(path.substr(0, start));
  std::string_view last = path.substr(start);
  // The last dot divides the name: "a.tar.gz" gives "a.tar" and ".gz", and ".profile" gives an
  // empty name with the extension ".profile".
  std::size_t dot = last.rfind('.');
  if (dot == std::string_view::npos) {
    parts.name = std::string(last);
  } else {
    parts.name = std::string(last.substr(0, dot));
    parts.extension = std::string(last.substr(dot));
  }
  return parts;
}

int has_extension(std::string_view name) {
  return name.substr(last_component_start(name)).find('.') != std::string_view::npos ? 1 : 0;
}

void set_extension(std::string& name, std::string_view extension) {
  std::string_view ext = clean_extension(extension);
  std::size_t start = last_component_start(name);
  std::size_t dot = name.rfind('.');
  // A dot before start belongs to the directory: for "v1.2/scan" nothing is erased and the
  // extension is simply appended.
  if (dot != std::string::npos && dot >= start) name.erase(dot);
  name.append(ext);
}

std::string candidate_name(std::string_view name, std::string_view input_extensions, int offset) {
  std::string candidate(name);
  // An offset equal to the list's length gives the bare name; a larger one, or the -1 of
  // find_input_extension, makes substr throw std::out_of_range.
  candidate.append(clean_extension(input_extensions.substr(static_cast<std::size_t>(offset))));
  return candidate;
}

int find_input_extension(std::string_view name, std::string_view input_extensions) {
  for (std::size_t offset = 0; offset < input_extensions.size() && input_extensions[offset] == '.';
       offset += 4) {
    std::string candidate = candidate_name(name, input_extensions, static_cast<int>(offset));
    if (!platform::find_entry_ignoring_case(candidate).empty()) return static_cast<int>(offset);
  }
  return -1;
}

int is_same_file(std::string_view a, std::string_view b) {
  if (upper(without_dot_prefix(a)) == upper(without_dot_prefix(b))) return 1;
  return platform::same_inode(std::string(a), std::string(b)) ? 1 : 0;
}

int delete_unless_same(std::string_view a, std::string_view b) {
  if (without_dot_prefix(a) == without_dot_prefix(b)) return 0;
  // Never delete the only copy: two names for one file count as the same.
  if (platform::same_inode(std::string(a), std::string(b))) return 0;
  return platform::remove_file(std::string(a)) ? 0 : -1;
}

}  // namespace shell
