#include "dos/keyboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <thread>

#include "dos/backend.h"
#include "dos/clock.h"
#include "dos/end_request.h"
#include "tests/harness.h"

namespace vf {
namespace {

TEST(Keyboard, PlainKeysWaitForABlockingRead) {
  test::start({.keys = "ab"});
  EXPECT_EQ(kbhit(), 0);
  EXPECT_EQ(kbhit(), 0);
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(kbhit(), 0);
  EXPECT_EQ(getch(), 'b');
}

TEST(Keyboard, AfterNIsReportedFromTheNPlusFirstCall) {
  test::start({.keys = "x<after 2>y"});
  EXPECT_EQ(kbhit(), 0);  // x is not pressed during drawing
  EXPECT_EQ(getch(), 'x');
  EXPECT_EQ(kbhit(), 0);
  EXPECT_EQ(kbhit(), 0);
  EXPECT_EQ(kbhit(), 1);
  EXPECT_EQ(kbhit(), 1);  // the key stays
  EXPECT_EQ(getch(), 'y');
  EXPECT_EQ(kbhit_count(), 5);
}

TEST(Keyboard, ExtendedKeyGivesZeroThenScanCode) {
  test::start({.keys = "<after 0><PgDn>"});
  EXPECT_EQ(kbhit(), 1);
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(kbhit(), 1);
  EXPECT_EQ(getch(), 81);
  EXPECT_EQ(kbhit(), 0);
}

TEST(Keyboard, UnseenAfterKeyIsTakenByABlockingRead) {
  test::start({.keys = "<after 100>q"});
  EXPECT_EQ(getch(), 'q');
}

// Long stretches of quiet kbhit() calls: the counts, the call that reports a key pressed during
// drawing and the blocking reads stay exact, also when the count is read or a key is read in
// the middle of a stretch.
TEST(Keyboard, LongQuietStretchesKeepExactCounts) {
  test::start({.keys = "a<after 1000>b<after 0>c"});
  for (int i = 0; i < 500; ++i) ASSERT_EQ(kbhit(), 0) << i;
  EXPECT_EQ(kbhit_count(), 500);
  EXPECT_EQ(getch(), 'a');  // b's count starts here
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(kbhit(), 0) << i;
  EXPECT_EQ(kbhit_count(), 1500);
  EXPECT_EQ(kbhit(), 1);  // the 1001st call after a was read
  EXPECT_EQ(kbhit_count(), 1501);
  EXPECT_EQ(getch(), 'b');
  EXPECT_EQ(kbhit(), 1);  // <after 0>: the first call reports c
  EXPECT_EQ(getch(), 'c');
  for (int i = 0; i < 300; ++i) ASSERT_EQ(kbhit(), 0) << i;
  EXPECT_EQ(kbhit_count(), 1802);
  EXPECT_TRUE(keyboard_script_done());
}

// A back-end whose real keyboard types 'k' at its `at`-th poll. With `knows` it tells the polls
// before that one as quiet, the way the window tells the polls between two looks at the clock.
class TypingBackend : public Backend {
 public:
  TypingBackend(long long at, bool knows, long long& polls, long long& calls)
      : at_(at), knows_(knows), polls_(polls), calls_(calls) {}
  void poll(std::deque<std::uint8_t>& typed) override {
    ++calls_;
    if (++polls_ == at_) typed.push_back('k');
  }
  void wait(std::deque<std::uint8_t>&) override { throw ProgramEnd{0}; }
  long long quiet_polls() const override { return knows_ && polls_ < at_ ? at_ - polls_ - 1 : 0; }
  void skip_polls(long long n) override { polls_ += n; }

 private:
  long long at_;
  bool knows_;
  long long& polls_;  // polls made or left out
  long long& calls_;  // polls made
};

TEST(Keyboard, PollsLeftOutAreAccountedToTheBackEnd) {
  for (const bool knows : {false, true}) {
    SCOPED_TRACE(knows ? "quiet polls known" : "no quiet polls");
    test::start({});
    long long polls = 0, calls = 0;
    set_backend(std::make_unique<TypingBackend>(5000, knows, polls, calls));
    for (int i = 1; i < 5000; ++i) ASSERT_EQ(kbhit(), 0) << i;
    EXPECT_EQ(kbhit(), 1);  // the 5000th poll typed the key
    EXPECT_EQ(polls, 5000);
    EXPECT_EQ(calls, knows ? 2 : 5000);  // known: the first poll and the one that types
    EXPECT_EQ(kbhit_count(), 5000);
    EXPECT_EQ(getch(), 'k');
    EXPECT_EQ(kbhit(), 0);
  }
}

// Calls left out before a change of back-end are the old one's polls; the new one is asked
// afresh.
TEST(Keyboard, ChangingTheBackEndSettlesTheQuietCalls) {
  test::start({});
  for (int i = 0; i < 10; ++i) EXPECT_EQ(kbhit(), 0);  // headless: all quiet after the first
  long long polls = 0, calls = 0;
  set_backend(std::make_unique<TypingBackend>(100, true, polls, calls));
  for (int i = 1; i < 100; ++i) ASSERT_EQ(kbhit(), 0) << i;
  for (int i = 0; i < 20; ++i) kbhit();
  EXPECT_EQ(kbhit_count(), 129);
  set_backend(nullptr);
  EXPECT_EQ(polls, 119);
  EXPECT_EQ(kbhit_count(), 129);
}

// A <clock N> is the value of the first clock reading once the keys before it have been read;
// a reading with none to take keeps the last value given, or, before any, the fixed clock.
TEST(Keyboard, ClockItemsAreTakenByReadingsInTheirPlace) {
  test::start({.keys = "a<clock 5>b<clock 6><clock 7>c", .clock = 1000});
  EXPECT_EQ(calendar_seconds(), 1000);  // 'a' not read yet: <clock 5> is not reached
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(calendar_seconds(), 5);
  EXPECT_EQ(calendar_seconds(), 5);
  EXPECT_EQ(getch(), 'b');
  EXPECT_EQ(calendar_seconds(), 6);
  EXPECT_EQ(calendar_seconds(), 7);
  EXPECT_EQ(calendar_seconds(), 7);
  test::start({.keys = "<clock 3>x<clock 4>yz", .clock = 1000});
  EXPECT_EQ(getch(), 'x');
  EXPECT_EQ(getch(), 'y');
  // Readings that were not made before 'y' was read only set the value.
  EXPECT_EQ(calendar_seconds(), 4);
}

// <close> ends the program at once: with <after N> in the (N+1)-th kbhit() call after the last
// press, whether or not a key waits; without, at the next blocking read.
TEST(Keyboard, CloseEndsTheProgramWhereItStands) {
  test::start({.keys = "a<after 0>b<after 3><close>"});
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(kbhit(), 1);  // b pressed: the count starts again
  EXPECT_EQ(kbhit(), 1);
  EXPECT_EQ(kbhit(), 1);
  EXPECT_EQ(kbhit(), 1);
  EXPECT_THROW(kbhit(), ProgramEnd);
  test::start({.keys = "a<close>"});
  EXPECT_EQ(kbhit(), 0);
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(kbhit(), 0);
  EXPECT_THROW(getch(), ProgramEnd);
}

// A request to end the run (a signal, from another thread) ends the program at the keyboard's
// next look: a blocking read at once, a drawing's kbhit() within a bounded number of calls even
// while nothing else could make a call report anything, with the request's status.
TEST(Keyboard, AnEndRequestEndsTheProgramAtItsNextLook) {
  test::start({.keys = "ab"});
  EXPECT_EQ(getch(), 'a');
  std::thread([] { request_end(130, 2); }).join();
  try {
    getch();
    ADD_FAILURE() << "the blocking read went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 130);
  }
  test::start({});
  EXPECT_EQ(kbhit(), 0);  // from here the calls are known to report nothing
  std::thread([] { request_end(143, 15); }).join();
  long long calls = 0;
  try {
    for (; calls < (1LL << 23); ++calls) kbhit();
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 143);
  }
  EXPECT_LE(calls, 1LL << 22);
  EXPECT_EQ(end_signal(), 15);
  clear_end_request();
  EXPECT_EQ(kbhit(), 0);
}

// An extended key counts as read once both its codes are.
TEST(Keyboard, ClockAfterAnExtendedKeyWaitsForItsScanCode) {
  test::start({.keys = "<Up><clock 8>", .clock = 1});
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(calendar_seconds(), 1);
  EXPECT_EQ(getch(), 72);
  EXPECT_EQ(calendar_seconds(), 8);
}

}  // namespace
}  // namespace vf
