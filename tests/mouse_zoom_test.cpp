#include "frontends/mouse_zoom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/keyboard.h"
#include "dos/place.h"
#include "explorers/explorers.h"
#include "tests/harness.h"

namespace vf {
namespace {

using Codes = std::vector<std::uint8_t>;

// An explorer's picture on a 640 x 480 screen: the box opens at (24, 3)-(615, 456) and one key
// moves it 4 pixels across or 3 down.
Place picture(PlaceKind kind = PlaceKind::explorer_picture, BoxEdges box = {24, 3, 615, 456}) {
  Place p;
  p.kind = kind;
  p.routine = "mandel";
  p.maxcol = 639;
  p.maxrow = 459;
  p.box = box;
  p.step_x = 4;
  p.step_y = 3;
  return p;
}

// Moves worked out by hand from the edges l + 4(u - g), r + 4(u + g), t + 3(v - g),
// b + 3(v + g) of the first box (24, 3, 615, 456).
TEST(MouseZoom, NearestMovesReachTheDraggedBox) {
  const struct {
    const char* what;
    BoxEdges wanted;
    BoxMoves moves;
  } kCases[] = {
      // u 5, v -2, g -10 give (84, 27, 595, 420) exactly.
      {"a reachable box", {84, 27, 595, 420}, {5, -2, -10}},
      {"a pixel off on every edge", {85, 26, 596, 421}, {5, -2, -10}},
      // Centre 2 px to the right: half a step, which goes to the fewer keys.
      {"half a step across", {26, 3, 617, 456}, {0, 0, 0}},
      // The whole picture: 4(24 + 24) + 3(3 + 3) = 210 over 50 is 4.2 grows.
      {"the whole picture", {0, 0, 639, 459}, {0, 0, 4}},
      // (300, 200)-(302, 201): centre shift -37/8 and -58/6 steps; 3712/50 = 74.24 shrinks,
      // but 73 leave the box 7 wide and 74 would turn it inside out.
      {"a tiny box", {300, 200, 302, 201}, {-5, -10, -73}},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(nearest_moves({24, 3, 615, 456}, 4, 3, c.wanted), c.moves) << c.what;
  EXPECT_EQ(moved_box({24, 3, 615, 456}, 4, 3, {5, -2, -10}), (BoxEdges{84, 27, 595, 420}));
}

TEST(MouseZoom, GesturesTypeTheExplorersKeys) {
  const Place open = picture(PlaceKind::zoom_box, {84, 27, 595, 420});
  const Place accepted = picture(PlaceKind::after_enter, {84, 27, 595, 420});
  // From the closed box: one shrink and one step right, as extended keys; the first 0 opens it.
  EXPECT_EQ(drag_keys(picture(), {32, 6, 615, 453}), (Codes{0, 81, 0, 77}));
  // A drag that the first box already matches only opens it.
  EXPECT_EQ(drag_keys(picture(), {24, 3, 615, 456}), (Codes{32}));
  EXPECT_EQ(drag_keys(open, {84, 30, 595, 423}), (Codes{0, 80}));
  EXPECT_EQ(drag_keys(open, {84, 27, 595, 420}), Codes{});
  EXPECT_EQ(drag_keys(accepted, {0, 0, 100, 100}), Codes{});
  EXPECT_EQ(drag_keys(Place{}, {0, 0, 100, 100}), Codes{});

  EXPECT_EQ(click_keys(open, 300, 200), (Codes{13}));
  EXPECT_EQ(click_keys(open, 600, 200), Codes{});
  EXPECT_EQ(click_keys(picture(), 300, 200), Codes{});
  EXPECT_EQ(click_keys(accepted, 5, 5), (Codes{32}));

  EXPECT_EQ(wheel_keys(picture(), 2), (Codes{0, 81, 0, 81}));
  EXPECT_EQ(wheel_keys(open, -1), (Codes{0, 73}));
  EXPECT_EQ(wheel_keys(accepted, 1), Codes{});
  EXPECT_EQ(wheel_keys(Place{}, 1), Codes{});
}

TEST(MouseZoom, PressAndReleaseMakeADragOrAClick) {
  const Place open = picture(PlaceKind::zoom_box, {84, 27, 595, 420});
  MouseZoom mouse;
  // Below the picture (the help line) the mouse does nothing.
  EXPECT_FALSE(mouse.press(open, 300, 470));
  EXPECT_EQ(mouse.release(open, 300, 470).kind, Gesture::Kind::none);
  // Two pixels of wobble is still a click, where the button went down.
  ASSERT_TRUE(mouse.press(open, 300, 200));
  mouse.motion(302, 201);
  EXPECT_FALSE(mouse.preview(open));
  const Gesture click = mouse.release(open, 302, 201);
  EXPECT_EQ(click.kind, Gesture::Kind::click);
  EXPECT_EQ(gesture_keys(open, click), (Codes{13}));
  // Corners in any order, the rectangle kept within the picture; the preview is the box the
  // keys give.
  ASSERT_TRUE(mouse.press(open, 595, 423));
  mouse.motion(84, 30);
  EXPECT_EQ(mouse.preview(open), (BoxEdges{84, 30, 595, 423}));
  const Gesture drag = mouse.release(open, 84, 30);
  EXPECT_EQ(drag.framed, (BoxEdges{84, 30, 595, 423}));
  EXPECT_EQ(gesture_keys(open, drag), (Codes{0, 80}));
  EXPECT_FALSE(mouse.pressed());
  ASSERT_TRUE(mouse.press(open, 10, 10));
  EXPECT_EQ(mouse.release(open, -50, 900).framed, (BoxEdges{0, 10, 10, 459}));
  // The keys come from the place as it is when they are typed: the same drag after Enter types
  // nothing.
  EXPECT_EQ(gesture_keys(picture(PlaceKind::after_enter), drag), Codes{});
}

// Gestures become keys from the place at the moment they are typed, a buffer of whole keys at a
// time.
TEST(MouseZoom, GesturesAreTypedABufferOfWholeKeysAtATime) {
  Gesture tiny;
  tiny.kind = Gesture::Kind::drag;
  tiny.framed = {300, 200, 302, 201};
  // 73 PgDn, 5 Left and 10 Up (above): 88 extended keys, 176 codes, five buffers of 32 and one
  // of 16.
  GestureKeys gestures;
  gestures.add(Gesture{});  // nothing happened: nothing to type
  EXPECT_FALSE(gestures.pending());
  gestures.add(tiny);
  Codes typed;
  std::vector<std::size_t> sizes;
  while (gestures.pending()) {
    const Codes part = gestures.next(picture(), 32);
    sizes.push_back(part.size());
    typed.insert(typed.end(), part.begin(), part.end());
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{32, 32, 32, 32, 32, 16}));
  EXPECT_EQ(typed, drag_keys(picture(), tiny.framed));
  // An extended key is never split: three codes of room take one key.
  gestures.add(tiny);
  EXPECT_EQ(gestures.next(picture(), 3), (Codes{0, 81}));
  gestures = GestureKeys{};
  // The drag made over the picture, typed after Enter: no keys.
  gestures.add(tiny);
  EXPECT_EQ(gestures.next(picture(PlaceKind::after_enter), 32), Codes{});
  EXPECT_FALSE(gestures.pending());
}

TEST(MouseZoom, ASecondFingerGivesUpTheDrag) {
  const Place open = picture(PlaceKind::zoom_box, {84, 27, 595, 420});
  MouseZoom mouse;
  ASSERT_TRUE(mouse.press(open, 100, 100));
  mouse.motion(200, 200);
  mouse.cancel();
  EXPECT_FALSE(mouse.pressed());
  EXPECT_FALSE(mouse.preview(open));
  EXPECT_EQ(mouse.release(open, 200, 200).kind, Gesture::Kind::none);
}

// The keys a drag types, run through the explorers themselves, leave the zoom box where the
// drag said it would be.
TEST(MouseZoom, TheExplorersDrawTheBoxTheDragGives) {
  const BoxEdges drags[] = {
      {100, 50, 300, 200}, {0, 0, 639, 459}, {500, 400, 520, 410}, {10, 300, 620, 330}};
  for (auto routine : {&mandel, &cosh1}) {
    for (const BoxEdges& d : drags) {
      const std::optional<BoxEdges> expected = drag_result(picture(), d);
      ASSERT_TRUE(expected);
      std::string keys;
      for (std::uint8_t c : drag_keys(picture(), d)) keys += "<" + std::to_string(c) + ">";
      test::run({keys}, [routine] { return (*routine)(0); });
      EXPECT_EQ(current_place().kind, PlaceKind::zoom_box);
      EXPECT_EQ(current_place().box, *expected) << d.lpos << "," << d.tpos;
    }
  }
}

}  // namespace
}  // namespace vf
