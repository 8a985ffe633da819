// The history: going back and forward through the stops of a run (show pictures at their key
// wait, explorer views, accepted boxes) gives the screen and the state that the run had there, so
// that every later key does what it did then; typing after going back starts a new branch; the
// recording is the path taken.
#include "keep/history.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "capture/save1pcx.h"
#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/place.h"
#include "dos/random.h"
#include "keep/keyscript.h"
#include "keep/poster.h"
#include "keep/recording.h"
#include "keep/run_history.h"
#include "keep/session.h"
#include "shell/program.h"
#include "tests/explorer_checks.h"
#include "tests/harness.h"

namespace vf {
namespace {

// --- The bookkeeping --------------------------------------------------------------------------

RunPoint point(std::size_t items) {
  return {items, items};
}

TEST(HistoryStops, BackAndForwardMoveOneStopAndStopAtTheEnds) {
  History h;
  h.add_snapshot(point(0));
  EXPECT_FALSE(h.move(-1)) << "no stop yet";
  h.reach(point(1), false);
  h.add_snapshot(point(2));
  h.reach(point(3), false);
  h.reach(point(4), false);
  ASSERT_EQ(h.stops().size(), 3u);
  EXPECT_EQ(h.at(), 2u);
  EXPECT_FALSE(h.move(+1)) << "at the last stop";
  const auto back = h.move(-1);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->stop, 1u);
  EXPECT_EQ(back->snapshot, 1u) << "the last snapshot before the stop";
  h.arrive(1);
  EXPECT_EQ(h.move(+1)->stop, 2u);
  EXPECT_EQ(h.move(-1)->stop, 0u);
  EXPECT_EQ(h.move(-1)->snapshot, 0u);
  h.arrive(0);
  EXPECT_FALSE(h.move(-1)) << "at the first stop";
  EXPECT_EQ(h.move(0, 2)->stop, 2u) << "a stop by its number";
  EXPECT_FALSE(h.move(0, 0)) << "the stop the program is at";
  EXPECT_FALSE(h.move(0, 3));
}

TEST(HistoryStops, AWaitThatChangedNothingIsTheSameStop) {
  History h;
  h.add_snapshot(point(0));
  h.reach(point(1), false);
  h.reach(point(2), true);
  EXPECT_EQ(h.stops().size(), 1u);
  EXPECT_EQ(h.stops()[0].point, point(1));
}

TEST(HistoryStops, AwayFromTheStopsBackLeadsToTheLastOne) {
  History h;
  h.add_snapshot(point(0));
  h.reach(point(1), false);
  h.reach(point(2), false);
  h.leave();  // the menu, say
  EXPECT_FALSE(h.at());
  EXPECT_EQ(h.move(-1)->stop, 1u);
  EXPECT_FALSE(h.move(+1));
}

TEST(HistoryStops, TypingAfterGoingBackDropsTheStopsAndSnapshotsAfterIt) {
  History h;
  h.add_snapshot(point(0));
  h.reach(point(2), false);
  h.add_snapshot(point(3));
  h.reach(point(5), false);
  h.add_snapshot(point(6));
  h.reach(point(8), false);
  h.arrive(0);
  EXPECT_TRUE(h.moved());
  h.branch();
  EXPECT_FALSE(h.moved());
  EXPECT_EQ(h.stops().size(), 1u);
  EXPECT_EQ(h.snapshots().size(), 1u);
  EXPECT_FALSE(h.move(+1));
  h.leave();
  h.add_snapshot(point(3));
  h.reach(point(4), false);
  EXPECT_EQ(h.stops().size(), 2u);
  EXPECT_EQ(h.stops()[1].snapshot, 1u);
  h.branch();  // not come to by moving: nothing is dropped
  EXPECT_EQ(h.stops().size(), 2u);
}

// --- Whole runs -------------------------------------------------------------------------------

struct Ending {
  std::vector<std::uint8_t> screen;
  Place place;
  DrawingSettings drawing;
  std::uint32_t rand = 0;
  std::string recording;
};

// The whole program on `keys` with its history (and recording) on, to the end of the keys.
Ending run_with_history(const std::string& keys, std::int64_t clock = 1000, int width = 640,
                        int height = 480) {
  test::start({keys, clock, width, height});
  start_recording("");
  start_history(run_screens_from);
  try {
    run_program();
  } catch (const ProgramEnd&) {
  }
  Ending e{screen_pixels(), current_place(), drawing_settings(), rand_state(), recording_text()};
  stop_history();
  stop_recording();
  return e;
}

void expect_same(const Ending& got, const Ending& expected, const std::string& what) {
  EXPECT_TRUE(got.screen == expected.screen) << what << ": the screens differ";
  EXPECT_EQ(got.place, expected.place) << what;
  EXPECT_EQ(got.drawing, expected.drawing) << what;
  EXPECT_EQ(got.rand, expected.rand) << what;
}

std::string times(const std::string& keys, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += keys;
  return r;
}

// A zoom: the box moved and shrunk, accepted, and its region drawn.
const std::string kZoom = times("<Left>", 10) + times("<PgDn>", 20) + "<Enter> ";
// A box shrunk past zero on both axes: the region drawn mirrored.
const std::string kMirrored = times("<PgDn>", 80) + "<Enter> ";

struct Case {
  const char* what;
  std::string moved;     // keys with <back> and <forward>
  std::string straight;  // keys that go straight to the same stop
  std::int64_t clock = 1000;
};

// After going back or forward, the screen and the state are the straight run's; so is everything
// after them, whatever keys follow (a fit, a new picture, a key during a drawing, a capture, the
// menu and a graphics restart).
TEST(History, BackAndForwardGiveTheScreenAndTheRunOfTheStraightWay) {
  const test::TempFolder folder;
  const Case kCases[] = {
      {"show, back", "1  <back>", "1 "},
      {"show, back to the first picture", "1 <back>", "1"},
      {"show, back at the first stop", "1<back>", "1"},
      {"show, back and forward", "1 <back><forward>", "1 "},
      {"show, forward at the last stop", "1  <forward>", "1  "},
      {"show, twice back, once forward", "1   <back><back><forward>", "1  "},
      {"show, a picture stopped by a key", "1<after 3000>x <back>", "1<after 3000>x"},
      {"show, a fitted picture", "1p <back>", "1p"},
      {"show, back from a fit", "1p<back>", "1"},
      {"show, after hopalong (thick lines)", "1  <back>", "1 ", 79},
      {"show, back over a capture", "1<Tab>pic<Enter> <back>", "1"},
      {"show, back from after a capture", "1<Tab>pic<Enter><back>", "1"},
      {"show, back from the menu", "1 <Esc><back>", "1 "},
      {"show, back from the menu after hopalong", "1 <Esc><back>", "1 ", 79},
      {"Mandelbrot, deep", "2" + times(kZoom, 4) + "<back><back>", "2" + times(kZoom, 3)},
      {"Mandelbrot, to the accepted box", "2" + times(kZoom, 3) + "<back>",
       "2" + times(kZoom, 2) + times("<Left>", 10) + times("<PgDn>", 20) + "<Enter>"},
      {"Mandelbrot, to the first view", "2" + times(kZoom, 2) + times("<back>", 4), "2"},
      {"Mandelbrot, mirrored", "2" + kMirrored + kZoom + "<back><back>", "2" + kMirrored},
      {"Mandelbrot, over a capture", "2<Tab>pic<Enter>" + kZoom + "<back><back>",
       "2<Tab>pic<Enter>"},
      {"Mandelbrot, back from the menu", "2" + kZoom + "<Esc><back>", "2" + kZoom},
      {"cosh, deep", "3" + times(kZoom, 3) + "<back><back><back>",
       "3" + kZoom + times("<Left>", 10) + times("<PgDn>", 20) + "<Enter>"},
      {"cosh, mirrored", "3" + kMirrored + kZoom + "<back><back>", "3" + kMirrored},
      {"cosh, forward", "3" + times(kZoom, 2) + "<back><back><forward><forward>",
       "3" + times(kZoom, 2)},
  };
  // What may follow: in the show, and in an explorer.
  const std::vector<std::string> kShowAfter = {
      "", "p", " ", " <after 2000>x", "<Tab>two<Enter> ", "<Esc>2"};
  const std::vector<std::string> kExplorerAfter = {
      "", " ", "<Right><Enter> ", kZoom, "<Tab>two<Enter>", "x"};
  for (const Case& c : kCases) {
    const bool show = c.straight.starts_with("1");
    for (const std::string& after : show ? kShowAfter : kExplorerAfter) {
      const Ending moved = run_with_history(c.moved + after, c.clock);
      const Ending straight = run_with_history(c.straight + after, c.clock);
      expect_same(moved, straight, std::string(c.what) + ", then '" + after + "'");
      EXPECT_EQ(moved.recording.find("back"), std::string::npos);
    }
  }
}

// The recording of a run that went back holds the path taken: replayed without a history it
// gives the same screen.
TEST(History, TheRecordingIsThePathTaken) {
  const test::TempFolder folder;
  for (const std::string& keys :
       {std::string("1  <back>p"), std::string("1<Tab>pic<Enter> <back><after 500>x "),
        "2" + times(kZoom, 3) + "<back><back><Right><Enter> ",
        "3" + kZoom + "<Esc>1<back>" + kZoom}) {
    const Ending moved = run_with_history(keys);
    std::vector<KeyPress> replay;
    KeyScriptError error;
    ASSERT_TRUE(parse_key_script(moved.recording, replay, error, ScriptForm::file)) << error.text;
    test::start({"", 5});  // another clock: the recording's readings take over
    keyboard_load(replay);
    try {
      run_program();
    } catch (const ProgramEnd&) {
    }
    EXPECT_TRUE(screen_pixels() == moved.screen) << keys << "\n" << moved.recording;
  }
}

// Typing after going back starts a new branch: the stops after it are gone, so forward does
// nothing, and back leads along the new path.
TEST(History, TypingAfterGoingBackStartsANewBranch) {
  const test::TempFolder folder;
  expect_same(run_with_history("1  <back>p<forward>"), run_with_history("1 p"), "forward");
  expect_same(run_with_history("1  <back>  <back>"), run_with_history("1  "), "back");
  expect_same(run_with_history("2" + kZoom + "<back><back><Right><Enter> <back><back>"),
              run_with_history("2"), "explorer");
}

// What a run again does is not seen outside: no capture is written, no bell rings.
TEST(History, ARunAgainWritesNoFileAndRingsNoBell) {
  const test::TempFolder folder;
  test::start({"pic<Enter>"});
  set_replaying(true);
  testing::internal::CaptureStdout();
  save1pcx();
  bell();
  const std::string out = testing::internal::GetCapturedStdout();
  set_replaying(false);
  EXPECT_FALSE(std::filesystem::exists("pic.pcx"));
  EXPECT_EQ(out, "");
}

// A back-end that asks for a poster at the program's first wait for a key, as F9 in the window
// does, and then ends the run.
class PosterAtWait final : public HeadlessBackend {
 public:
  void wait(std::deque<std::uint8_t>&) override {
    int width = 0, height = 0;
    drawn = draw_poster(1, pixels, width, height, error);
    throw ProgramEnd{0};
  }
  bool drawn = false;
  std::vector<std::uint8_t> pixels;
  std::string error;
};

PosterAtWait poster_at_wait(const std::string& keys) {
  test::start({keys, 1000});
  auto backend = std::make_unique<PosterAtWait>();
  PosterAtWait* seen = backend.get();
  set_backend(std::move(backend));
  start_recording("");
  start_history(run_screens_from);
  try {
    run_program();
  } catch (const ProgramEnd&) {
  }
  PosterAtWait result = *seen;
  stop_history();
  stop_recording();
  set_backend(nullptr);
  return result;
}

// After a capture in the show the generator has ended, and the picture stays: its poster is
// the one the picture had at its key wait (stopped by the Tab or not, fitted or not).
TEST(History, AfterACaptureThePosterIsOfThePictureStillOnTheScreen) {
  const test::TempFolder folder;
  for (const auto& [picture, saved] : std::vector<std::pair<std::string, std::string>>{
           {"1", "1<Tab>pic<Enter>"},
           {"1 p", "1 p<Tab>pic<Enter>x"},
           {"1<after 3000>x", "1<after 3000>x<Tab>pic<Enter>"},
           {"1<after 3000>x", "1<after 3000>x<Tab>pic<Enter><Tab>two<Enter>"}}) {
    const PosterAtWait at_picture = poster_at_wait(picture);
    const PosterAtWait after_capture = poster_at_wait(saved);
    ASSERT_TRUE(at_picture.drawn) << picture << ": " << at_picture.error;
    EXPECT_TRUE(after_capture.drawn) << saved << ": " << after_capture.error;
    EXPECT_TRUE(after_capture.pixels == at_picture.pixels) << saved;
  }
  // A picture stopped by the Tab itself: its key wait read the Tab at once.
  const PosterAtWait stopped = poster_at_wait("1<after 3000><Tab>pic<Enter>");
  EXPECT_TRUE(stopped.drawn) << stopped.error;
}

// F8 keeps the session so far under a dated name, never in place of a file, and it replays.
TEST(History, AKeptSessionReplacesNoFileAndReplays) {
  const test::TempFolder folder;
  EXPECT_EQ(session_file_name(0).substr(0, 20), "vgafractals-session-");
  EXPECT_EQ(session_file_name(0).size(),
            std::string("vgafractals-session-19700101-000000.txt").size());
  test::start({"1 p", 1000});
  start_recording(
      RecordingHeader([](const std::string& file) { return "# replay " + file + "\n"; }));
  start_history(run_screens_from);
  try {
    run_program();
  } catch (const ProgramEnd&) {
  }
  const std::vector<std::uint8_t> screen = screen_pixels();
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now; t <= now + 2; ++t) std::ofstream(session_file_name(t)) << "keep";
  std::vector<std::string> news;
  for (int i = 0; i < 3; ++i) news.push_back(keep_session_now());
  stop_history();
  stop_recording();
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::ifstream in(entry.path());
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (text == "keep") continue;
    kept.push_back(text);
  }
  ASSERT_EQ(kept.size(), 3u) << "three sessions beside the three files that were there";
  for (const std::string& n : news) EXPECT_EQ(n.substr(0, 26), "Saved vgafractals-session-") << n;
  std::vector<KeyPress> keys;
  KeyScriptError error;
  ASSERT_TRUE(parse_key_script(kept[0], keys, error, ScriptForm::file)) << error.text;
  EXPECT_EQ(kept[0].substr(0, 29), "# replay vgafractals-session-");
  test::start({"", 0});
  keyboard_load(keys);
  try {
    run_program();
  } catch (const ProgramEnd&) {
  }
  EXPECT_TRUE(screen_pixels() == screen);
}

// The stops' recordings, as the page keeps them in its addresses, replay to the stop.
TEST(History, AStopsScriptLeadsToIt) {
  test::start({"1 p", 1000});
  start_recording("");
  start_history(run_screens_from);
  try {
    run_program();
  } catch (const ProgramEnd&) {
  }
  const std::vector<std::uint8_t> at_end = screen_pixels();
  ASSERT_EQ(history_stop_count(), 3u);
  EXPECT_EQ(history_stop_at(), 2u);
  const std::string second = history_stop_script(1);
  stop_history();
  stop_recording();
  const Ending straight = run_with_history("1 ");
  std::vector<KeyPress> keys;
  KeyScriptError error;
  ASSERT_TRUE(parse_key_script(second, keys, error, ScriptForm::file)) << error.text;
  test::start({"", 0});
  keyboard_load(keys);
  try {
    run_program();
  } catch (const ProgramEnd&) {
  }
  EXPECT_TRUE(screen_pixels() == straight.screen) << second;
  EXPECT_FALSE(screen_pixels() == at_end);
}

}  // namespace
}  // namespace vf
