#include "platform/file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Shared by every File in the process. While it is null, device errors fail at once without a
// question.
DeviceErrorHandler device_error_handler = nullptr;

bool is_device_error(int err) {
  return err == EIO || err == ENXIO || err == EROFS
#ifdef ENOMEDIUM
         || err == ENOMEDIUM
#endif
      ;
}

// True when the failed call should be made again: interrupted calls always, device errors
// when the user answers Retry. errno still holds `err` afterwards, whatever the dialogue
// met on the way (without a terminal, its own failed open of /dev/tty).
bool should_retry(int err, FileOp op) {
  if (err == EINTR) return true;
  bool retry = is_device_error(err) && device_error_handler != nullptr && device_error_handler(err, op);
  errno = err;
  return retry;
}

int open_with_retry(const std::string& path, int flags, unsigned mode) {
  for (;;) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0 || !should_retry(errno, FileOp::open)) return fd;
  }
}

// Removes the entry at `path`; a name that is already gone counts as removed.
bool unlink_with_retry(const std::string& path) {
  for (;;) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    if (!should_retry(errno, FileOp::open)) return false;
  }
}

// A device opened for writing as it is (never created, never truncated); anything else that
// has come to the name meanwhile is left alone.
int open_device(const std::string& path) {
  int fd = open_with_retry(path, O_WRONLY, 0);
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode))) {
    ::close(fd);
    errno = EEXIST;
    return -1;
  }
  return fd;
}

// The file of an open call's result, holding its errno when it failed.
File opened(int fd) { return File::adopt(fd, fd < 0 ? errno : 0); }

}  // namespace

void set_device_error_handler(DeviceErrorHandler handler) { device_error_handler = handler; }

File File::adopt(int fd, int error) {
  File f(fd);
  f.error_ = error;
  return f;
}

// The result of this close is lost, so code that must know whether its output closed without an
// error has to call close() itself.
File::~File() { close(); }

// The source gives up its descriptor; otherwise both destructors would close the same number.
File::File(File&& other) noexcept : fd_(other.fd_), error_(other.error_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  // Without this test, a self-assignment would close the descriptor it is meant to keep.
  if (this != &other) {
    close();
    fd_ = other.fd_;
    error_ = other.error_;
    other.fd_ = -1;
  }
  return *this;
}

File File::open_read(const std::string& path) {
  return opened(open_with_retry(path, O_RDONLY, 0));
}

File File::open_read_write(const std::string& path) {
  return opened(open_with_retry(path, O_RDWR, 0));
}

File File::create(const std::string& path) {
  struct stat target;
  if (::stat(path.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) return adopt(-1, EISDIR);
    if (S_ISFIFO(target.st_mode)) return adopt(-1, ENXIO);
    if (!S_ISREG(target.st_mode)) return opened(open_device(path));
  }
  struct stat entry;
  if (::lstat(path.c_str(), &entry) == 0) {
    if (!S_ISREG(entry.st_mode) && !S_ISLNK(entry.st_mode)) return adopt(-1, EEXIST);
    // Other failures of the test (a read-only file system) show in the removal.
    if (S_ISREG(entry.st_mode) && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
      return adopt(-1, EACCES);
    if (!unlink_with_retry(path)) return opened(-1);
  }
  return create_new(path);
}

File File::create_new(const std::string& path) {
  return opened(open_with_retry(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
}

// Each pass resumes at `p + done`, so a retry keeps the bytes already read. After an error the
// result is -1 even if some bytes arrived, and the file position has moved past them.
long long File::read(void* buffer, std::size_t n) {
  if (fd_ < 0) {
    error_ = EBADF;
    return -1;
  }
  auto* p = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = ::read(fd_, p + done, n - done);
    if (got < 0) {
      if (should_retry(errno, FileOp::read)) continue;
      error_ = errno;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long long>(done);
}

bool File::write_all(const void* buffer, std::size_t n) {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  const auto* p = static_cast<const unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    ssize_t put = ::write(fd_, p + done, n - done);
    if (put < 0) {
      if (should_retry(errno, FileOp::write)) continue;
      error_ = errno;
      return false;
    }
    // A write that makes no progress is reported as a full disk, since going round again could
    // loop for ever.
    if (put == 0) {
      error_ = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool File::seek(std::int64_t offset) {
  // A negative offset is refused here with EINVAL, before lseek or the error handler is involved.
  if (fd_ < 0 || offset < 0) {
    error_ = fd_ < 0 ? EBADF : EINVAL;
    return false;
  }
  for (;;) {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) >= 0) return true;
    if (!should_retry(errno, FileOp::seek)) break;
  }
  error_ = errno;
  return false;
}

bool File::seek_end(std::int64_t offset) {
  if (fd_ < 0) {
    error_ = EBADF;
    return false;
  }
  // Unlike seek(), this makes a single attempt and does not consult the handler.
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_END) >= 0) return true;
  error_ = errno;
  return false;
}

std::int64_t File::tell() {
  if (fd_ < 0) return -1;
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) error_ = errno;
  return at;
}

std::int64_t File::size() {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
    error_ = fd_ < 0 ? EBADF : errno;
    return -1;
  }
  return st.st_size;
}

// The file position stays where it was, so a caller that goes on writing after a cut must seek
// first.
bool File::truncate(std::int64_t length) {
  if (fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(length)) == 0) return true;
  error_ = fd_ < 0 ? EBADF : errno;
  return false;
}

bool File::sync() {
  if (fd_ >= 0 && ::fsync(fd_) == 0) return true;
  error_ = fd_ < 0 ? EBADF : errno;
  return false;
}

bool File::close() {
  if (fd_ < 0) return true;
  int fd = fd_;
  // The member is cleared before the system call so that a second close() does nothing and cannot
  // hit a descriptor number that has since been given to another file.
  fd_ = -1;
  if (::close(fd) == 0) return true;
  error_ = errno;
  // A close interrupted by a signal has still released the descriptor on Linux.
  return errno == EINTR;
}

bool name_exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool may_read(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

std::optional<std::int64_t> file_size(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_size;
}

bool remove_file(const std::string& path) { return remove_file(path.c_str()); }

bool remove_file(const char* path) { return path[0] != '\0' && ::unlink(path) == 0; }

std::optional<FileIdentity> file_identity(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool same_inode(const std::string& a, const std::string& b) {
  const std::optional<FileIdentity> ia = file_identity(a);
  if (!ia) return false;
  const std::optional<FileIdentity> ib = file_identity(b);
  return ib && *ia == *ib;
}

std::string system_error_text(int error_number) { return std::strerror(error_number); }

// Files rewritten in place.

bool truncate_file(const std::string& path, std::int64_t length) {
  return ::truncate(path.c_str(), static_cast<off_t>(length)) == 0;
}

}  // namespace platform
