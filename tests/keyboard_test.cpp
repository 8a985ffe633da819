#include "platform/keyboard.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vf
