// The Mandelbrot iteration for many points of one column at once, with exactly the values of the
// one-point iteration: what the drawing and the threads that compute it ahead run. The points of
// a column share their real part; only the imaginary parts differ.
#pragma once

#include <cstddef>
#include <cstdint>

#include "explorers/explorers.h"

namespace vf {

// out[r] = mandel_point({cx, cy[r]}, maxiter) for r < n, bit for bit: in four lanes of AVX2
// where the processor has it, one point at a time elsewhere.
void mandel_column(double cx, const double* cy, std::size_t n, std::int16_t maxiter, Iterate* out);

// Whether mandel_column works in AVX2 lanes on this machine.
bool mandel_lanes_available();

// The lane iteration on its own, for holding it against the one-point iteration: false (and
// nothing written) where the processor has no AVX2.
bool mandel_column_lanes(double cx, const double* cy, std::size_t n, std::int16_t maxiter,
                         Iterate* out);

}  // namespace vf
