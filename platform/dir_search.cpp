#include "platform/dir_search.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <sys/stat.h>

#include "platform/file.h"

namespace platform {
namespace {

char fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Matches one part (name or extension). "?" takes one character, or none once the name has
// ended (DOS lets "scan?" match "scan"); "*" takes any run.
bool match_part(std::string_view p, std::string_view s) {
  // On a mismatch the scan returns to the latest "*" and lets it take one more character. For
  // "a*b" against "acbb", the star first takes nothing, then "c", then "cb", after which the final
  // "b" ends both strings.
  std::size_t pi = 0, si = 0, star = std::string_view::npos, star_s = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || fold(p[pi]) == fold(s[si]))) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      star_s = si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++star_s;
    } else {
      return false;
    }
  }
  while (pi < p.size() && (p[pi] == '*' || p[pi] == '?')) ++pi;
  return pi == p.size();
}

// Splits at the last dot: "a.b.c" gives "a.b" and "c". "scan." and "scan" both give an empty
// extension, so they match each other.
void split_name(std::string_view component, std::string_view& name, std::string_view& ext) {
  std::size_t dot = component.rfind('.');
  // A leading dot belongs to the name (".profile" has no extension).
  if (dot == std::string_view::npos || dot == 0) {
    name = component;
    ext = {};
  } else {
    name = component.substr(0, dot);
    ext = component.substr(dot + 1);
  }
}

// The directory keeps its slash so that `dir + name` is a usable path. A path ending in a slash
// leaves `last` empty, and both searches then find nothing.
void split_directory(const std::string& path, std::string& dir, std::string& last) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir = "";
    last = path;
  } else {
    dir = path.substr(0, slash + 1);
    last = path.substr(slash + 1);
  }
}

// A directory that cannot be opened is treated as an empty one.
template <typename Visit>
void for_each_entry(const std::string& dir, Visit visit) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  while (struct dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    visit(std::string(n));
  }
  ::closedir(d);
}

}  // namespace

bool dos_wildcard_match(std::string_view pattern, std::string_view name) {
  // Without the shortcut below, "*" would match only names with no extension, just as "scan*" does
  // not match "scan.tif".
  std::string_view pn, pe, nn, ne;
  // "*" alone and "*.*" both mean every name (the common intent on this platform).
  if (pattern == "*" || pattern == "*.*") return true;
  split_name(pattern, pn, pe);
  split_name(name, nn, ne);
  return match_part(pn, nn) && match_part(pe, ne);
}

std::vector<std::string> find_matching_files(const std::string& pattern) {
  std::string dir, last;
  split_directory(pattern, dir, last);
  std::vector<std::string> found;
  if (last.empty()) return found;
  // A name without wildcards that is a file exactly as typed means that file alone: letter
  // case is ignored only to find a name that does not exist as typed.
  if (last.find_first_of("*?") == std::string::npos && is_regular_file(pattern)) {
    found.push_back(last);
    return found;
  }
  bool want_hidden = last[0] == '.';
  for_each_entry(dir, [&](const std::string& name) {
    if (name[0] == '.' && !want_hidden) return;
    if (!dos_wildcard_match(last, name)) return;
    if (is_regular_file(dir + name)) found.push_back(name);
  });
  std::sort(found.begin(), found.end());
  return found;
}

std::string find_entry_ignoring_case(const std::string& path) {
  std::string dir, last;
  split_directory(path, dir, last);
  if (last.empty()) return {};
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return last;
  std::vector<std::string> found;
  for_each_entry(dir, [&](const std::string& name) {
    if (name.size() != last.size()) return;
    for (std::size_t i = 0; i < name.size(); ++i)
      if (fold(name[i]) != fold(last[i])) return;
    found.push_back(name);
  });
  if (found.empty()) return {};
  // Sorting makes the choice repeatable when several names differ only in case: for "scan.tif",
  // "SCAN.TIF" is taken before "Scan.tif".
  std::sort(found.begin(), found.end());
  return found.front();
}

}  // namespace platform
