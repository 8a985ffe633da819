// The news about files: one line on standard error and the same words for the back-end, with
// file names escaped.
#include "keep/messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dos/backend.h"
#include "files/printable.h"

namespace vf {
namespace {

// A headless back-end that keeps what it is asked to show.
class Recorder : public HeadlessBackend {
 public:
  explicit Recorder(std::vector<std::string>& shown) : shown_(shown) {}
  void show_message(const std::string& text) override { shown_.push_back(text); }

 private:
  std::vector<std::string>& shown_;
};

struct Told {
  std::string err;
  std::vector<std::string> shown;
};

template <typename Report>
Told tell(Report report) {
  Told t;
  set_backend(std::make_unique<Recorder>(t.shown));
  testing::internal::CaptureStderr();
  report();
  t.err = testing::internal::GetCapturedStderr();
  set_backend(nullptr);
  return t;
}

TEST(Messages, SavedAndFailedFilesAreToldInBothPlaces) {
  const struct {
    const char* name;
    std::function<void()> report;
    std::string err;
    std::vector<std::string> shown;
  } cases[] = {
      {"saved",
       [] { report_saved("vgafractals-20261223-203000.png", 640, 480); },
       "vgafractals: saved vgafractals-20261223-203000.png (640 x 480)\n",
       {"Saved vgafractals-20261223-203000.png (640 x 480)"}},
      {"saved quietly",
       [] { report_saved("pic.pcx", 640, 460, SavedLine::back_end_only); },
       "",
       {"Saved pic.pcx (640 x 460)"}},
      {"failed",
       [] { report_failure("cannot write x/pic.pcx", "No such file or directory"); },
       "vgafractals: cannot write x/pic.pcx: No such file or directory\n",
       {"Cannot write x/pic.pcx: No such file or directory"}},
      // Control and non-ASCII bytes of a name never reach the terminal or the window raw.
      {"escaped",
       [] { report_saved("a\x1B[2J\n\xC3\xA9.png", 320, 200); },
       "vgafractals: saved a\\x1B[2J\\x0A\\xC3\\xA9.png (320 x 200)\n",
       {"Saved a\\x1B[2J\\x0A\\xC3\\xA9.png (320 x 200)"}},
      {"escaped failure",
       [] { report_failure("cannot write \t.pcx", "Disk quota exceeded"); },
       "vgafractals: cannot write \\x09.pcx: Disk quota exceeded\n",
       {"Cannot write \\x09.pcx: Disk quota exceeded"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Told t = tell(c.report);
    EXPECT_EQ(t.err, c.err);
    EXPECT_EQ(t.shown, c.shown);
  }
}

TEST(Printable, EscapesAndCuts) {
  const struct {
    std::string text;
    std::size_t limit;
    std::string shown;
  } cases[] = {
      {"plain ~ text", 60, "plain ~ text"},
      {std::string("\x00\x1F\x7F\x80\xFF", 5), 60, "\\x00\\x1F\\x7F\\x80\\xFF"},
      {"abcdef", 6, "abcdef"},  // exactly at the limit: whole
      {"abcdefg", 6, "abcdef..."},
      {"abcd\x01", 6, "abcd..."},  // an escape is never split
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.text, c.limit), c.shown) << c.shown;
}

}  // namespace
}  // namespace vf
