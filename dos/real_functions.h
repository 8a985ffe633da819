// The real functions every picture uses: sin, cos, tan, exp, expm1, sinh and cosh, and sincos.
// They come from SLEEF's deterministic variants (no fused multiply-add, the same operations on
// every instruction set), so every processor, C library and browser gives the same bits, and
// the lanes below give exactly the one-value results. sqrt and the four operations need no such
// help: IEEE arithmetic rounds them correctly everywhere.
//
// sincos is a function of its own: in a few per cent of arguments its sine or cosine differs in
// the last bit from sin's or cos's. The complex functions of the explorers take sincos (they need
// both values of one argument); the generators take sin and cos, one value each, as they are
// written.
#pragma once

namespace vf::real {

double sin(double x);
double cos(double x);
double tan(double x);
double exp(double x);
double expm1(double x);
double sinh(double x);
double cosh(double x);

struct SinCos {
  double sin, cos;
};
SinCos sincos(double x);

// The functions for kLanes values at once (arrays of kLanes doubles), with the bits of the
// one-value functions. The library computes `lane_width()` of them per call: 8 with AVX-512, 4
// with AVX, 2 with SSE2 or Advanced SIMD, 1 elsewhere (chosen at first use).
inline constexpr int kLanes = 8;
void sincos_lanes(const double* x, double* sin, double* cos);
void sinh_lanes(const double* x, double* out);
void cosh_lanes(const double* x, double* out);

// sincos_lanes of two arrays and sinh_lanes and cosh_lanes of two more, with the same bits, in
// one call: what a step of a complex map built on complex cosh and tan needs (the parts of
// two arguments), without a call through the chosen width for each of the six.
struct PairedLanes {
  alignas(64) double sin[2][kLanes], cos[2][kLanes], sinh[2][kLanes], cosh[2][kLanes];
};
void paired_lanes(const double* circular0, const double* circular1, const double* hyperbolic0,
                  const double* hyperbolic1, PairedLanes& out);

int lane_width();
// Makes the lanes compute `width` values per call (1, 2, 4 or 8) where this processor can, so
// that every width can be checked against the others; 0 gives back the first-use choice. False,
// and nothing changed, for a width the processor does not have.
bool force_lane_width(int width);

}  // namespace vf::real
