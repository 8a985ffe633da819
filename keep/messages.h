// What the program tells the user about the files it writes: a line on standard error and the
// same news for the back-end to show (the window's message; headless ignores it). File names
// are shown with control and non-ASCII bytes escaped.
#pragma once

#include <string>

namespace vf {

// Whether a successful save is also told on standard error (every save the user makes as the
// program runs is), or to the back-end only.
enum class SavedLine { on_stderr, back_end_only };

// A file written: "Saved pic.pcx (640 x 460)" to the back-end; on standard error
// "vgafractals: saved pic.pcx (640 x 460)" unless `line` says otherwise.
void report_saved(const std::string& path, int width, int height,
                  SavedLine line = SavedLine::on_stderr);

// A file written that is not a picture: "Saved NAME (what it holds)" to the back-end, and on
// standard error "vgafractals: saved NAME (what it holds)".
void report_saved(const std::string& path, const std::string& what);

// A file not written: `what_and_path` says what failed, with the file's name ("cannot write
// x/pic.pcx"), `reason` why ("No such file or directory"). Standard error gets
// "vgafractals: cannot write x/pic.pcx: No such file or directory", the back-end the same with
// a capital and without the program's name.
void report_failure(const std::string& what_and_path, const std::string& reason);

}  // namespace vf
