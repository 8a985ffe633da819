// Checks shared by the tests of zap2 and zappo, whose parameter draws differ only in b[0]'s
// real part (6 - span R/di, span 13 in zap2 and 12 in zappo) and in what comes before.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/numeric.h"
#include "generators/complex_maps.h"
#include "tests/generator_checks.h"

namespace vf::test {

// The colours, multipliers and shift parameters of `p` against the formulas, rand() value by
// rand() value, with `ref` at the first colour draw: colours in the order rr, r, r1, r2; then
// a[0..3] and b[0..3] as base - span * rand() / 32767, the imaginary part's rand() first.
template <class P>
void expect_complex_draws(const P& p, ReferenceRandom& ref, extended b0_re_span) {
  const int rr = ref.colour_unlike({});
  const int r = ref.colour_unlike({rr});
  const int r1 = ref.colour_unlike({r, rr});
  const int r2 = ref.colour_unlike({r1, r, rr});
  EXPECT_EQ(p.colours.of_map[0], r);
  EXPECT_EQ(p.colours.of_map[1], rr);
  EXPECT_EQ(p.colours.of_map[2], r1);
  EXPECT_EQ(p.colours.of_map[3], r2);
  const extended di = 32767.0;
  const auto part = [&](extended base, extended span) {
    return static_cast<double>(base - span * ref.rand() / di);
  };
  for (int k = 0; k < 4; ++k) {
    const double im = part(ext(0.65), ext(1.3));
    EXPECT_EQ(p.a[k].imag(), im) << "a" << k;
    EXPECT_EQ(p.a[k].real(), part(ext(0.65), ext(1.3))) << "a" << k;
  }
  for (int k = 0; k < 4; ++k) {
    const double im = part(ext(6.5), 13);
    EXPECT_EQ(p.b[k].imag(), im) << "b" << k;
    EXPECT_EQ(p.b[k].real(), k == 0 ? part(6, b0_re_span) : part(ext(6.5), 13)) << "b" << k;
  }
  EXPECT_EQ(p.zx, 16);
  EXPECT_EQ(p.zy, 12);
  EXPECT_EQ(p.dx, 230);
  EXPECT_EQ(p.dy, 180);
}

// The ranges of the colours (9 to 14), the multipliers' parts (-0.65 to 0.65) and the shift
// parameters' parts: b[0]'s real part from 6 - b0_re_span to 6, every other from -6.5 to 6.5.
template <class P>
std::vector<Drawn<P>> complex_map_ranges(double b0_re_span) {
  std::vector<Drawn<P>> rows;
  for (int k = 0; k < 4; ++k) {
    const std::string n = std::to_string(k);
    rows.push_back({"colour " + n, 9, 14, [k](const P& p) { return p.colours.of_map[k]; }});
    rows.push_back({"re a" + n, -0.65, 0.65, [k](const P& p) { return p.a[k].real(); }});
    rows.push_back({"im a" + n, -0.65, 0.65, [k](const P& p) { return p.a[k].imag(); }});
    rows.push_back({"re b" + n, k == 0 ? 6 - b0_re_span : -6.5, k == 0 ? 6.0 : 6.5,
                    [k](const P& p) { return p.b[k].real(); }});
    rows.push_back({"im b" + n, -6.5, 6.5, [k](const P& p) { return p.b[k].imag(); }});
  }
  return rows;
}

}  // namespace vf::test
