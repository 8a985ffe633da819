/*
 * Saves the keys recorded so far to a dated text file and tells the outcome twice, as a report and
 * as the returned sentence.
 */
#include "keep/session.h"

#include <cstring>

#include "files/dated_name.h"
#include "files/printable.h"
#include "files/safe_file.h"
#include "keep/messages.h"
#include "keep/recording.h"

namespace vf {

std::string session_file_name(std::time_t t) {
  return dated_name("vgafractals-session", ".txt", t);
}

std::string keep_session_now() {
  const std::string name = session_file_name(std::time(nullptr));
  SafeFile file;
  // The heading's replay line names the file as it was asked for; a taken name gets -2, -3, ...
  const std::string text = recording_text(name);
  if (!(file.open(name, SafeFile::Existing::keep) && file.write(text.data(), text.size()) &&
        file.commit())) {
    // Copied into a string at once, because a later library call may overwrite the text strerror
    // points to.
    const std::string reason = std::strerror(file.error());
    report_failure("cannot write the session " + name, reason);
    return "Cannot write the session " + printable(name) + ": " + reason;
  }
  // The path comes from the file, as the name used can differ from the one asked for.
  report_saved(file.path(), "the session's keys, a key script");
  return "Saved " + printable(file.path()) + " (the session's keys, a key script)";
}

}  // namespace vf
