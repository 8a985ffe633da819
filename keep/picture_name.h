// Names of show pictures. A picture of the mixed show is given by its generator, the 16-bit seed
// its randomize() drew (the low 16 bits of the clock reading) and the screen size: its name is
// GENERATOR:SEED ("circ:40417"), and it holds at the size it was drawn at, written after it as
// @WxH where that is not 640 x 480 ("circ:40417@800x600").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vf {

// The generator the show calls for a draw of random(12) + 1 (1..12): "circ" at four of the
// twelve places, each other generator at one; "" for any other number.
const char* show_generator_name(int which);

// GENERATOR:SEED, with @WxH when the size is not 640 x 480.
std::string picture_name(std::string_view generator, std::uint16_t seed, int width = 640,
                         int height = 480);

struct Place;
// The name of the show picture at `place` (dos/place.h); the generator alone before its seed is
// known.
std::string show_picture_name(const Place& place);

struct PictureName {
  std::string generator;
  std::uint16_t seed = 0;
  int width = 0, height = 0;  // 0: no size given
};

// Reads GENERATOR:SEED[@WxH]; nothing (and what is wrong in `error`) when it is not one.
std::optional<PictureName> parse_picture_name(std::string_view text, std::string& error);

// The start-up seed (the first clock reading, whose low 16 bits seed the random numbers) for
// which the show's first draw of random(12) + 1 calls `generator`: the smallest such value.
std::uint16_t start_seed_for(std::string_view generator);

}  // namespace vf
