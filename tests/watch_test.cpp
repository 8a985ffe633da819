// Watching the program draw: the pace and its schedule, --auto's keys, colour cycling, the
// explorers' autopilot, the headless run's own time that a video's frames follow, and the
// options that ask for them. None of it may change a pixel or a key test.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/place.h"
#include "files/png.h"
#include "frontends/autopilot.h"
#include "frontends/autorun.h"
#include "frontends/colour_cycle.h"
#include "frontends/headless_watch.h"
#include "frontends/pace.h"
#include "frontends/video.h"
#include "keep/keyscript.h"
#include "keep/recording.h"
#include "shell/options.h"
#include "shell/program.h"
#include "tests/harness.h"

namespace vf {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// --- The pace -------------------------------------------------------------------------------

TEST(Pace, StepsHalveAndDoubleFromTheFirstPace) {
  const struct {
    long long pace, slower, faster;
  } cases[] = {
      {kFullSpeed, 100000, 100000},
      {100000, 50000, 200000},
      {3, 1, 6},
      {1, 1, 2},
      {600000000, 300000000, 1000000000},
      {1000000000, 500000000, 1000000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(slower_pace(c.pace), c.slower) << c.pace;
    EXPECT_EQ(faster_pace(c.pace), c.faster) << c.pace;
  }
}

TEST(Pace, MessageNamesThePace) {
  EXPECT_EQ(pace_message(kFullSpeed), "Pace: full speed");
  EXPECT_EQ(pace_message(1), "Pace: 1 point a second");
  EXPECT_EQ(pace_message(999), "Pace: 999 points a second");
  EXPECT_EQ(pace_message(100000), "Pace: 100 000 points a second");
  EXPECT_EQ(pace_message(1234567), "Pace: 1 234 567 points a second");
}

TEST(Pace, ScheduleSleepsUntilThePointsAreDue) {
  const Clock::time_point t0{};
  PaceSchedule s;
  s.set(kFullSpeed, t0);
  EXPECT_FALSE(s.after(1000000, t0));  // full speed: never
  s.set(1000, t0);
  // 100 points at 1000 a second are due 100 ms after the start, 100 more 100 ms later.
  EXPECT_EQ(s.after(100, t0), t0 + milliseconds(100));
  EXPECT_EQ(s.after(100, t0 + milliseconds(50)), t0 + milliseconds(200));
  // On time or a little behind: no sleep, no catching up.
  EXPECT_FALSE(s.after(10, t0 + milliseconds(210)));
  EXPECT_EQ(s.after(20, t0 + milliseconds(210)), t0 + milliseconds(230));
  // Far behind (a slow drawing): the schedule starts again from there, without a burst.
  EXPECT_FALSE(s.after(0, t0 + milliseconds(400)));
  EXPECT_EQ(s.after(10, t0 + milliseconds(400)), t0 + milliseconds(410));
  // After a wait for a key, from the moment the drawing goes on.
  s.restart(t0 + milliseconds(5000));
  EXPECT_EQ(s.after(1, t0 + milliseconds(5000)), t0 + milliseconds(5001));
}

// --- --auto -----------------------------------------------------------------------------------

TEST(Autorun, TypesOneAtTheMenuAndSpaceAtAShowPictureOnly) {
  Place show;
  show.kind = PlaceKind::show_picture;
  EXPECT_EQ(auto_key(Place{}), '1');
  EXPECT_EQ(auto_key(show), ' ');
  Place saved;
  saved.kind = PlaceKind::show_ended;  // a capture was saved: the picture stays
  EXPECT_EQ(auto_key(saved), ' ');
  for (const PlaceKind kind : {PlaceKind::name_entry, PlaceKind::explorer_picture,
                               PlaceKind::zoom_box, PlaceKind::after_enter}) {
    Place p;
    p.kind = kind;
    EXPECT_FALSE(auto_key(p)) << static_cast<int>(kind);
    EXPECT_FALSE(auto_key_due(p, 10, Clock::time_point{}));
  }
  const Clock::time_point since = Clock::time_point{} + milliseconds(777);
  EXPECT_EQ(auto_key_due(show, 10, since), since + std::chrono::seconds(10));
  EXPECT_EQ(auto_key_due(show, 0, since), since);
  EXPECT_FALSE(auto_key_due(show, -1, since));  // no --auto
}

// --- Colour cycling ---------------------------------------------------------------------------

TEST(ColourCycle, TurnsColoursOneToFifteenAndKeepsBlack) {
  const auto standard = standard_video_palette();
  EXPECT_EQ(cycled_palette(0), standard);
  EXPECT_EQ(cycled_palette(15), standard);
  const auto one = cycled_palette(1);
  EXPECT_EQ(one[0], standard[0]);
  EXPECT_EQ(one[1], standard[2]);
  EXPECT_EQ(one[14], standard[15]);
  EXPECT_EQ(one[15], standard[1]);
  const auto back = cycled_palette(-1);
  EXPECT_EQ(back[1], standard[15]);
  EXPECT_EQ(back[2], standard[1]);
  // The standard colours in the screenshots' RGB: light blue is 9, white 15.
  const Rgb blue = palette_rgb(9), white = palette_rgb(15);
  EXPECT_EQ(standard[9], std::uint32_t{blue.r} << 16 | std::uint32_t{blue.g} << 8 | blue.b);
  EXPECT_EQ(standard[15], std::uint32_t{white.r} << 16 | std::uint32_t{white.g} << 8 | white.b);
}

TEST(ColourCycle, F3StartsAndStopsShiftF3TurnsTheOtherWay) {
  ColourCycle c;
  EXPECT_FALSE(c.running());
  c.toggle(false);  // F3
  EXPECT_TRUE(c.running());
  c.step();
  c.step();
  EXPECT_EQ(c.phase(), 2);
  c.toggle(true);  // Shift+F3: the other way, from where it is
  EXPECT_TRUE(c.running());
  for (int i = 0; i < 3; ++i) c.step();
  EXPECT_EQ(c.phase(), 14);
  c.toggle(true);  // Shift+F3 again: stopped, the standard colours shown
  EXPECT_FALSE(c.running());
  EXPECT_EQ(c.palette(), standard_video_palette());
  c.toggle(false);
  for (int i = 0; i < 16; ++i) c.step();
  EXPECT_EQ(c.phase(), 1);
  c.toggle(false);
  EXPECT_FALSE(c.running());
}

// --- The autopilot ----------------------------------------------------------------------------

TEST(Autopilot, DetailCountsColoursAndChangesToTheRightAndBelow) {
  // 1 1 2
  // 1 3 2
  const std::vector<std::uint8_t> pixels{1, 1, 2, 1, 3, 2};
  const DetailMap map(pixels, 3, 2);
  const BoxEdges all{0, 0, 2, 1};
  EXPECT_EQ(map.colours(all), 3);
  // Across: 1|2 in the top row, 1|3 and 3|2 below; down: 1/3 in the middle column.
  EXPECT_EQ(map.changes(all), 4);
  EXPECT_EQ(map.detail(all), 12);
  // The top left pair: one colour, and the changes from its right pixel to its neighbours.
  const BoxEdges pair{0, 0, 1, 0};
  EXPECT_EQ(map.colours(pair), 1);
  EXPECT_EQ(map.changes(pair), 2);
  EXPECT_EQ(map.detail(BoxEdges{2, 0, 2, 1}), 1 * 0);
  // Boxes reaching off the screen count what is on it.
  EXPECT_EQ(map.detail(BoxEdges{-5, -5, 20, 20}), 12);
}

// An explorer's place on a 640 x 480 screen, with the box the next key opens.
Place explorer_place(PlaceKind kind, const char* routine) {
  Place p;
  p.kind = kind;
  p.routine = routine;
  p.maxcol = 639;
  p.maxrow = 459;
  p.box = {24, 3, 615, 456};
  p.step_x = 4;
  p.step_y = 3;
  return p;
}

// The box that `keys` leave, from `from` (the opening code, a 0 or a Space, moves nothing).
BoxEdges after_keys(BoxEdges box, const std::vector<std::uint8_t>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != 0 || i + 1 == keys.size()) continue;
    switch (keys[++i]) {
      case 72:
        box.tpos -= 3, box.bpos -= 3;
        break;
      case 80:
        box.tpos += 3, box.bpos += 3;
        break;
      case 75:
        box.lpos -= 4, box.rpos -= 4;
        break;
      case 77:
        box.lpos += 4, box.rpos += 4;
        break;
      case 73:
        box.lpos -= 4, box.tpos -= 3, box.rpos += 4, box.bpos += 3;
        break;
      case 81:
        box.lpos += 4, box.tpos += 3, box.rpos -= 4, box.bpos -= 3;
        break;
      default:
        break;
    }
  }
  return box;
}

TEST(Autopilot, FramesTheDetailedPartAcceptsAndDraws) {
  // A plain screen with one patch of detail: a checkerboard of three colours.
  std::vector<std::uint8_t> pixels(640 * 480, 1);
  for (int y = 300; y <= 330; ++y)
    for (int x = 400; x <= 440; ++x)
      pixels[static_cast<std::size_t>(y) * 640 + x] = 9 + (x + y) % 3;
  Autopilot pilot(1766512345);
  const Place picture = explorer_place(PlaceKind::explorer_picture, "mandel");
  const std::vector<std::uint8_t> keys = pilot.keys(picture, pixels, 640, 480);
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys.front(), 0);  // an extended key opens the box
  EXPECT_EQ(keys.back(), 13);  // Enter accepts it
  const BoxEdges box = after_keys(picture.box, keys);
  // About a quarter of the width across (639 / 4 is 159.75; PgDn takes 8 pixels a press), the
  // box's shape kept (6 pixels down a press), and the patch inside it.
  EXPECT_EQ(box.rpos - box.lpos, 591 - 54 * 8);
  EXPECT_EQ(box.bpos - box.tpos, 453 - 54 * 6);
  EXPECT_LE(box.lpos, 400);
  EXPECT_GE(box.rpos, 441);
  EXPECT_LE(box.tpos, 300);
  EXPECT_GE(box.bpos, 331);
  EXPECT_NEAR(pilot.zoom(), 639.0 / 159, 1e-12);
  EXPECT_EQ(pilot.keys(explorer_place(PlaceKind::after_enter, "mandel"), pixels, 640, 480),
            (std::vector<std::uint8_t>{32}));
  // The same clock, the same choice.
  Autopilot again(1766512345);
  EXPECT_EQ(again.keys(picture, pixels, 640, 480), keys);
}

TEST(Autopilot, GoesBackToTheFirstViewWhenNothingIsLeftToSee) {
  for (const char* routine : {"mandel", "cosh1"}) {
    Autopilot pilot(7);
    const std::vector<std::uint8_t> flat(640 * 480, 4);
    EXPECT_EQ(pilot.keys(explorer_place(PlaceKind::explorer_picture, routine), flat, 640, 480),
              (std::vector<std::uint8_t>{27}));
    EXPECT_TRUE(pilot.going_back());
    EXPECT_EQ(
        pilot.keys(Place{}, flat, 640, 480),
        (std::vector<std::uint8_t>{static_cast<std::uint8_t>(routine[0] == 'c' ? '3' : '2')}));
    EXPECT_EQ(pilot.dives(), 1);
    // At the menu it types nothing of its own.
    EXPECT_TRUE(pilot.keys(Place{}, flat, 640, 480).empty());
  }
}

TEST(Autopilot, GoesBackWhereDoublePrecisionEnds) {
  std::vector<std::uint8_t> busy(640 * 480);
  for (std::size_t i = 0; i < busy.size(); ++i) busy[i] = static_cast<std::uint8_t>(i * 7 % 13);
  Autopilot pilot(3);
  const Place picture = explorer_place(PlaceKind::explorer_picture, "mandel");
  int zooms = 0;
  while (pilot.keys(picture, busy, 640, 480) != std::vector<std::uint8_t>{27}) {
    ASSERT_LT(++zooms, 40);
  }
  // 639 / 159 a zoom: 2^42 is passed after 20 of them (4.02^20 = 1.2e12, 4.02^21 = 4.8e12).
  EXPECT_EQ(zooms, 20);
  EXPECT_LE(pilot.zoom() * kZoomPerStep, kDeepestZoom * 1.1);
}

// --- The headless run's own time --------------------------------------------------------------

class CountingVideo final : public VideoSink {
 public:
  void add(std::shared_ptr<const VideoFrame> frame, long long count) override {
    frames_ += count;
    last_ = frame;
  }
  long long frames() const override { return frames_; }
  bool finish(std::string&) override { return true; }
  std::shared_ptr<const VideoFrame> last_;

 private:
  long long frames_ = 0;
};

TEST(HeadlessWatch, FramesFollowThePointsAndChangeNoPixelNorKeyTest) {
  for (const char* keys : {"1", "1p", "1<after 3000><Space>", "2", "3", "2<after 5000>x"}) {
    const test::Session session{keys, 1000};
    const test::Outcome plain = test::run(session, [] {
      run_program();
      return 0;
    });
    for (const long long pace : {200000LL, 400000LL, 3000LL}) {
      auto video = std::make_unique<CountingVideo>();
      CountingVideo* v = video.get();
      const test::Outcome watched =
          test::run(session, std::make_unique<HeadlessWatch>(v, pace, 30, nullptr), [] {
            run_program();
            return 0;
          });
      EXPECT_EQ(watched.pixels, plain.pixels) << keys << " at " << pace;
      EXPECT_EQ(watched.kbhits, plain.kbhits) << keys << " at " << pace;
      // A frame every pace / 30 points: frame n once points * 30 >= n * pace.
      EXPECT_EQ(v->frames(), plain.kbhits * 30 / pace) << keys << " at " << pace;
    }
  }
}

TEST(HeadlessWatch, ReplaysTakeNoTime) {
  const test::Session session{"2", 0};
  CountingVideo video;
  const test::Outcome o =
      test::run(session, std::make_unique<HeadlessWatch>(&video, 1000, 30, nullptr), [] {
        // A replay of the run (going back in the history), ended however the run ends.
        struct Replay {
          Replay() { set_replaying(true); }
          ~Replay() { set_replaying(false); }
        } replay;
        run_program();
        return 0;
      });
  EXPECT_GT(o.kbhits, 100000);
  EXPECT_EQ(video.frames(), 0);
}

TEST(HeadlessWatch, AutopilotDivesOnceAndItsRecordingReplays) {
  for (const char* explorer : {"2", "3"}) {
    const test::Session session{explorer, 42};
    start_recording("");
    const test::Outcome piloted = test::run(
        session, std::make_unique<HeadlessWatch>(nullptr, 0, 30, std::make_unique<Autopilot>(42)),
        [] {
          run_program();
          return 0;
        });
    std::string recorded = recording_text();
    stop_recording();
    std::erase(recorded, '\n');  // the lines of a file; no comments were asked for
    // Boxes accepted and drawn, then Esc and the explorer's key: back at the first view.
    EXPECT_NE(recorded.find("<Enter><Space>"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(std::string("<Esc>") + explorer), std::string::npos) << recorded;
    const test::Outcome first_view = test::run(session, [] {
      run_program();
      return 0;
    });
    EXPECT_EQ(piloted.pixels, first_view.pixels) << explorer;
    // The recording, replayed: the same run, key test for key test.
    const test::Outcome replayed = test::run({recorded, 42}, [] {
      run_program();
      return 0;
    });
    EXPECT_EQ(replayed.pixels, piloted.pixels) << explorer;
    EXPECT_EQ(replayed.kbhits, piloted.kbhits) << explorer;
    // Up to the Esc: the deepest view, far from the first.
    const test::Outcome deepest = test::run({recorded.substr(0, recorded.rfind("<Esc>")), 42}, [] {
      run_program();
      return 0;
    });
    EXPECT_NE(deepest.pixels, first_view.pixels) << explorer;
  }
}

// --- The options --------------------------------------------------------------------------------

TEST(WatchOptions, ValuesAreTaken) {
  const ParsedOptions p =
      parse_options({"--pace", "50000", "--auto=10", "--autopilot", "--window-id", "0x1A00004",
                     "--video", "Run.MKV", "--video-scale", "3", "--video-fps=60"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.pace, 50000);
  EXPECT_EQ(p.options.auto_seconds, 10);
  EXPECT_TRUE(p.options.autopilot);
  EXPECT_EQ(p.options.window_id, 0x1A00004u);
  EXPECT_EQ(p.options.video, "Run.MKV");
  EXPECT_EQ(p.options.video_scale, 3);
  EXPECT_EQ(p.options.video_fps, 60);
  EXPECT_EQ(parse_options({"--window-id", "12345"}).options.window_id, 12345u);
  const ParsedOptions plain = parse_options({});
  EXPECT_EQ(plain.options.pace, 0);
  EXPECT_EQ(plain.options.auto_seconds, -1);
  EXPECT_EQ(plain.options.video_fps, kDefaultVideoFps);
}

TEST(WatchOptions, DefaultVideoScaleMakesItAtLeast1280Wide) {
  EXPECT_EQ(default_video_scale(640), 2);
  EXPECT_EQ(default_video_scale(320), 4);
  EXPECT_EQ(default_video_scale(1280), 1);
  EXPECT_EQ(default_video_scale(1000), 2);
  EXPECT_EQ(default_video_scale(8192), 1);
  EXPECT_EQ(video_kind_error("a.mp4"), "");
  EXPECT_EQ(video_kind_error("b.WebM"), "");
  EXPECT_NE(video_kind_error(".mkv"), "");
  EXPECT_NE(video_kind_error("c.avi"), "");
}

}  // namespace
}  // namespace vf
