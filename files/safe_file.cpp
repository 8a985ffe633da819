#include "files/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "files/fd_io.h"

namespace vf {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// Links followed before giving up, as the system does (ELOOP).
constexpr int kMaxLinks = 40;
// Free names tried for a name the program chose before giving up.
constexpr int kMaxNumber = 9999;
// The part of the target's name that the temporary file's name repeats, so that the temporary
// name stays within the system's limit.
constexpr std::size_t kTempStem = 100;

// The folder part of `path`, with its final '/': "" for a bare name.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where writing to `path`, a name with no file behind it, creates the file: when `path` is a
// link (that points to no file yet), the end of its chain of links. False with errno set when
// a link cannot be read or the chain is too long.
bool end_of_links(const std::string& path, std::string& end) {
  end = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st {};
    if (lstat(end.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(end.c_str(), link.data(), link.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) == link.size()) {  // it changed while being read
      errno = ELOOP;
      return false;
    }
    link.resize(static_cast<std::size_t>(n));
    end = link.starts_with("/") ? link : folder_of(end) + link;
  }
  errno = ELOOP;
  return false;
}

// The temporary files being written now, for remove_safe_file_temporaries.
struct Temporaries {
  std::mutex lock;
  std::vector<std::string> names;
};
Temporaries& temporaries() {
  static Temporaries* t = new Temporaries;  // never destroyed: another thread may use it at exit
  return *t;
}
void add_temporary(const std::string& name) {
  std::lock_guard<std::mutex> hold(temporaries().lock);
  temporaries().names.push_back(name);
}
void drop_temporary(const std::string& name) {
  std::lock_guard<std::mutex> hold(temporaries().lock);
  auto& names = temporaries().names;
  const auto at = std::find(names.begin(), names.end(), name);
  if (at != names.end()) names.erase(at);
}

}  // namespace

void remove_safe_file_temporaries() {
  std::lock_guard<std::mutex> hold(temporaries().lock);
  for (const std::string& name : temporaries().names) unlink(name.c_str());
  temporaries().names.clear();
}

std::string numbered_name(const std::string& path, int n) {
  const std::size_t slash = path.rfind('/');
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  const std::string number = "-" + std::to_string(n);
  if (dot == std::string::npos || dot <= name_start) return path + number;
  return path.substr(0, dot) + number + path.substr(dot);
}

SafeFile::~SafeFile() {
  if (fd_ >= 0) close(fd_);
  if (!temp_.empty()) unlink(temp_.c_str());
  forget_temp();
}

void SafeFile::abandon() {
  fail(ECANCELED);
  buffer_.clear();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  forget_temp();
}

void SafeFile::fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
}

void SafeFile::forget_temp() {
  if (!temp_.empty()) drop_temporary(temp_);
  temp_.clear();
}

std::string SafeFile::reason() const {
  if (no_reader_) return "no reader on the pipe";
  if (error_ == ECANCELED) return "the run was ended while the file was written";
  return std::strerror(error_);
}

bool SafeFile::open(const std::string& path, Existing existing) {
  path_ = path;
  existing_ = existing;
  if (existing == Existing::keep) return open_beside(path, nullptr);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return open_direct(path);
    // The file is replaced, not written: it is refused as opening it to write would be.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
      fail(errno);
      return false;
    }
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (!real) {
      fail(errno);
      return false;
    }
    return open_beside(real.get(), &st);
  }
  if (errno != ENOENT) {
    fail(errno);
    return false;
  }
  std::string end;
  if (!end_of_links(path, end)) {
    fail(errno);
    return false;
  }
  return open_beside(end, nullptr);
}

bool SafeFile::open_direct(const std::string& path) {
  // Never blocking: a pipe with no reader cannot be opened (ENXIO), and the writes wait where
  // the run's end can stop them.
  fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    const int error = errno;
    struct stat st {};
    no_reader_ = error == ENXIO && stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    fail(error);
  }
  return ok();
}

bool SafeFile::open_beside(const std::string& target, const struct stat* existing) {
  target_ = target;
  const std::size_t slash = target.rfind('/');
  const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::string stem =
      folder_of(target) + "." + name.substr(0, kTempStem) + "." + std::to_string(getpid()) + "-";
  static int serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = stem + std::to_string(++serial) + ".tmp";
    // Created with the usual permissions (0666 less the umask), as a new file would be.
    fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temp_ = temp;
      add_temporary(temp_);
      break;
    }
    if (errno != EEXIST) break;
  }
  if (fd_ < 0) {
    fail(errno);
    return false;
  }
  if (existing) {
    // The replacement keeps the owner and group of the file where allowed: only a privileged
    // process may give a file away, but an owner may give it a group of its own. Then its mode,
    // last, since a change of owner clears the set-ID bits.
    if ((existing->st_uid != geteuid() || existing->st_gid != getegid()) &&
        fchown(fd_, existing->st_uid, existing->st_gid) != 0 && existing->st_gid != getegid()) {
      [[maybe_unused]] const int ignored = fchown(fd_, static_cast<uid_t>(-1), existing->st_gid);
    }
    if (fchmod(fd_, existing->st_mode & 07777) != 0) fail(errno);
  }
  buffer_.reserve(kBufferSize);
  return ok();
}

bool SafeFile::write(const void* data, std::size_t size) {
  if (fd_ < 0) fail(EBADF);
  if (!ok()) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  buffer_.insert(buffer_.end(), bytes, bytes + size);
  return buffer_.size() < kBufferSize || flush();
}

bool SafeFile::flush() {
  if (ok() && give_up_ && give_up_()) abandon();
  if (ok() && !buffer_.empty()) {
    if (const int error = write_fully(fd_, buffer_.data(), buffer_.size())) fail(error);
  }
  buffer_.clear();
  return ok();
}

bool SafeFile::seek(std::int64_t offset) {
  if (fd_ < 0) fail(EBADF);
  if (!seekable() || offset < 0) fail(ESPIPE);
  if (!flush()) return false;
  if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) fail(errno);
  return ok();
}

bool SafeFile::commit() {
  if (fd_ < 0) fail(EBADF);
  if (ok()) flush();
  // A disk that fills up may only say so when the data reach it.
  if (ok() && !temp_.empty() && fsync(fd_) != 0) fail(errno);
  if (ok() && give_up_ && give_up_()) fail(ECANCELED);
  if (fd_ >= 0 && close(fd_) != 0) fail(errno);
  fd_ = -1;
  if (ok() && !temp_.empty()) {
    if (existing_ == Existing::keep) {
      place_keeping();
    } else if (rename(temp_.c_str(), target_.c_str()) == 0) {
      forget_temp();
    } else {
      fail(errno);
    }
  }
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    forget_temp();
  }
  return ok();
}

// Gives the complete temporary file the first free name of path_, path_-2, ...: a rename that
// refuses to replace; or a hard link where the file system cannot do that; or, where it has no
// hard links either (the browser's file system), the name reserved by creating it exclusively
// and then replaced by the complete file. A file made meanwhile by someone else is never
// replaced.
bool SafeFile::place_keeping() {
  enum class Way { rename_noreplace, link, reserve };
#ifdef RENAME_NOREPLACE
  Way way = Way::rename_noreplace;
#else
  Way way = Way::link;
#endif
  for (int n = 1; n <= kMaxNumber; ++n) {
    const std::string name = n == 1 ? path_ : numbered_name(path_, n);
#ifdef RENAME_NOREPLACE
    if (way == Way::rename_noreplace) {
      if (renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
        path_ = name;
        forget_temp();
        return true;
      }
      if (errno == EEXIST) continue;
      if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) break;
      way = Way::link;
    }
#endif
    if (way == Way::link) {
      if (link(temp_.c_str(), name.c_str()) == 0) {
        path_ = name;
        return true;  // commit removes the temporary name
      }
      if (errno == EEXIST) continue;
      if (errno != EMLINK && errno != EPERM && errno != ENOSYS && errno != ENOTSUP) break;
      way = Way::reserve;
    }
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    close(fd);
    if (rename(temp_.c_str(), name.c_str()) == 0) {
      path_ = name;
      forget_temp();
      return true;
    }
    const int error = errno;
    unlink(name.c_str());  // the empty reservation, ours
    errno = error;
    break;
  }
  fail(errno);
  return false;
}

}  // namespace vf
