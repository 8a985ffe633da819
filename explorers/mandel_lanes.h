// The Mandelbrot iteration for many points of one column (or one row) at once, with exactly the
// values of the one-point iteration: what the drawing, the threads that compute it ahead and the
// posters run.
// The points of a column share their real part and differ in their imaginary parts; the points
// of a row the other way round.
#pragma once

#include <cstddef>
#include <cstdint>

#include "explorers/explorers.h"

namespace vf {

// out[r] = mandel_point({cx, cy[r]}, maxiter) for r < n, bit for bit: in four lanes of AVX2
// where the processor has it, one point at a time elsewhere.
void mandel_column(double cx, const double* cy, std::size_t n, std::int16_t maxiter, Iterate* out);

// out[i] = mandel_point({cx[i], cy}, maxiter) for i < n, bit for bit: the points of a row.
void mandel_row(const double* cx, double cy, std::size_t n, std::int16_t maxiter, Iterate* out);

// The colours mandel_colour gives those points (as int8: -1 where the plot test fails), down a
// column and along a row: in 40 lanes of AVX-512 that take the next point as soon as theirs has
// ended, where the processor has it, through mandel_column or mandel_row elsewhere.
void mandel_column_colours(double cx, const double* cy, std::size_t n, std::int16_t maxiter,
                           std::int8_t* out);
void mandel_row_colours(const double* cx, double cy, std::size_t n, std::int16_t maxiter,
                        std::int8_t* out);
// The AVX-512 lanes on their own, for holding them against the one-point colours: false (and
// nothing written) where the processor has no AVX-512. Down a column, or along a row when `row`.
bool mandel_colour_lanes(double fixed, const double* varying, std::size_t n, std::int16_t maxiter,
                         bool row, std::int8_t* out);

// Whether mandel_column works in AVX2 lanes on this machine.
bool mandel_lanes_available();

// The lane iteration on its own, for holding it against the one-point iteration: false (and
// nothing written) where the processor has no AVX2.
bool mandel_column_lanes(double cx, const double* cy, std::size_t n, std::int16_t maxiter,
                         Iterate* out);
bool mandel_row_lanes(const double* cx, double cy, std::size_t n, std::int16_t maxiter,
                      Iterate* out);

}  // namespace vf
