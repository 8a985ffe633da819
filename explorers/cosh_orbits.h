// The orbits of the hyperbolic cosine explorer for many points at once, with exactly the values
// of the one-point iteration: what the threads that compute a drawing ahead run.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>

#include "explorers/explorers.h"

namespace vf {

// out[i] = cosh_point(c[i], maxiteration) for i < n, bit for bit.
void cosh_points(const std::complex<double>* c, std::size_t n, std::int16_t maxiteration,
                 Iterate* out);

}  // namespace vf
