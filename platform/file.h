// Files for the converters and the shell: an owning handle over a POSIX descriptor whose
// reads and writes never come back short without a reason, and the few path queries the
// programs need. A device error (EIO, ENXIO, ENOMEDIUM, EROFS) is first offered to the
// installed device-error handler, which may ask the user to retry.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

enum class FileOp { open, read, write, seek, close };

// Returns true to retry the failed operation, false to let it fail.
using DeviceErrorHandler = bool (*)(int error_number, FileOp op);
void set_device_error_handler(DeviceErrorHandler handler);

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  static File open_read(const std::string& path);
  static File open_read_write(const std::string& path);  // never truncates
  // A new file at `path`, never written through an entry already there: a file, one name of
  // a file that has more, or a symbolic link (dangling or not) at the name is removed first,
  // so other names of that file keep their content; a name that reappears meanwhile fails
  // with EEXIST. Refused: a directory (EISDIR) or a named pipe (ENXIO: it would hold the
  // writer until a reader comes), at the name or behind a link there, and a file the user may
  // not write (EACCES, kept as it was). A device, at the name or behind a link, is opened as
  // that device.
  static File create(const std::string& path);
  // A new file at `path`; any entry at the name, a link too (dangling or not), fails with
  // EEXIST.
  static File create_new(const std::string& path);
  // Takes ownership of an open descriptor (or of -1 with the errno of its failure).
  static File adopt(int fd, int error);

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int error() const { return error_; }  // errno of the last failure

  // Reads until `n` bytes or the end of the file; returns the count, or -1 on an error.
  long long read(void* buffer, std::size_t n);
  // Writes all `n` bytes; false on any error or short write.
  bool write_all(const void* buffer, std::size_t n);
  bool seek(std::int64_t offset);  // from the start of the file
  bool seek_end(std::int64_t offset);
  std::int64_t tell();             // -1 on failure
  std::int64_t size();             // -1 on failure
  bool truncate(std::int64_t length);
  bool sync();
  // Closes the descriptor; false when the close reports an error. Safe to call twice.
  bool close();

 private:
  explicit File(int fd) : fd_(fd) {}
  int fd_ = -1;
  int error_ = 0;
};

bool name_exists(const std::string& path);       // any entry at the name, a dangling link too
bool is_directory(const std::string& path);
bool is_regular_file(const std::string& path);
bool may_read(const std::string& path);          // this process may read it
std::optional<std::int64_t> file_size(const std::string& path);
bool remove_file(const std::string& path);       // true when deleted
bool remove_file(const char* path);              // the same; async-signal-safe
bool same_inode(const std::string& a, const std::string& b);  // both exist, with one file_identity

// The device and inode of an existing entry: two names with the same identity are one file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  auto operator<=>(const FileIdentity&) const = default;
};
std::optional<FileIdentity> file_identity(const std::string& path);
std::string system_error_text(int error_number);

// Files rewritten in place.
// Cuts the file at `path` to `length` bytes (for a file whose descriptor is already gone);
// false on failure.
bool truncate_file(const std::string& path, std::int64_t length);

}  // namespace platform
