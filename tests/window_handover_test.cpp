// The handovers between the window's two threads: copies of the page to the main thread, key
// presses and the window's closing to the program thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "dos/backend.h"
#include "frontends/sdl/handover.h"

namespace vf {
namespace {

using Codes = std::vector<std::uint8_t>;
using Typed = std::deque<std::uint8_t>;

TEST(WindowHandover, TheLatestFrameIsTakenOnce) {
  FrameHandover frames;
  Codes frame = {9};
  EXPECT_FALSE(frames.take(frame)) << "nothing was handed over";
  EXPECT_EQ(frame, Codes{9});

  frames.offer({1, 2, 3}, false);
  EXPECT_TRUE(frames.waiting());
  EXPECT_FALSE(frames.prompt());
  frames.offer({4, 5, 6}, false);  // the main thread shows the latest screen, not the first
  EXPECT_TRUE(frames.take(frame));
  EXPECT_EQ(frame, (Codes{4, 5, 6}));
  EXPECT_FALSE(frames.waiting());
  EXPECT_FALSE(frames.take(frame));
  EXPECT_EQ(frame, (Codes{4, 5, 6})) << "a take with none waiting keeps the frame";

  // A prompt copy (an answer to a key) stays prompt when a later copy replaces it, until taken.
  frames.offer({7, 8, 0}, true);
  EXPECT_TRUE(frames.prompt());
  frames.offer({7, 8, 1}, false);
  EXPECT_TRUE(frames.prompt());
  EXPECT_TRUE(frames.take(frame));
  EXPECT_EQ(frame, (Codes{7, 8, 1}));
  EXPECT_FALSE(frames.prompt());
}

// The zoom box on a copy goes with that copy: a later copy without a box replaces it, and a take
// with none waiting leaves the box of the frame shown.
TEST(WindowHandover, TheZoomBoxGoesWithItsFrame) {
  FrameHandover frames;
  Codes frame;
  std::optional<ScreenBox> box;
  const ScreenBox open{{24, 3, 615, 456}, 1};
  frames.offer({1}, false, open);
  EXPECT_TRUE(frames.take(frame, box));
  EXPECT_EQ(box, open);
  EXPECT_FALSE(frames.take(frame, box));
  EXPECT_EQ(box, open);
  frames.offer({2}, false, ScreenBox{{28, 3, 619, 456}, 3});
  frames.offer({3}, false);
  EXPECT_TRUE(frames.take(frame, box));
  EXPECT_EQ(frame, Codes{3});
  EXPECT_EQ(box, std::nullopt);
}

TEST(WindowHandover, KeyPressesArriveWholeUpToTheTypeAhead) {
  KeyHandover keys;
  EXPECT_FALSE(keys.news());
  keys.type({});  // a key that types nothing is no news
  EXPECT_FALSE(keys.news());
  keys.type({'a'});
  keys.type({0, 72});
  EXPECT_TRUE(keys.news());
  Typed typed = {'x'};
  keys.take(typed);
  EXPECT_EQ(typed, (Typed{'x', 'a', 0, 72}));
  EXPECT_FALSE(keys.news());

  // 32 codes wait at most: 15 two-code presses and a one-code press fill the main thread's side;
  // a press that does not fit whole is dropped, a smaller one still fits.
  for (int i = 0; i < 15; ++i) keys.type({0, static_cast<std::uint8_t>(59 + i)});
  keys.type({'b'});
  keys.type({0, 81});
  keys.type({'c'});
  keys.type({'d'});  // the 33rd code
  typed.clear();
  keys.take(typed);
  ASSERT_EQ(typed.size(), 32u);
  EXPECT_EQ(typed[29], 73);
  EXPECT_EQ(typed[30], 'b');
  EXPECT_EQ(typed[31], 'c');

  // The program's side holds 31 codes: a two-code press no longer fits, a one-code press does.
  typed.resize(31);
  keys.type({0, 80});
  keys.type({'e'});
  keys.take(typed);
  ASSERT_EQ(typed.size(), 32u);
  EXPECT_EQ(typed.back(), 'e');
}

// A move through the history keeps its place among the presses: the keys before it are taken at
// once, the move only in a wait that finds no key before it, and the keys after it then.
TEST(WindowHandover, AMoveComesInItsTurnAtAWait) {
  KeyHandover keys;
  keys.type({'p'});
  keys.move({-1});
  keys.type({' '});
  keys.move({+1});
  Typed typed;
  keys.take(typed);
  EXPECT_EQ(typed, Typed{'p'});
  typed.clear();
  keys.take(typed);
  EXPECT_EQ(typed, Typed{}) << "the move waits for the wait";
  try {
    keys.wait(typed);
    FAIL() << "no move";
  } catch (const HistoryMove& move) {
    EXPECT_EQ(move.delta, -1);
  }
  keys.wait(typed);
  EXPECT_EQ(typed, Typed{' '});
  typed.clear();
  EXPECT_THROW(keys.wait(typed), HistoryMove);
}

TEST(WindowHandover, ClosingEndsTheProgramBeforeWaitingKeys) {
  KeyHandover keys;
  keys.type({'4'});
  keys.close();
  EXPECT_TRUE(keys.news());
  Typed typed;
  try {
    keys.take(typed);
    FAIL() << "no ProgramEnd";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_THROW(keys.wait(typed), ProgramEnd) << "the window stays closed";
}

// The main thread types or closes while the program thread sleeps in the wait.
TEST(WindowHandover, AWaitWakesForAPressOrTheClosing) {
  for (const bool closing : {false, true}) {
    KeyHandover keys;
    std::thread main_thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (closing) {
        keys.close();
      } else {
        keys.type({0, 73});
      }
    });
    Typed typed;
    bool ended = false;
    try {
      keys.wait(typed);
    } catch (const ProgramEnd&) {
      ended = true;
    }
    main_thread.join();
    EXPECT_EQ(ended, closing);
    EXPECT_EQ(typed, closing ? Typed{} : (Typed{0, 73}));
  }
}

// Work asked by the main thread is done on the program thread: at its next take, or inside its
// wait for a key, which then goes on waiting for the key.
TEST(WindowHandover, TasksAreDoneOnTheProgramThread) {
  KeyHandover keys;
  std::thread::id done_on;
  keys.ask([&] { done_on = std::this_thread::get_id(); });
  EXPECT_TRUE(keys.news());
  Typed typed;
  keys.take(typed);
  EXPECT_EQ(done_on, std::this_thread::get_id());
  EXPECT_TRUE(typed.empty());

  int done = 0;
  std::thread main_thread([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    keys.ask([&] { ++done; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    keys.type({'p'});
  });
  keys.wait(typed);
  main_thread.join();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(typed, Typed{'p'});
}

// Frames copied on one thread while another takes them: every frame taken is one that was offered,
// whole (the program's page is never read while it changes), and the last one offered arrives.
TEST(WindowHandover, FramesTakenAreWholeCopies) {
  FrameHandover frames;
  constexpr int kFrames = 2000;
  constexpr std::size_t kSize = 4096;
  // Frame n: its number in the first two bytes, then n % 251 in every other byte.
  const auto number = [](const Codes& f) { return f[0] | f[1] << 8; };
  std::thread program([&] {
    Codes page(kSize);
    for (int n = 1; n <= kFrames; ++n) {
      page[0] = static_cast<std::uint8_t>(n & 0xFF);
      page[1] = static_cast<std::uint8_t>(n >> 8);
      std::fill(page.begin() + 2, page.end(), static_cast<std::uint8_t>(n % 251));
      frames.offer(page, false);
    }
  });
  Codes frame;
  int seen = 0, last = 0;
  while (last != kFrames) {
    if (!frames.take(frame)) continue;
    ++seen;
    ASSERT_EQ(frame.size(), kSize);
    const int n = number(frame);
    EXPECT_GT(n, last) << "frames come in order";
    EXPECT_EQ(std::count(frame.begin() + 2, frame.end(), n % 251), kSize - 2) << "a torn copy";
    last = n;
  }
  program.join();
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace vf
