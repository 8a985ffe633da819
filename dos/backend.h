// What feeds the keyboard and shows the screen: the headless back-end or the window. Chosen
// once by main; the screens never see it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace vf {

struct Place;

// Thrown from a keyboard or drawing call when the program must end at once: the window was
// closed, or a headless run's script ran out at a blocking read. main catches it.
struct ProgramEnd {
  int status = 0;
};

// Thrown by a back-end's wait() when the user asks to go back or forward through the history
// (Alt+Left or Alt+Right in the window, the page's Back and Forward): `delta` stops from where the
// program is, or, with `to` set (0 or more), that stop itself. The keyboard hands it to the run's
// journal, at a wait with every key before it read.
struct HistoryMove {
  int delta = 0;
  long long to = -1;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Called from every kbhit(): must stay cheap. May pump events and present the screen when
  // some time has passed; appends the codes of keys typed on the real keyboard.
  virtual void poll(std::deque<std::uint8_t>& typed) = 0;
  // Called by a blocking read that finds no key: presents at once, then waits until at least
  // one code has been appended, or throws ProgramEnd.
  virtual void wait(std::deque<std::uint8_t>& typed) = 0;
  // The audible part of the bell (the character 7 on standard output is written by bell()).
  virtual void beep() {}
  // Where the program now is (dos/place.h); the window shows it in its title and help.
  virtual void set_place(const Place& /*place*/) {}
  // News for the user about a file written or not written (keep/messages.h); shown over
  // the picture, never in the screen. Headless ignores it. The window takes it on the program's
  // thread or on its own (an F12 screenshot).
  virtual void show_message(const std::string& /*text*/) {}
  // The program waits at stop `index` of the `count` stops of its history (keep/history.h),
  // reached by running on or (`moved`) by going back or forward.
  virtual void at_stop(std::size_t /*index*/, std::size_t /*count*/, bool /*moved*/) {}

  // Runs the program (the screens) to its end, and throws what it threw. The program's keyboard
  // and drawing calls, and with them poll, wait and beep, happen inside. By default it runs on the
  // calling thread; the window runs it on a thread of its own while the calling thread, the main
  // one, takes in the window's events and presents the screen.
  virtual void run(const std::function<void()>& program) { program(); }
  // How many of the next poll() calls are known, right after a poll(), to do nothing at all
  // (no events, no presenting, no keys): kbhit() answers those itself and leaves poll() out.
  // kNoLimit when no poll ever does anything.
  virtual long long quiet_polls() const { return 0; }
  // Accounts for n such calls that kbhit() left out (n never exceeds the last quiet_polls()).
  virtual void skip_polls(long long n) { (void)n; }
  static constexpr long long kNoLimit = 1LL << 62;
};

// Installs the back-end (headless with no keys of its own when none is installed).
void set_backend(std::unique_ptr<Backend> backend);
Backend& backend();
// Installs the headless back-end without closing the one in use: for a copy of the process
// (a poster being drawn) that must leave the window to the original.
void abandon_backend();

// While the program is run again to a point it has been at (going back through the history),
// nothing of it leaves the process: the back-end in use is a silent headless one (no presenting,
// no tone, no place or message told, and so no pace, video frames or typing of the back-end's
// own), the bell writes nothing and no file is written.
// Switching settles the keyboard's counts first, as set_backend does.
void set_replaying(bool on);
bool replaying();

// The bell: the character 7 on standard output (flushed when it is a terminal), and the
// back-end's tone.
void bell();

// The headless back-end: no real keyboard; a blocking read with no key left ends the program
// with status 0.
class HeadlessBackend : public Backend {
 public:
  void poll(std::deque<std::uint8_t>&) override {}
  void wait(std::deque<std::uint8_t>&) override { throw ProgramEnd{0}; }
  long long quiet_polls() const override { return kNoLimit; }
};

}  // namespace vf
