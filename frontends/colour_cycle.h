// Colour cycling, the classic way to bring a 16-colour picture to life: the displayed colours of
// numbers 1 to 15 turn a step per frame (0, the background, stays black). Only what is shown
// changes: the screen keeps its colour numbers, and screenshots, captures and posters keep the
// standard palette. Pure, for every front-end.
#pragma once

#include <array>
#include <cstdint>

namespace vf {

// The colours (0xRRGGBB) the numbers are shown in after `phase` steps: number n (1..15) shows
// the standard colour of 1 + (n - 1 + phase) mod 15.
std::array<std::uint32_t, 16> cycled_palette(int phase);

class ColourCycle {
 public:
  // F3 (reverse: Shift+F3): starts turning that way; the same key again stops, the other key
  // turns the other way.
  void toggle(bool reverse);
  bool running() const { return direction_ != 0; }
  // One frame's step, while running.
  void step();
  // Stopped: the standard colours again.
  void stop();
  int phase() const { return phase_; }
  std::array<std::uint32_t, 16> palette() const { return cycled_palette(phase_); }

 private:
  int direction_ = 0;  // +1, -1, or 0: stopped
  int phase_ = 0;      // 0..14
};

}  // namespace vf
