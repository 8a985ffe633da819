// The parts of the hopalong generator that its picture is made of: the map step of its four
// variants with their sign and absolute-value functions, the colour bands and the status text.
#pragma once

#include <cstdint>

namespace vf::hop {

// -1 below 0; 0 from 0 up to (not including) the double 0.0001; 1 from there on. The single
// argument is compared with the double bound, so the float nearest 0.0001 (just below it)
// gives 0. NaN fails every test and comes back unchanged.
float sgn(float v);

// The 16-bit absolute value: -32768 has no positive counterpart and stays -32768.
std::int16_t abs16(std::int16_t v);

// The library's sine, cosine and tangent (in double) of a whole number from -32768 to 32770,
// the only arguments the variants take them of: z = |(int)(b x - c)| is 0 to 32767 or -32768,
// and 2 - z is -32765 to 2 or 32770. Each value is taken from the library once, when first
// asked for, and kept for the rest of the run: the same bits, without the cost per iteration.
inline constexpr int kWholeLowest = -32768, kWholeHighest = 32770;
double whole_sin(int n);
double whole_cos(int n);
double whole_tan(int n);

// One iteration of variant j (0..3) with parameters a, b, c: x becomes the new x, y becomes
// a minus the old x. Evaluated in extended precision, trigonometry and square root in double,
// the results stored as floats.
void step(std::int16_t j, float a, float b, float c, float& x, float& y);

// Colour of iteration q: 9 + q / 2000, with 16 (black) replaced by 14.
std::int16_t colour(std::int32_t q);

// The status text: the standard one, or on a screen whose largest column is 700 or more the
// long one.
inline constexpr const char* kLongStatus =
    "Press ESC to Quit     Space Bar to create a new image      Press lower case 'p' to Fit the "
    "image to the window";
const char* status(std::int16_t maxcol);

}  // namespace vf::hop
