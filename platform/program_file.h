// The running program's own file and its replacement by a complete new copy written beside
// it and renamed over it: the host calls of the menu's write-back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/file.h"

namespace platform {

// The path of the running program's own file; nothing when the host cannot tell it.
std::optional<std::string> own_executable_path();

// 0 when the user (for a set-user-ID program, the real user) may write `path`, else the error.
int write_permission_error(const std::string& path);

// The owner, group and permission bits (set-user-ID, set-group-ID and sticky included).
struct FileOwnership {
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;
  std::uint32_t mode = 0;
};
// 0 and `ownership` filled, or the error.
int file_ownership(const File& file, FileOwnership& ownership);

// A new file in the directory of `target`, written whole and then renamed over it. Removed
// on destruction unless it has replaced the target; a process that exits on the way must
// call discard() first.
class ReplacementFile {
 public:
  // Creates the new, empty file (mode 0600). Its name is the target's, cut short so that it
  // stays within the limit on a name, with ".new-" and six characters behind it. is_open()
  // is false and error() holds the reason when it cannot be created.
  static ReplacementFile create_beside(const std::string& target);
  ~ReplacementFile();
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool is_open() const { return file_.is_open(); }
  int error() const { return error_; }
  File& file() { return file_; }

  // 0, or the error of giving the file that owner and group.
  int set_owner(const FileOwnership& ownership);
  // 0, or the error of giving the file those permission bits.
  int set_mode(const FileOwnership& ownership);
  // Syncs and closes the file and renames it over the target; false on any failure.
  bool replace_target();
  // Closes and removes the file.
  void discard();

 private:
  ReplacementFile(std::string target, std::string path, File file, int error)
      : target_(std::move(target)), path_(std::move(path)), file_(std::move(file)), error_(error) {}
  std::string target_;
  std::string path_;  // empty once it has replaced the target or been removed
  File file_;
  int error_ = 0;
};

}  // namespace platform
