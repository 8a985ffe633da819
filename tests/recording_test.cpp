// Recordings: the keys a run saw, with the moments it saw them, and its clock readings, written as
// a key script that replays the run exactly: the same screens, the same captures, the same key
// tests.
#include "keep/recording.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dos/backend.h"
#include "dos/clock.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "keep/keyscript.h"
#include "shell/program.h"
#include "tests/explorer_checks.h"
#include "tests/harness.h"

namespace vf {
namespace {

using Codes = std::vector<std::uint8_t>;

// A real keyboard as the window gives one: codes that arrive in a given poll (kbhit() call
// number, from 1) or, in order, whenever the program waits for a key. A wait with none left ends
// the run.
class TypingBackend : public Backend {
 public:
  TypingBackend(std::map<long long, Codes> during, std::vector<Codes> waiting,
                long long closed_at = 0)
      : during_(std::move(during)), waiting_(std::move(waiting)), closed_at_(closed_at) {}
  void poll(std::deque<std::uint8_t>& typed) override {
    if (++polls_ == closed_at_) throw ProgramEnd{0};  // the window closed
    const auto it = during_.find(polls_);
    if (it != during_.end()) typed.insert(typed.end(), it->second.begin(), it->second.end());
  }
  void wait(std::deque<std::uint8_t>& typed) override {
    if (next_ == waiting_.size()) throw ProgramEnd{0};
    typed.insert(typed.end(), waiting_[next_].begin(), waiting_[next_].end());
    ++next_;
  }

 private:
  std::map<long long, Codes> during_;
  std::vector<Codes> waiting_;
  long long closed_at_;
  long long polls_ = 0;
  std::size_t next_ = 0;
};

struct Ending {
  std::vector<std::uint8_t> screen;
  long long kbhits = 0;
  std::string capture;  // the PCX file the run wrote
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Ending run_to_end() {
  try {
    run_program();
  } catch (const ProgramEnd&) {
  }
  Ending e{screen_pixels(), kbhit_count(), read_file("pic.pcx")};
  std::remove("pic.pcx");
  return e;
}

// A session typed on the real keyboard, with the real clock: the show with keys during its
// drawings (two in one poll, an extended key), a capture, the Mandelbrot explorer stopped while
// drawing and zoomed. Recorded, then replayed headless from the recording alone.
TEST(Recording, ARealKeyboardSessionReplaysExactly) {
  test::TempFolder here;
  const std::map<long long, Codes> during = {
      {400, {' '}},           // the show's first picture, stopped: the next generator
      {2500, {'p'}},          // its picture fitted while drawing
      {9000, {'x', ' '}},     // two keys in one poll: a stop, then the next picture
      {60000, {0, 81}},       // the explorer's drawing stopped by PgDn
      {60001, {0, 72, 'q'}},  // more keys while those wait
  };
  const std::vector<Codes> waiting = {{'1'}, {9},   {'p', 'i', 'c'}, {13}, {' '},
                                      {27},  {'2'}, {0, 81},         {13}, {' '}};
  test::start({});
  set_fixed_clock(std::nullopt);  // the real clock: the recording must carry its readings
  set_backend(std::make_unique<TypingBackend>(during, waiting));
  start_recording("# test\n");
  const Ending live = run_to_end();
  const std::string text = recording_text();
  stop_recording();

  EXPECT_NE(text.find("<after "), std::string::npos) << text;
  EXPECT_NE(text.find("<clock "), std::string::npos) << text;
  std::vector<KeyPress> replay;
  KeyScriptError error;
  ASSERT_TRUE(parse_key_script(text, replay, error, ScriptForm::file)) << error.text;
  test::start({.keys = "", .clock = 12345});  // any fixed clock: the recording's readings take over
  keyboard_load(replay);
  const Ending again = run_to_end();

  EXPECT_FALSE(live.capture.empty());
  EXPECT_EQ(again.capture, live.capture);
  EXPECT_EQ(again.screen, live.screen);
  EXPECT_EQ(again.kbhits, live.kbhits) << text;
  set_backend(nullptr);
}

// The window closed while the program drew: the replay ends in the same kbhit() call, with the
// screen as it stood.
TEST(Recording, AWindowClosedWhileDrawingEndsTheReplayThere) {
  for (const long long closed_at : {3000LL, 3500LL}) {
    test::start({});
    set_backend(std::make_unique<TypingBackend>(std::map<long long, Codes>{{2000, {' '}}},
                                                std::vector<Codes>{{'1'}}, closed_at));
    start_recording("");
    const Ending live = run_to_end();
    const std::string text = recording_text();
    stop_recording();
    EXPECT_NE(text.find("><close>"), std::string::npos) << text;
    std::vector<KeyPress> replay;
    KeyScriptError error;
    ASSERT_TRUE(parse_key_script(text, replay, error, ScriptForm::file)) << error.text;
    test::start({});
    keyboard_load(replay);
    const Ending again = run_to_end();
    EXPECT_EQ(again.screen, live.screen) << closed_at;
    EXPECT_EQ(again.kbhits, live.kbhits) << closed_at;
    set_backend(nullptr);
  }
}

// A headless run recorded: the script's keys come back at their moments, and a replay of the
// recording records the same text again.
TEST(Recording, AScriptedRunRecordsItsOwnScript) {
  test::TempFolder here;
  test::start({.keys = "1<after 700> <after 40>x<Tab>pic<Enter><Esc>3<after 9>q<Up><Enter><Esc>",
               .clock = 777});
  start_recording("");
  const Ending first = run_to_end();
  const std::string text = recording_text();
  EXPECT_EQ(text,
            "<clock 777>1<clock 777><after 700><Space><clock 777><after 40>x<Tab>pic<Enter><Esc>3"
            "<after 9>q\n<Up><Enter><Esc>\n");
  std::vector<KeyPress> replay;
  KeyScriptError error;
  ASSERT_TRUE(parse_key_script(text, replay, error, ScriptForm::file)) << error.text;
  test::start({.keys = "", .clock = 1});
  keyboard_load(replay);
  start_recording("");
  const Ending again = run_to_end();
  EXPECT_EQ(recording_text(), text);
  stop_recording();
  EXPECT_EQ(again.screen, first.screen);
  EXPECT_EQ(again.capture, first.capture);
}

// How presses are written: the first of a batch at its moment, the rest waiting behind it; keys
// with names by name; '#' (a comment at a line's start) and '<' as items; an extended key with no
// name as two codes, the second waiting (49 is '1'). Lines end before 96 characters. A clock
// reading goes after the keys read by then.
TEST(Recording, PressesAndReadingsAreWrittenInTheirPlaces) {
  start_recording("# header\n");
  record_press({'a'}, -1);
  record_press({0, 72, '#', '<', 0, 49, ' ', 7}, 5);
  record_read();  // 'a'
  record_clock(42);
  record_read();  // the 0 of <Up>
  record_clock(43);
  record_read();  // its scan code
  record_clock(44);
  EXPECT_EQ(recording_text(),
            "# header\n"
            "a<clock 42><clock 43><after 5><Up><clock 44><after 0><35><after 0><lt><after 0><0>"
            "<after 0>1\n"
            "<after 0><Space><after 0><7>\n");
  stop_recording();
}

}  // namespace
}  // namespace vf
