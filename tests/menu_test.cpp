// The menu and the key protocol between screens, run in-process through a back-end whose key
// waits are scripted: each wait records the screen and then types the next step's keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "generators/generators.h"
#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "keep/keyscript.h"
#include "shell/program.h"
#include "dos/random.h"
#include "tests/harness.h"
#include "tests/menu_check.h"

namespace vf {
namespace {

constexpr std::int64_t kClock = 70000;  // seeds 70000 & 0xFFFF = 4464
constexpr std::uint32_t kSeed = 4464;

// Standard output redirected to a file, so that the bells the program rings can be counted.
class StdoutCapture {
 public:
  StdoutCapture() {
    std::fflush(stdout);
    saved_ = dup(1);
    std::FILE* f = std::tmpfile();
    file_ = f;
    dup2(fileno(f), 1);
  }
  ~StdoutCapture() {
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    std::fclose(file_);
  }
  long bells() {
    std::fflush(stdout);
    std::rewind(file_);
    long n = 0;
    for (int c; (c = std::fgetc(file_)) != EOF;) n += c == 7;
    std::fseek(file_, 0, SEEK_END);
    return n;
  }

 private:
  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

// What the program showed at one blocking read that found no key.
struct Wait {
  std::vector<std::uint8_t> screen;
  std::uint64_t generation = 0;
  std::uint32_t rand_state = 0;
  long bells = 0;
};

// One key wait of the run: an optional action on the drawing state, then keys (script syntax).
struct Step {
  std::string keys;
  std::function<void()> action = {};
};

// Thick lines, as a screen may leave them: only a graphics restart makes them thin again.
void thicken() {
  setlinestyle(0, 1, 3);
}

struct MenuRun {
  bool returned = false;  // run_program returned (the user quit)
  std::vector<Wait> waits;
  std::vector<std::uint8_t> screen;        // at the end
  std::vector<std::uint8_t> before_close;  // as the last closegraph found it
  std::string bad_keys;                    // a step whose keys did not parse
};

class ScriptedWaits : public Backend {
 public:
  ScriptedWaits(std::vector<Step> steps, MenuRun& run, StdoutCapture& out)
      : steps_(std::move(steps)), run_(run), out_(out) {}
  void poll(std::deque<std::uint8_t>&) override {}
  void wait(std::deque<std::uint8_t>& typed) override {
    run_.waits.push_back({screen_pixels(), screen_generation(), rand_state(), out_.bells()});
    if (next_ == steps_.size()) throw ProgramEnd{0};
    const Step& step = steps_[next_++];
    if (step.action) step.action();
    std::vector<KeyPress> presses;
    KeyScriptError error;
    if (!parse_key_script(step.keys, presses, error)) {
      run_.bad_keys = step.keys;  // reported once standard output is back
      throw ProgramEnd{0};
    }
    for (const KeyPress& p : presses) typed.insert(typed.end(), p.codes.begin(), p.codes.end());
  }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  MenuRun& run_;
  StdoutCapture& out_;
};

MenuRun run_menu(std::vector<Step> steps, int width = 640, int height = 480) {
  MenuRun run;
  {
    StdoutCapture out;
    test::start({.keys = "", .clock = kClock, .width = width, .height = height});
    set_backend(std::make_unique<ScriptedWaits>(std::move(steps), run, out));
    try {
      run_program();
      run.returned = true;
    } catch (const ProgramEnd&) {
    }
    set_backend(nullptr);
  }
  EXPECT_EQ(run.bad_keys, "") << "a step's keys are not a key script";
  run.screen = screen_pixels();
  run.before_close = screen_before_close();
  return run;
}

void expect_menu_at(const MenuRun& run, std::size_t wait, int thickness, const std::string& where,
                    int width = 640, int height = 480) {
  ASSERT_GT(run.waits.size(), wait) << where;
  test::expect_menu(run.waits[wait].screen, width, height, thickness,
                    where + ", wait " + std::to_string(wait));
}

// The generator the mixed show draws next when the random state is `state`: random(12) + 1,
// with the generator's definition written out here.
ScreenRoutine drawn_from(std::uint32_t state) {
  state = state * 22695477u + 1u;
  const std::int32_t r = static_cast<std::int32_t>((state >> 16) & 32767u);
  return mixed_show_routine(r * 12 / 32768 + 1);
}

// The menu's line thickness after the mixed show drew these generators: thick lines once the
// hopalong generator has drawn, since nothing restarts graphics in between.
int thickness_after(std::initializer_list<std::uint32_t> states_before_each_draw) {
  for (std::uint32_t s : states_before_each_draw)
    if (drawn_from(s) == hoppy) return 3;
  return 1;
}

TEST(Menu, DrawnAtStartAndFollowsTheScreenSize) {
  struct Size {
    int width, height;
  };
  for (const Size s : {Size{640, 480}, Size{800, 600}, Size{1024, 768}, Size{640, 1000}}) {
    const MenuRun run = run_menu({}, s.width, s.height);
    const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height);
    EXPECT_FALSE(run.returned) << where;
    ASSERT_EQ(run.waits.size(), 1u) << where;
    expect_menu_at(run, 0, 1, where, s.width, s.height);
    EXPECT_EQ(run.waits[0].rand_state, kSeed) << where << ": seeded from the clock at start";
  }
}

// The 640 x 480 places, as the menu's layout gives them.
TEST(Menu, BoxesAt640x480) {
  const MenuRun run = run_menu({});
  ASSERT_EQ(run.waits.size(), 1u);
  const auto& px = run.waits[0].screen;
  auto at = [&](int x, int y) { return int(px[static_cast<std::size_t>(y) * 640 + x]); };
  EXPECT_EQ(at(0, 0), 9);
  EXPECT_EQ(at(639, 459), 9);
  EXPECT_EQ(at(639, 460), 0);
  EXPECT_EQ(at(60, 60), 7);
  EXPECT_EQ(at(579, 399), 7);
  EXPECT_EQ(at(65, 65), 7);
  EXPECT_EQ(at(574, 394), 7);
  EXPECT_EQ(at(62, 62), 0);
}

TEST(Menu, QuitKeysEndTheProgram) {
  // An extended key is two choices: the 0 restarts, the scan code is the next choice.
  for (const char* keys : {"4", "<Esc>", "<0><52>", "<0><27>", "<Up>4", "x<Esc>"}) {
    const MenuRun run = run_menu({{keys}});
    EXPECT_TRUE(run.returned) << keys;
    EXPECT_EQ(run.waits.size(), 1u) << keys << ": no key wait after the quit";
    EXPECT_EQ(std::count(run.screen.begin(), run.screen.end(), 0), 640 * 480)
        << keys << ": closegraph clears the screen";
    // The screen as the final closegraph found it is the menu, the last thing drawn.
    test::expect_menu(run.before_close, 640, 480, 1, std::string(keys) + ", before closegraph");
  }
}

TEST(Menu, OtherKeysRestartGraphicsAndRedraw) {
  // Thick lines set at the menu must be gone when the menu is drawn again: a restart happened.
  for (const char* keys : {"x", "5", "0", "<Space>", "p", "<Tab>", "<Enter>", "<BS>", "<255>",
                           "<Up>", "<F10>", "<0><0>"}) {
    const MenuRun run = run_menu({{keys, thicken}});
    EXPECT_FALSE(run.returned) << keys;
    ASSERT_EQ(run.waits.size(), 2u) << keys << ": the next key wait is the menu's";
    expect_menu_at(run, 1, 1, keys);
    EXPECT_EQ(run.waits[1].rand_state, kSeed) << keys << ": nothing else happened";
  }
}

TEST(Menu, ExtendedKeyScanCodeIsTheNextChoice) {
  // Alt+N (0, 49): the 0 restarts and redraws, then 49 starts the mixed show, as '1' does.
  const MenuRun alt_n = run_menu({{"<0><49>", thicken}});
  const MenuRun one = run_menu({{"1"}});
  const MenuRun one_thick = run_menu({{"1", thicken}});
  ASSERT_EQ(alt_n.waits.size(), 2u);
  ASSERT_EQ(one.waits.size(), 2u);
  ASSERT_EQ(one_thick.waits.size(), 2u);
  EXPECT_EQ(alt_n.waits[1].screen, one.waits[1].screen)
      << "Alt+N shows the mixed show's first picture, drawn after a restart";
  EXPECT_NE(one.waits[1].screen, one.waits[0].screen) << "the mixed show is not the menu";
  EXPECT_NE(one_thick.waits[1].screen, one.waits[1].screen)
      << "'1' does not restart graphics, so thick lines would show";
}

TEST(Menu, ExplorersEndInARestartAndTheMenu) {
  for (const char* choice : {"2", "3"}) {
    const MenuRun run = run_menu({{choice, thicken}, {"<Esc>"}});
    EXPECT_FALSE(run.returned) << choice;
    ASSERT_EQ(run.waits.size(), 3u) << choice;
    EXPECT_NE(run.waits[1].screen, run.waits[0].screen) << choice << ": the explorer's screen";
    expect_menu_at(run, 2, 1, std::string("after explorer ") + choice);
  }
}

// The hyperbolic cosine explorer can end with a key other than ESC (the key read after an
// accepted box); the menu follows a restart all the same, and that key is no menu choice.
TEST(Menu, ExplorerEndingWithAnotherKeyAlsoRestarts) {
  for (const char* last : {"q", "1", "4"}) {
    const MenuRun run = run_menu({{"3", thicken}, {std::string("x<Enter>") + last}});
    EXPECT_FALSE(run.returned) << last;
    ASSERT_EQ(run.waits.size(), 3u) << last;
    expect_menu_at(run, 2, 1, std::string("after cosh1 returned ") + last);
  }
}

TEST(Menu, EscFromTheMixedShowRedrawsTheMenuWithoutRestart) {
  const MenuRun run = run_menu({{"1", thicken}, {"<Esc>"}});
  ASSERT_EQ(run.waits.size(), 3u);
  expect_menu_at(run, 2, 3, "menu after the mixed show: lines still thick");
}

TEST(Menu, SpaceAfterAGeneratorDrawsTheNextOne) {
  const MenuRun run = run_menu({{"1"}, {"<Space>"}, {"<Space>"}, {"<Esc>"}});
  ASSERT_EQ(run.waits.size(), 5u);
  EXPECT_GT(run.waits[2].generation, run.waits[1].generation) << "a new picture after Space";
  EXPECT_GT(run.waits[3].generation, run.waits[2].generation) << "a new picture after Space";
  expect_menu_at(run, 4, thickness_after({kSeed, run.waits[1].rand_state, run.waits[2].rand_state}),
                 "ESC after the second Space");
}

// Tab: the capture, the bell, then keys are read: 'p' and other keys change nothing, Tab saves
// again, Space starts another generator and ESC returns to the menu.
TEST(Menu, KeyTestAfterACapture) {
  char dir_template[] = "/tmp/vfmenuXXXXXX";  // no dot: the capture cuts a name at its first dot
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  const std::string name1 = "<Tab>" + dir + "/one<Enter>";
  const std::string name2 = "<Tab>" + dir + "/two<Enter>";
  const MenuRun run =
      run_menu({{"1"}, {name1}, {"p"}, {"x<Enter><Up>"}, {name2}, {"<Space>"}, {"<Esc>"}});
  ASSERT_EQ(run.waits.size(), 8u);
  EXPECT_EQ(run.waits[1].bells, 0);
  EXPECT_EQ(run.waits[2].bells, 1) << "the bell after the capture";
  EXPECT_EQ(run.waits[3].generation, run.waits[2].generation) << "'p' is read and ignored";
  EXPECT_EQ(run.waits[4].generation, run.waits[2].generation) << "other keys: ignored";
  EXPECT_EQ(run.waits[4].bells, 1);
  EXPECT_EQ(run.waits[5].bells, 2) << "Tab again saves again";
  EXPECT_GT(run.waits[6].generation, run.waits[5].generation) << "Space: the next generator";
  expect_menu_at(run, 7, thickness_after({kSeed, run.waits[5].rand_state}),
                 "ESC after the captures");
  std::remove((dir + "/one.pcx").c_str());
  std::remove((dir + "/two.pcx").c_str());
  rmdir(dir.c_str());
}

}  // namespace
}  // namespace vf
