#include "platform/program_file.h"

#include <cerrno>
#include <climits>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The mkstemp pattern of the new copy of `target`, in its directory.
std::string replacement_pattern(const std::string& target) {
  constexpr std::string_view suffix = ".new-XXXXXX";
  const std::size_t name_at = target.rfind('/') + 1;  // npos + 1 is 0
  const std::size_t name_room = NAME_MAX - suffix.size();
  return target.substr(0, name_at) + target.substr(name_at, name_room) + std::string(suffix);
}

}  // namespace

std::optional<std::string> own_executable_path() {
  std::vector<char> buf(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<std::size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

int write_permission_error(const std::string& path) { return ::access(path.c_str(), W_OK) == 0 ? 0 : errno; }

int file_ownership(const File& file, FileOwnership& ownership) {
  struct stat st;
  if (::fstat(file.fd(), &st) != 0) return errno;
  ownership.uid = st.st_uid;
  ownership.gid = st.st_gid;
  ownership.mode = st.st_mode & 07777;
  return 0;
}

ReplacementFile ReplacementFile::create_beside(const std::string& target) {
  std::string pattern = replacement_pattern(target);
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return ReplacementFile(target, "", File(), errno);
  return ReplacementFile(target, name.data(), File::adopt(fd, 0), 0);
}

ReplacementFile::~ReplacementFile() { discard(); }

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : target_(std::move(other.target_)),
      path_(std::exchange(other.path_, std::string())),
      file_(std::move(other.file_)),
      error_(other.error_) {}

int ReplacementFile::set_owner(const FileOwnership& ownership) {
  return ::fchown(file_.fd(), ownership.uid, ownership.gid) == 0 ? 0 : errno;
}

int ReplacementFile::set_mode(const FileOwnership& ownership) {
  return ::fchmod(file_.fd(), ownership.mode) == 0 ? 0 : errno;
}

bool ReplacementFile::replace_target() {
  if (!file_.sync() || !file_.close()) return false;
  if (::rename(path_.c_str(), target_.c_str()) != 0) return false;
  path_.clear();
  return true;
}

void ReplacementFile::discard() {
  file_.close();
  remove_file(path_);
  path_.clear();
}

}  // namespace platform
