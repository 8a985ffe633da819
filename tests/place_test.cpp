// The places the screens report to the back-end, in the order a walk through the program meets
// them; and that reporting them changes neither a pixel nor a key test.
#include "dos/place.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dos/backend.h"
#include "dos/graphics.h"
#include "dos/keyboard.h"
#include "explorers/explorers.h"
#include "shell/program.h"
#include "tests/harness.h"

namespace vf {
namespace {

class Recorder final : public HeadlessBackend {
 public:
  explicit Recorder(std::vector<Place>& places) : places_(places) {}
  void set_place(const Place& place) override { places_.push_back(place); }

 private:
  std::vector<Place>& places_;
};

struct Walk {
  std::vector<std::uint8_t> pixels;
  long long kbhits = 0;
};

// The whole program on `keys`, with or without a back-end listening to the places.
Walk walk_through(const std::string& keys, std::vector<Place>* places) {
  test::start({keys, 70000});
  if (places) set_backend(std::make_unique<Recorder>(*places));
  try {
    run_program();
  } catch (const ProgramEnd&) {
  }
  set_backend(nullptr);
  return {screen_pixels(), kbhit_count()};
}

TEST(Place, TheScreensReportWhereTheProgramIs) {
  const auto folder = std::filesystem::temp_directory_path() / "vf-place-test";
  std::filesystem::create_directories(folder);
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  // The show and a capture in it; the Mandelbrot explorer, its box moved and accepted, drawn;
  // the hyperbolic cosine explorer left from its box.
  const std::string keys = "1<Tab>a<Enter><Esc>2x<Right><Enter> <Esc>3<PgDn><Esc>";
  std::vector<Place> places;
  const Walk heard = walk_through(keys, &places);
  std::filesystem::current_path(cwd);
  std::filesystem::remove_all(folder);

  std::vector<std::string> walk;
  for (const Place& p : places) {
    static const char* const kNames[] = {"menu",        "show",       "picture", "zoom box",
                                         "after Enter", "name entry", "ended"};
    std::string step = kNames[static_cast<int>(p.kind)];
    if (!p.routine.empty()) step += " " + p.routine;
    if (p.clock) step += " " + std::to_string(*p.clock);
    if (p.kind == PlaceKind::zoom_box || p.kind == PlaceKind::after_enter)
      step += " " + std::to_string(p.box.lpos) + "," + std::to_string(p.box.tpos);
    walk.push_back(step);
  }
  ASSERT_FALSE(places.empty());
  const std::string show = "show " + places[1].routine;
  const std::string ended = "ended " + places[1].routine;
  const std::vector<std::string> expected = {
      "menu", show, show + " 70000", "name entry", show + " 70000", ended + " 70000", "menu",
      // mandel: the box opens at (24, 3); the x is a no-op key in it, Right moves it 4 across.
      "picture mandel", "zoom box mandel 24,3", "zoom box mandel 24,3", "zoom box mandel 28,3",
      "after Enter mandel 28,3", "picture mandel", "menu",
      // cosh1: PgDn shrinks the box by 4 across and 3 down on every side.
      "picture cosh1", "zoom box cosh1 24,3", "zoom box cosh1 28,6", "menu"};
  EXPECT_EQ(walk, expected);

  // The same keys without a listener: the same screen, the same number of key tests.
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  const Walk silent = walk_through(keys, nullptr);
  std::filesystem::current_path(cwd);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(heard.pixels, silent.pixels);
  EXPECT_EQ(heard.kbhits, silent.kbhits);
}

// The zoom box's place says how thick the screen draws its outline: 3 pixels while thick lines
// are in force (left by the hopalong generator for the next screens), else 1.
TEST(Place, TheZoomBoxCarriesTheOutlinesThickness) {
  for (const int thickness : {1, 3}) {
    SCOPED_TRACE(thickness);
    for (const char* keys : {"<Right>", "<Right><Enter>"}) {
      test::run({keys, 70000}, [&] {
        setlinestyle(0, 1, thickness);
        return cosh1(0);
      });
      EXPECT_TRUE(current_place().kind == PlaceKind::zoom_box ||
                  current_place().kind == PlaceKind::after_enter);
      EXPECT_EQ(current_place().box, (BoxEdges{28, 3, 615 + 4, 456}));
      EXPECT_EQ(current_place().box_thickness, thickness);
    }
  }
}

}  // namespace
}  // namespace vf
