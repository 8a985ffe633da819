#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/clock.h"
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
