// Names of show pictures, GENERATOR:SEED: how they read and write, and --picture, which begins
// the show with the named picture: the same picture as the one a session reaches with that
// generator and seed.
#include "keep/picture_name.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dos/backend.h"
#include "dos/clock.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "dos/place.h"
#include "keep/keyscript.h"
#include "keep/recording.h"
#include "keep/run_history.h"
#include "shell/options.h"
#include "shell/program.h"
#include "tests/harness.h"

namespace vf {
namespace {

TEST(PictureName, ReadsAndWritesGeneratorSeedAndSize) {
  EXPECT_EQ(picture_name("circ", 40417), "circ:40417");
  EXPECT_EQ(picture_name("hoppy", 0, 800, 600), "hoppy:0@800x600");
  std::string why;
  const auto sized = parse_picture_name("strange:65535@1024x768", why);
  ASSERT_TRUE(sized);
  EXPECT_EQ(sized->generator, "strange");
  EXPECT_EQ(sized->seed, 65535);
  EXPECT_EQ(sized->width, 1024);
  EXPECT_EQ(sized->height, 768);
  const auto plain = parse_picture_name("leafs2:7", why);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->width, 0);
  for (const char* bad : {"", "circ", "circ:", "circ:65536", "circ:-1", "circ:1x", "mandel:5",
                          "Circ:5", "circ:5@", "circ:5@800", "circ:5@800x", "circ:5@x600"}) {
    EXPECT_FALSE(parse_picture_name(bad, why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
}

// The smallest start-up seeds whose first draw of random(12) + 1 names each generator, worked out
// from the random numbers' definition (seed * 22695477 + 1, bits 16 to 30, times 12 / 32768).
TEST(PictureName, StartSeedsChooseTheGenerator) {
  const struct {
    const char* generator;
    std::uint16_t seed;
  } kSeeds[] = {{"leafs", 0}, {"circ", 8},    {"zap2", 16},  {"swirl2", 32}, {"zappo", 40},
                {"mix3", 48}, {"leafs2", 71}, {"hoppy", 79}, {"strange", 87}};
  for (const auto& s : kSeeds) EXPECT_EQ(start_seed_for(s.generator), s.seed) << s.generator;
}

TEST(PictureName, TheOptionAndItsMistakes) {
  const ParsedOptions sized = parse_options({"--picture", "circ:5@800x600"});
  EXPECT_EQ(sized.error, "");
  EXPECT_EQ(sized.options.width, 800);
  EXPECT_EQ(sized.options.height, 600);
  EXPECT_EQ(parse_options({"--size", "800x600", "--picture=circ:5@800x600"}).error, "");
  for (const std::vector<std::string_view>& args :
       {std::vector<std::string_view>{"--picture", "circ:5@800x600", "--size", "640x480"},
        {"--picture", "circ:5@100x100"},
        {"--picture", "circ:99999"},
        {"--picture", "menu:1"},
        {"--picture"}}) {
    const ParsedOptions p = parse_options(args);
    EXPECT_NE(p.error.find("--picture"), std::string::npos) << p.error;
  }
}

struct Picture {
  std::vector<std::uint8_t> screen;
  std::string generator;
  std::string recording;
};

// The whole program on `keys` at a size; the picture on the screen when the keys run out.
Picture run_program_on(const std::vector<KeyPress>& keys, int width, int height) {
  test::start({"", 0, width, height});
  keyboard_load(keys);
  start_recording("");
  start_history(run_screens_from);
  try {
    run_program();
  } catch (const ProgramEnd&) {
  }
  Picture p{screen_pixels(), current_place().routine, recording_text()};
  stop_history();
  stop_recording();
  return p;
}

std::vector<KeyPress> parsed(const std::string& script) {
  std::vector<KeyPress> keys;
  KeyScriptError error;
  EXPECT_TRUE(parse_key_script(script, keys, error)) << error.text;
  return keys;
}

// Inside a generator's frame: what a thick frame left by an earlier hopalong picture leaves as it
// was.
bool same_inside_frame(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                       int width, int height) {
  const int bottom = static_cast<int>((height - 1) * 0.955L);
  for (int y = 2; y <= bottom - 2; ++y)
    for (int x = 2; x <= width - 3; ++x)
      if (a[static_cast<std::size_t>(y) * width + x] != b[static_cast<std::size_t>(y) * width + x])
        return false;
  return true;
}

// A session whose every generator entry reads a clock of its own reaches each generator with
// some seed; --picture with that name draws the same picture as the show's first, and with 'p'
// the same fitted picture. Inside the frame, and whole when no hopalong picture came before.
TEST(PictureName, ThePictureIsTheOneASessionReaches) {
  const struct {
    int width, height;
    int per_generator;  // pictures of each generator compared
  } kSizes[] = {{640, 480, 2}, {400, 320, 1}, {800, 600, 1}};
  for (const auto& size : kSizes) {
    std::map<std::string, int> compared;
    bool hopalong_before = false;
    std::string session = "<clock 3>1";
    for (int k = 1; k <= 40 && compared.size() < 9; ++k) {
      const auto seed = static_cast<std::uint16_t>((k * 7919) % 65536);
      session += (k == 1 ? "<clock " : " <clock ") + std::to_string(seed) + ">";
      const Picture reached = run_program_on(parsed(session), size.width, size.height);
      int& done = compared[reached.generator];
      if (done < size.per_generator) {
        ++done;
        const std::string name = reached.generator + ":" + std::to_string(seed);
        const std::string what = name + " at " + std::to_string(size.width) + "x" +
                                 std::to_string(size.height) + ", picture " + std::to_string(k);
        for (const std::string& fit : {std::string(), std::string("p")}) {
          const Picture in_session =
              fit.empty() ? reached
                          : run_program_on(parsed(session + fit), size.width, size.height);
          Options o = parse_options({"--picture", name, "--size",
                                     std::to_string(size.width) + "x" + std::to_string(size.height),
                                     "--keys", "1" + fit})
                          .options;
          prepare_picture(o);
          const Picture named = run_program_on(o.keys, size.width, size.height);
          EXPECT_EQ(named.generator, reached.generator) << what;
          EXPECT_TRUE(same_inside_frame(named.screen, in_session.screen, size.width, size.height))
              << what << fit;
          if (!hopalong_before) {
            EXPECT_TRUE(named.screen == in_session.screen) << what << fit;
          }
          // Its recording replays to the same picture without --picture.
          const Picture again = run_program_on(
              [&] {
                std::vector<KeyPress> keys;
                KeyScriptError error;
                EXPECT_TRUE(parse_key_script(named.recording, keys, error, ScriptForm::file));
                return keys;
              }(),
              size.width, size.height);
          EXPECT_TRUE(again.screen == named.screen) << what << fit << "\n" << named.recording;
        }
      }
      hopalong_before = hopalong_before || reached.generator == "hoppy";
    }
    EXPECT_EQ(compared.size(), 9u) << "generators reached at " << size.width << "x" << size.height;
  }
}

// Without --keys, --picture types the menu's 1 itself.
TEST(PictureName, WithoutKeysThePictureAppears) {
  Options o = parse_options({"--picture", "zap2:123"}).options;
  prepare_picture(o);
  ASSERT_EQ(o.keys.size(), 1u);
  EXPECT_EQ(o.keys[0].codes, std::vector<std::uint8_t>{'1'});
  const Picture named = run_program_on(o.keys, 640, 480);
  EXPECT_EQ(named.generator, "zap2");
  EXPECT_NE(named.recording.find("# picture zap2:123\n"), std::string::npos) << named.recording;
  set_first_clock_readings({});
}

}  // namespace
}  // namespace vf
