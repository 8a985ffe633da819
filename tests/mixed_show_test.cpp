// The mixed show as the program runs it: for every draw of random(12) + 1 the generator that
// draws, Space moving on to the next random generator, and for zap2, zappo, mix3 and circ the
// same screen on every run and a redraw on 'p'.
#include <gtest/gtest.h>

#include <algorithm>

#include "generators/generators.h"
#include "shell/program.h"
#include "tests/generator_checks.h"

namespace vf {
namespace {

// The routine for each draw of random(12) + 1, index 1 to 12.
const test::Routine kDrawn[13] = {nullptr, leafs, circ, zap2,   circ,  swirl2, zappo,
                                  mix3,    circ,  circ, leafs2, hoppy, strange};

// The first clock from 0 on whose seed makes random(12) + 1 give `which`: the program
// seeds at start-up from the clock and draws the generator first.
std::int64_t clock_for(int which) {
  for (std::int64_t clock = 0;; ++clock)
    if (test::ReferenceRandom(clock).random(12) + 1 == which) return clock;
}

test::Outcome run_show(std::int64_t clock, const std::string& keys) {
  return test::run({.keys = keys, .clock = clock}, [] {
    run_program();
    return 0;
  });
}

// '1' at the menu starts the generator drawn; it seeds again from the same clock, so its
// picture is the one the routine draws when called alone with that clock.
TEST(MixedShow, EachDrawStartsItsGenerator) {
  for (int which = 1; which <= 12; ++which) {
    const std::int64_t clock = clock_for(which);
    const test::Outcome show = run_show(clock, "1");
    const test::Outcome alone = test::run_generator(kDrawn[which], clock);
    EXPECT_FALSE(show.returned);
    EXPECT_EQ(show.pixels, alone.pixels) << "random(12) + 1 = " << which << ", clock " << clock;
    EXPECT_EQ(show.kbhits, alone.kbhits) << "random(12) + 1 = " << which;
  }
}

// Space after a zap2 picture draws the next generator from the random state that zap2 left:
// its budget draw, its colour draws (with their repeats), 16 coefficient draws and one
// random(4) per iteration of its whole pass (its orbit cannot escape). That generator seeds
// again from the same clock, so its picture is the one it draws alone.
TEST(MixedShow, SpaceMovesOnToTheNextRandomGenerator) {
  const std::int64_t clock = clock_for(3);
  test::ReferenceRandom ref(clock);
  ASSERT_EQ(ref.random(12) + 1, 3);
  ref = test::ReferenceRandom(clock);  // zap2 seeds again
  const int numits = ref.random(32700) + 100000;
  const int rr = ref.colour_unlike({});
  const int r = ref.colour_unlike({rr});
  const int r1 = ref.colour_unlike({r, rr});
  ref.colour_unlike({r1, r, rr});
  for (int i = 0; i < 16; ++i) ref.rand();
  for (int q = 1; q < numits; ++q) ref.random(4);
  const int next = ref.random(12) + 1;

  const test::Outcome show = run_show(clock, "1 ");
  const test::Outcome second = test::run_generator(kDrawn[next], clock);
  EXPECT_FALSE(show.returned);
  EXPECT_EQ(show.pixels, second.pixels) << "next draw " << next;
  EXPECT_EQ(show.kbhits, numits - 1 + second.kbhits) << "next draw " << next;
}

// For each of these generators, the clock that makes the show draw it: the same keys and clock
// give the same screen on every run, and 'p' draws the picture again, fitted into the frame.
TEST(MixedShow, HeadlessRunsRepeatAndRedrawOnP) {
  for (int which : {3, 6, 7, 2}) {
    const std::int64_t clock = clock_for(which);
    const test::Outcome once = run_show(clock, "1");
    const test::Outcome again = run_show(clock, "1");
    EXPECT_EQ(once.pixels, again.pixels) << "random(12) + 1 = " << which;
    EXPECT_GT(test::plotted(once), 0);

    const test::Outcome fitted = run_show(clock, "1p");
    EXPECT_NE(fitted.pixels, once.pixels) << "random(12) + 1 = " << which;
    EXPECT_GT(fitted.kbhits, once.kbhits);
    // The fit puts the bounds' box at columns 15.975 to 623.025 and rows 27.45 to 451.55 of
    // 640 x 480: the redrawn pass's points lie there, within the frame rectangle.
    long inside = 0;
    for (int y = 27; y <= 451; ++y)
      for (int x = 15; x <= 623; ++x) {
        const int c = fitted.pixel(x, y);
        inside += c != 0 && c != 6;
      }
    EXPECT_GE(inside, test::plotted(fitted) * 99 / 100) << "random(12) + 1 = " << which;
    for (int x = 0; x < fitted.width; ++x)
      ASSERT_EQ(fitted.pixel(x, 0), 6) << "frame's top edge, column " << x;
  }
}

}  // namespace
}  // namespace vf
