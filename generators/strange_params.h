// The parts of the strange-attractor generator that decide its picture: the parameter draw,
// and the colours of the chain.
#pragma once

#include <array>
#include <cstdint>

namespace vf {

// Coefficient tables indexed by map number. A chain runs up to map 22 and the pair loop fills
// entry j + 1 when j is odd (at most 22), so the tables hold entries 0..22: a chain longer than
// twelve maps gets all its maps from the same formulas, and the picture shows every one of
// them in its colour. Entry 0 is not used.
inline constexpr int kStrangeMaps = 23;

struct StrangeParams {
  std::int16_t rr = 0, r = 0;     // colours of base map 2 and base map 1: 9..14, never equal
  std::int16_t j = 0;             // last chain map, 3..22: the chain is maps 3..j
  std::int16_t sam = 0;           // family, 1 or 2; divides the base maps' second formula
  std::int16_t zee = 0, zip = 0;  // offset sign switch, drawn as zee in family 2, zip in 1
  // Maps 1 and 2: a..d angles (radians), e, f offsets. Chain maps: x' = a x + b y + e,
  // y' = c x + d y + f.
  std::array<float, kStrangeMaps> a{}, b{}, c{}, d{}, e{}, f{};
};

// Draws one parameter set from the current state of the random generator: colours, chain
// length, family, base maps, the chain's linear parts, the sign switch and the chain's offsets,
// one rand() or random() call per written draw, in that order.
StrangeParams strange_parameters();

// Colour of the point made by chain map k (3..22): 23 - k, with 4, 8, 6 and 7 replaced.
// Inline: it is asked for every chain point plotted.
constexpr std::int16_t strange_chain_colour(std::int16_t k) {
  auto ko = static_cast<std::int16_t>(23 - k);
  if (ko == 4) ko = 9;
  if (ko == 8) ko = 14;
  if (ko == 6) ko = 10;
  if (ko == 7) ko = 11;
  return ko;
}

// strange_chain_colour(k) for the chain maps 3 to 22, looked up rather than worked out at every
// point.
inline constexpr auto kStrangeChainColours = [] {
  std::array<std::int16_t, kStrangeMaps> colours{};
  for (std::int16_t k = 3; k < kStrangeMaps; ++k) colours[k] = strange_chain_colour(k);
  return colours;
}();

}  // namespace vf
