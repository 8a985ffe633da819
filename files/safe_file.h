// Output files that a failed write cannot harm. A regular file (or a name that does not exist
// yet) is written to a temporary file beside it, which replaces the target only once every byte
// has been written, flushed and closed; a failure removes the temporary file and leaves the
// target as it was. A symbolic link is followed, so that the link stays and the file it points
// to is replaced. A target the user may not write is refused, as opening it would be; a
// replaced file keeps its mode, and its owner and group where the user may set them. A device, a
// pipe or anything else that is not a regular file is written directly and never removed,
// without blocking: a pipe with no reader is refused at once, and a write that waits gives up
// when the run is asked to end (files/fd_io.h).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vf {

class SafeFile {
 public:
  // What becomes of a file that already has the name.
  enum class Existing {
    replace,  // a name the user gave: the file is replaced, as a save does
    keep,     // a name the program chose: the first of NAME, NAME-2, NAME-3, ... that is free
  };

  SafeFile() = default;
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;
  // A file not committed is abandoned: the temporary file is removed, the target untouched.
  ~SafeFile();

  // Starts the file `path`; false when it cannot be started (error() tells why).
  bool open(const std::string& path, Existing existing = Existing::replace);
  // Appends bytes; after the first failure nothing more is written.
  bool write(const void* data, std::size_t size);
  // Writes out what is buffered, closes, and puts the file in place: false when any step,
  // or an earlier write, failed.
  bool commit();
  // Whether bytes already written may be written again (seek): so for a file written beside its
  // target, not for a device or a pipe.
  bool seekable() const { return !temp_.empty(); }
  // Goes on writing from byte `offset` of the file, after writing out what is buffered: false
  // on a failure, or when the file is not seekable.
  bool seek(std::int64_t offset);
  // Asked before each write of buffered bytes and once more just before the complete file is
  // put in place: true abandons the file (as a failure with ECANCELED), e.g. a poster whose run
  // a signal ended.
  void abandon_when(std::function<bool()> give_up) { give_up_ = std::move(give_up); }
  // Gives the file up now (a failure with ECANCELED): the temporary file is removed at once.
  void abandon();

  bool ok() const { return error_ == 0; }
  // The errno value of the first failure; 0 when there was none.
  int error() const { return error_; }
  // The first failure in words ("Permission denied", "no reader on the pipe").
  std::string reason() const;
  // The name the file has: for Existing::keep, after commit, the free name that was taken.
  const std::string& path() const { return path_; }

 private:
  bool open_direct(const std::string& path);
  bool open_beside(const std::string& target, const struct stat* existing);
  bool flush();
  bool place_keeping();
  void fail(int error);
  void forget_temp();

  std::string path_;    // the name as given (or as chosen)
  std::string target_;  // where the file goes once complete: path_ with links followed
  std::string temp_;    // the temporary file beside the target; empty when written directly
  Existing existing_ = Existing::replace;
  int fd_ = -1;
  int error_ = 0;
  bool no_reader_ = false;  // error_ is a pipe's having no reader
  std::function<bool()> give_up_;
  std::vector<std::uint8_t> buffer_;
};

// Removes the temporary files of every SafeFile not yet committed or abandoned: for a run that
// ends at once (a second signal), from any thread.
void remove_safe_file_temporaries();

// NAME with "-n" before its extension (the last '.' of its last component, unless that
// component starts with it): numbered_name("a/shot.png", 2) is "a/shot-2.png".
std::string numbered_name(const std::string& path, int n);

}  // namespace vf
