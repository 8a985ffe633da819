/*
 * Checks a software form of the extended format, with its 64-bit significand, bit for bit,
 * together with the functions that turn ranges, cells and map points into doubles and 16-bit
 * integers. Tables of exactly computed answers are the check that needs no special hardware: each
 * row goes through the software operation, and the result is compared as raw bits or as a Triple,
 * since == would take -0 for +0 and reject equal NaNs. Where long double is the same format,
 * long_double_of and triple_of_bits carry values in and out of it, so the native type first
 * confirms the tables and then serves as the reference for a long run of random operands.
 */
#include "dos/extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "dos/numeric.h"

namespace vf {
namespace {

// Computed with exact rationals by tests/reference/extended_ref.py: each operation rounded to a
// 64-bit significand, the result to double. The last rows of each table are cases where rounding
// twice gives another double than rounding the exact value once.
struct StepCase {
  // The two ends of a range. Nothing requires low < high: rows with high below low expect a
  // negative step, and rows with equal ends expect +0.
  double low, high;
  // The divisor of the range, a 16-bit integer as in the functions under test; the rows keep it
  // positive and never zero.
  std::int16_t cells;
  // The quotient (high - low) / cells after its last rounding, to double. It is written in
  // hexadecimal floating point so that the literal is the exact double and no decimal conversion
  // can shift its last bit.
  double want;
};
// First row by hand: (3 - -3) / 639 = 6 / 639, about 0.00939, which is 0x1.33ae45b57bcb2p-7. The
// row of the two smallest subnormal doubles has a difference of 2^-1074; a third of that is under
// half of the smallest double, so the step comes out as +0.
constexpr StepCase kSteps[] = {
    {-0x1.8000000000000p+1, 0x1.8000000000000p+1, 639, 0x1.33ae45b57bcb2p-7},
    {-0x1.599999999999ap+1, 0x1.b333333333333p+0, 639, 0x1.c343ddb4d7b27p-8},
    {-0x1.0000000000000p+1, 0x1.0000000000000p+1, 459, 0x1.1d8f5672e4abdp-7},
    {-0x1.8000000000000p+1, 0x1.8000000000000p+1, 459, 0x1.ac5701ac5701bp-7},
    {0x1.999999999999ap-4, 0x1.99999999a999ap-4, 639, 0x1.9a3db2474fb98p-50},
    {-0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997, 459, 0x1.7e7991c69ea14p-1005},
    {0x1.7e43c8800759cp+996, -0x1.7e43c8800759cp+996, 639, -0x1.324a57bcb7c48p+988},
    {0x0.0000000000001p-1022, 0x0.0000000000002p-1022, 3, 0x0.0p+0},
    {-0x1.a6b50b0f27bb3p-5, -0x1.a6b50b0f27612p-5, 1919, 0x1.80778767631e5p-58},
    {0x1.0000000000000p+0, 0x1.0000000000001p+0, 7, 0x1.2492492492492p-55},
    {0x1.e7c987147d500p-45, 0x1.b8aeee265beafp-3, 1919, 0x1.d64ea21c6552dp-14},
    {-0x1.b07bc065ff5dap-47, -0x1.b07afead84253p-47, 8191, 0x1.837d125972cb9p-77},
    {0x1.4a7161b481836p-3, 0x1.4a71ae378d012p-3, 399, 0x1.88b90329b44a7p-30},
    {0x1.2497947c9bb82p-50, 0x1.26d23b0cb17c4p-50, 8191, 0x1.1d5c32ec7973dp-70},
    {0x1.887840b9b5010p+6, 0x1.8a94b29bf950dp+6, 459, 0x1.2d6cb182203e7p-10},
    {0x1.7215f83ac4938p-33, 0x1.0778492228e71p-32, 639, 0x1.f6b7d00b62161p-44},
    {-0x1.f46274fe7cbb4p-59, 0x1.b806f39623b4ap-40, 459, 0x1.ead6636d419f7p-49},
    {-0x1.e8d3e6c285208p-55, 0x1.969cfbf8ad657p-33, 639, 0x1.45ccbb2e1006dp-42},
    {0x1.377836cb49116p-43, 0x1.021ceb2dc49d5p-6, 319, 0x1.9e467d7a59b0ap-15},
    {-0x1.6c03872470760p+2, 0x1.4f346b959d6a0p+1, 1023, 0x1.0a1162d053aa7p-7},
    {-0x1.fa3ca58f16998p-24, -0x1.fa3ca57d3d405p-24, 639, 0x1.c9a660f394a1ep-62},
    {0x1.cbf9415d65098p-20, 0x1.cbf9415d6ed7cp-20, 1023, 0x1.3a1685a1685a1p-67},
    {-0x1.9620691cf1fb4p-19, -0x1.9620691cf1f9dp-19, 1079, 0x1.5d3dec8b81c79p-77},
    {-0x1.f4b4eb058510ep-33, -0x1.f4b4b973a7251p-33, 8191, 0x1.8c9b543921c91p-65},
    {-0x1.3d52c42fc2b50p-58, 0x1.34fd86936dc7ap-10, 1919, 0x1.49c2edce080a8p-21},
    {0x1.bc1b21145c840p+0, 0x1.bc1b21145c840p+0, 399, 0x0.0p+0},
    {0x1.e2bbda5e19f78p-57, 0x1.910e7754b5489p-34, 639, 0x1.4158e6685b011p-43},
    {-0x1.1098df26fbd4ep-11, -0x1.ded6b08bcf722p-12, 1919, 0x1.1b43dd59eac86p-25},
    {-0x1.42d88b30daaccp-47, 0x1.378148aa6de30p-10, 319, 0x1.f3f86e35b7bc3p-19},
    {0x1.0d1f57e96ad70p-16, 0x1.a3e6da3d5c864p-1, 8191, 0x1.a3f1df8da920bp-14},
    {-0x1.d593abe633148p-17, 0x1.641104d81fcacp+3, 639, 0x1.1d4ca067a5162p-6},
    {-0x1.f55aabd1a558cp-51, 0x1.d1a190c7fcc88p+4, 1079, 0x1.b9e57d4d18b4dp-6},
    {0x1.de0886fa131acp+1, 0x1.de0886fa5345ep+1, 1023, 0x1.00ecbb2ecbb2fp-43},
    {-0x1.520457af4de1ep+4, -0x1.37f04f56ff273p+4, 319, 0x1.4ed9187dee141p-8},
    {0x1.45aea6504d6d6p-15, 0x1.45afff353cfd8p-15, 1919, 0x1.7014356da8389p-42},
    {0x1.180c0e795b762p-56, 0x1.0ffa5aad84374p-52, 399, 0x1.468b5b7553687p-61},
    {-0x1.ffec745caa592p-55, 0x1.f9287e9f7d9cep-43, 1079, 0x1.df86fd4bef4d2p-53},
    {-0x1.6ddfe1e28adf8p-47, -0x1.6d048cc4f4244p-47, 1023, 0x1.b718012dc1f08p-66},
    {-0x1.8d8cd8d90bc64p+6, -0x1.8d8cd8d90bc64p+6, 639, 0x0.0p+0},
    {0x1.5890417e31838p+0, 0x1.5891dddf4586bp+0, 1919, 0x1.b819b25f73207p-27},
    {0x1.f2442f84e8c9cp-23, 0x1.69ca4d686d320p-1, 459, 0x1.9390c1aba0932p-10},
    {-0x1.aac075e2dec68p-23, -0x1.e93c39c240322p+1, 1079, -0x1.d04c214d94fbcp-9},
    {0x1.f14b2e16a5f2cp-56, -0x1.f09df058def4cp+1, 459, -0x1.14faf2401143ep-7},
    {-0x1.8828ebb18a4d0p-18, -0x1.701d38284f938p-1, 1079, -0x1.5d58ed548f0bep-11},
    {-0x1.38f9a0c78bf2ep-61, 0x1.4e4b68ff78898p-1, 459, 0x1.74e520e76d5b8p-10},
    {0x1.0c45662f4b698p-38, -0x1.a7ac8b81b7014p+1, 459, -0x1.d8984fc374adcp-8},
    {0x1.0b1fb4075c244p-53, -0x1.66c2f79c1c5a0p-2, 639, -0x1.1f755b6e42c94p-11},
    {0x1.95b0ee119ee72p-15, -0x1.b4eb859aa0efcp+0, 1079, -0x1.9ea91bbefb168p-10},
};
// One point on an axis: low + cell * step, with the product and the sum each rounded to the
// format's 64 bits and the sum then rounded to double.
struct CoordinateCase {
  // Both are doubles and enter the format exactly. The step may be negative, in which case the
  // coordinates run downwards from low.
  double low, step;
  // Signed, and used over its whole range: the rows include 32767 and -32768, so a multiplication
  // that negates the cell in 16 bits would show up.
  std::int16_t cell;
  double want;
};
// The fifth row shows why the precision matters. Its step is a third rounded down, so 3 * step is
// exactly 1 - 2^-54. That needs 54 bits: the format holds it and the sum with -1 is -2^-54, while
// plain double arithmetic would round the product to 1 and give 0. In the row that expects
// INFINITY the sum is about 2.02 * 2^1023, which the format still holds; it overflows in the
// conversion to double.
constexpr CoordinateCase kCoordinates[] = {
    {-0x1.8000000000000p+1, 0x1.33ae45b57bcb2p-7, 317, -0x1.8099d722dabcbp-6},
    {-0x1.599999999999ap+1, 0x1.c343ddb4d7b28p-8, 635, 0x1.ac2623bc5fd48p+0},
    {-0x1.a6b50b0f27bb3p-5, 0x1.5555555555555p-47, 24, -0x1.a6b50b0f1fbb3p-5},
    {0x0.012688b70e62bp-1022, 0x0.0008d6057ddf2p-1022, 1000, 0x0.23aa8e2abdf7bp-1022},
    {-0x1.0000000000000p+0, 0x1.5555555555555p-2, 3, -0x1.0000000000000p-54},
    {0x1.0000000000000p-1, -0x1.0000000000000p-60, 32767, 0x1.ffffffffffe00p-2},
    {-0x1.0000000000000p-1, 0x1.0000000000000p-60, -32768, -0x1.0000000000100p-1},
    {0x1.1ccf385ebc8a0p+1023, 0x1.d2a1be4048f90p+1009, 8191, INFINITY},
    {0x1.8000000000000p+1, -0x1.33ae45b57bcb2p-8, 639, -0x1.3800000000000p-54},
    {-0x1.ff9be4cded108p-38, -0x1.484d2f12f28b8p-18, 31715, -0x1.3dc0641df09fbp-3},
    {-0x1.31fbc3813bbe8p-23, -0x1.dac888341ec80p-31, -26525, 0x1.7defc009fe3b3p-16},
    {-0x1.bcfcc31745108p-7, 0x1.b5ebb6fa7de20p-13, 31208, 0x1.a0340fd2e5614p+2},
    {0x1.05965cead7652p-38, 0x1.d5e86060a0ea8p-56, -24847, 0x1.b2186f448d792p-39},
    {0x1.f1b0b21532860p-20, 0x1.86d04a8925164p-62, -25174, 0x1.f1b0b1efaac46p-20},
    {-0x1.50cb41708b7e8p-30, 0x1.06c497eec079cp-59, -27616, -0x1.50ceb74147ac6p-30},
    {0x1.98505b6885138p-40, -0x1.7e9d38f71ce80p-48, 24453, -0x1.1a559eedc72e1p-33},
    {0x1.80211b9b90078p-29, -0x1.7172c861ef80cp-39, -21921, 0x1.0327f44df0bb0p-24},
    {0x1.7de18ac59f2eap+0, 0x1.e17e4451b2cfep-17, 14431, 0x1.b2e4b12c3be61p+0},
    {-0x1.4cbe4aa440a48p-45, -0x1.f6f44e2c21f68p-29, -13002, 0x1.8f22502402daap-15},
    {-0x1.9b45eef60ffc6p-13, 0x1.587c70b71e6f6p-57, -9519, -0x1.9b45eef930901p-13},
    {0x1.007ff73aabfcap-40, 0x1.5eb8a737cf87cp-41, 4069, 0x1.5c88df9c88af1p-29},
    {-0x1.f8f91d5182cd4p-36, 0x1.91328d3c5b498p-25, 408, 0x1.3fb428fc86e98p-16},
    {-0x1.c6aa2a9a8fbc0p-33, -0x1.b82490a83c0a0p-26, 30597, -0x1.9afb5b955f4a2p-11},
    {-0x1.c3f008a25de56p-37, -0x1.17927347f4400p-64, -12027, -0x1.c3e99ed4b426bp-37},
    {-0x1.68c11adac94a0p-46, 0x1.b230aff2c66e8p-20, 21586, 0x1.1e061aa8090b4p-5},
    {0x1.a08f2654b5a20p-13, -0x1.3d1efbcf7cc8ep-47, -29286, 0x1.a08f49c23f40bp-13},
    {-0x1.4baf2beb2df00p-12, 0x1.992f69747906cp-3, 21055, 0x1.06ebc398d5b00p+12},
    {0x1.11076a9fc7d24p-11, 0x1.7952b3663477ap-28, 26168, 0x1.5c5c2968c373dp-11},
    {0x1.a78f73349c700p-31, -0x1.4583515d04feap-44, 9692, 0x1.338db28d793a0p-34},
    {-0x1.bdfa1a3322208p-35, -0x1.8f398c4f1ccbcp-26, 13451, -0x1.47c1d678f76c8p-12},
    {0x1.f4000d6827b7cp-9, 0x1.af8c23218b38cp-5, 21019, 0x1.14d10c90e7f0cp+10},
    {0x1.a4b4e80cb583ep-28, -0x1.e7028f9cea620p-57, 10601, 0x1.a4b271d36d1bap-28},
    {0x1.bf4c6388760f2p-7, 0x1.cc3f45b632a0ap-33, -18632, 0x1.bf2bad3133a20p-7},
    {-0x1.addbc574854d0p-5, 0x1.ce79de54e9476p-59, -14271, -0x1.addbc57486dfdp-5},
    {-0x1.9ff40a93bb4bap-33, 0x1.3a6c1f575d94ep-14, -20432, -0x1.881b5616836dfp+0},
    {0x1.464f94fde6702p-31, -0x1.4cad2c77104e0p-43, -5739, 0x1.8c373c1d7c8c3p-30},
    {-0x1.9427bc895a760p-23, -0x1.6866f2e698bc0p-60, -17987, -0x1.9427b97206ab2p-23},
    {-0x1.24e8e66b25784p-26, 0x1.d15a472c9bf00p-20, -21060, -0x1.2b1516b5aacbfp-5},
    {0x1.6b2e73e825f66p-12, 0x1.bf40a4bac76bep-22, 13439, 0x1.858ef15d270acp-8},
    {-0x1.458d0becc9df0p-29, -0x1.6d025bfc88674p-37, 3632, -0x1.5801e84fb9918p-25},
    {0x1.67f72a3db6808p+1, -0x1.93b6a550279bcp-28, 1862, 0x1.67f6ce7aa2cd6p+1},
    {0x1.3a159a3165af0p+0, 0x1.68b041e9c86acp-26, 350, 0x1.3a161579a4366p+0},
    {0x1.bdc82131947e0p-1, 0x1.60b2efc1240a0p-36, 1564, 0x1.bdc8223eed242p-1},
    {-0x1.428d284527690p+1, 0x1.4a764699aba64p-34, 1406, -0x1.428d276248b60p+1},
    {0x1.7eb3126b4f06cp+1, -0x1.265f7ad4076c6p-15, 874, 0x1.7ac61071f7256p+1},
    {-0x1.b7875b795332ap+1, 0x1.ff85cf370ac42p-23, 1712, -0x1.b779feaa79728p+1},
    {-0x1.cc4380304f8b0p-2, 0x1.bf3bd788350e8p-38, 718, -0x1.cc437fe1e9edap-2},
    {-0x1.33c7c3b467a50p-1, 0x1.9889d59391356p-34, 1426, -0x1.33c7bf428fc12p-1},
    {0x1.cc9a81b607e18p+1, 0x1.412940cf724acp-29, 116, 0x1.cc9a83fc22a70p+1},
    {0x1.dbbf6d74586a4p+0, -0x1.d1a9953f78200p-21, 959, 0x1.db88ea2227a42p+0},
    {-0x1.409550532e0dap+1, -0x1.08175b54ee764p-15, 1628, -0x1.4724c4dbfe2a2p+1},
    {0x1.2078b69bf7ad8p+0, -0x1.629a6f693d8f8p-18, 1115, 0x1.1ef698f327d5cp+0},
};

// Comparing patterns instead of values makes the sign of a zero count: 0.0 == -0.0 holds, but
// their bits differ in the top one.
std::uint64_t bits(double v) {
  return double_bits(v);
}

// The program's operations and the software form give the table's values.
TEST(Extended, TheIndependentTable) {
  // Takes both results for one row, so that a failure tells which of the two went wrong: the
  // message of the software one has a suffix, the other has none.
  const auto expect = [](double program, double soft, double want, const std::string& what) {
    EXPECT_EQ(bits(program), bits(want)) << what;
    EXPECT_EQ(bits(soft), bits(want)) << what << " (software form)";
  };
  // Names a row by its inputs in %a form, which can be pasted back as an exact literal. Two
  // doubles take at most 24 characters each and the integer at most 11, so 96 is enough, and
  // snprintf would cut the text short before it overran the buffer.
  const auto text = [](double a, double b, int n) {
    char s[96];
    std::snprintf(s, sizeof s, "%a %a %d", a, b, n);
    return std::string(s);
  };
  // The functions get the row's 16-bit divisor as it stands; only the message widens it to int.
  for (const StepCase& c : kSteps)
    expect(extended_step(c.low, c.high, c.cells), soft_step(c.low, c.high, c.cells), c.want,
           "step " + text(c.low, c.high, c.cells));
  for (const CoordinateCase& c : kCoordinates)
    expect(extended_coordinate(c.low, c.step, c.cell), soft_coordinate(c.low, c.step, c.cell),
           c.want, "coordinate " + text(c.low, c.step, c.cell));
}

// The format's operations, from exact rationals by tests/reference/extended_ops_ref.py: ties to
// even in sums, differences, products and quotients, sums near cancellation, operands 60 to 70
// binary places apart, whole-number and float-sized divisors, results that overflow or become
// subnormal.
struct Triple {
  // The leading bit is explicit, unlike in a double: a nonzero finite value has bit 63 set, and
  // the number is significand * 2^(exponent - 63). So {0xc000000000000000, 0} is 1.5.
  std::uint64_t significand;
  // Unbiased, and wider than the format's own 15-bit field, for two reasons. Subnormal values are
  // held normalised, which takes exponents down to -16445, and two values outside the range serve
  // as marks: the tables write zero with -65536 and infinity with 65536.
  std::int32_t exponent;
  // Kept for zeros as well, so that -0 and +0 are different triples.
  bool negative;
};
// A row reads a op b = want, with both operands already exact in the format, so that the one
// rounding in play is that of the operation itself. The first row is 1 + 2^-64, halfway between 1
// and the next value 1 + 2^-63; it goes to 1, whose last bit is even. The second starts from 1 +
// 2^-63, and the same tie goes up to 1 + 2^-62.
struct OperationCase {
  Triple a;
  // One of + - * and /, as apply reads it; a character it doesn't know would be taken for a
  // division.
  char op;
  // The result is stored in the same normalised form as the operands. The product 2^-16000 * 1.5 *
  // 2^-446 is three quarters of the smallest subnormal, so it rounds up to {0x8000000000000000,
  // -16445}; without the 1.5 it is exactly half of it, and the tie goes to zero.
  Triple b, want;
};
// clang-format off
constexpr OperationCase kOperations[] = {
    {{0x8000000000000000, 0, false}, '+', {0x8000000000000000, -64, false}, {0x8000000000000000, 0, false}},
    {{0x8000000000000001, 0, false}, '+', {0x8000000000000000, -64, false}, {0x8000000000000002, 0, false}},
    {{0x8000000000000000, 0, false}, '-', {0x8000000000000000, -65, false}, {0x8000000000000000, 0, false}},
    {{0x8000000000000000, 0, false}, '-', {0x8000000000000000, -66, false}, {0x8000000000000000, 0, false}},
    {{0x8000000000000000, 0, false}, '-', {0x8000000000000001, -65, false}, {0xffffffffffffffff, -1, false}},
    {{0x8000000000000000, 0, false}, '+', {0x8000000000000001, -64, false}, {0x8000000000000001, 0, false}},
    {{0x8000000000000000, 0, false}, '-', {0x8000000000000001, -64, true}, {0x8000000000000001, 0, false}},
    {{0xffffffffffffffff, 0, false}, '+', {0x8000000000000000, -64, false}, {0x8000000000000000, 1, false}},
    {{0x8000000000000003, 5, false}, '-', {0x8000000000000001, 5, false}, {0x8000000000000000, -57, false}},
    {{0x8000000000000000, 3, true}, '+', {0x8000000000000000, 3, false}, {0x0000000000000000, -65536, false}},
    {{0x8000000000000001, 0, false}, '*', {0xffffffffffffffff, 0, false}, {0x8000000000000000, 1, false}},
    {{0xffffffff00000001, 0, false}, '*', {0xffffffff00000001, 0, false}, {0xfffffffe00000003, 1, false}},
    {{0x8000000000000000, 0, false}, '/', {0xc000000000000000, 0, false}, {0xaaaaaaaaaaaaaaab, -1, false}},
    {{0x8000000000000000, 0, false}, '/', {0xa000000000000000, 3, true}, {0xcccccccccccccccd, -4, true}},
    {{0xfffffffffffffffe, 1, false}, '/', {0xffffffffffffffff, 0, false}, {0xffffffffffffffff, 0, false}},
    {{0x8000000000000000, 16000, false}, '*', {0x8000000000000000, 383, false}, {0x8000000000000000, 16383, false}},
    {{0xc000000000000000, 16000, false}, '*', {0x8000000000000000, 383, true}, {0xc000000000000000, 16383, true}},
    {{0xffffffffffffffff, 16383, false}, '+', {0x8000000000000000, 16319, false}, {0x8000000000000000, 65536, false}},
    {{0x8000000000000000, -16000, false}, '*', {0x8000000000000000, -382, false}, {0x8000000000000000, -16382, false}},
    {{0x8000000000000000, -16000, false}, '*', {0xc000000000000001, -400, true}, {0xc000000000000000, -16400, true}},
    {{0x8000000000000000, -16000, false}, '*', {0x8000000000000000, -446, false}, {0x0000000000000000, -65536, false}},
    {{0x8000000000000000, -16000, false}, '*', {0xc000000000000000, -446, false}, {0x8000000000000000, -16445, false}},
    {{0x8000000000000000, -16000, false}, '*', {0x8000000000000000, -445, false}, {0x8000000000000000, -16445, false}},
    {{0x8000000000000000, -16380, false}, '/', {0x8000000000000000, 30, false}, {0x8000000000000000, -16410, false}},
    {{0x8000000000000001, -16382, false}, '-', {0x8000000000000000, -16382, false}, {0x8000000000000000, -16445, false}},
    {{0xabcdef0123456789, -16382, false}, '/', {0x8000000000000000, 5, false}, {0xabcdef0123456780, -16387, false}},
    {{0xda4c372aa68b93d3, -42, true}, '-', {0xd2dd8811f8cc73bc, 33, true}, {0xd2dd8811f8cc73bc, 33, false}},
    {{0xf0d31e5460dc3d9d, -59, false}, '+', {0xf39e3e0000000000, 8, true}, {0xf39e3e0000000000, 8, true}},
    {{0xd1e6fc42edad9fc0, -44, false}, '/', {0xd1e6fc43c625d6e7, -44, false}, {0xfffffffef7fd8be5, -1, false}},
    {{0x9736a02b8c43c209, 66, false}, '/', {0xc3861734f6b7a7da, -36, false}, {0xc5fbf5f087970f51, 101, false}},
    {{0x898d3aab2736a682, 2, true}, '-', {0x898d3aab2736a683, 2, false}, {0x898d3aab2736a682, 3, true}},
    {{0xa172c19724d00315, -9, false}, '-', {0xa172c1972e6b6ee5, -9, true}, {0xa172c197299db8fd, -8, false}},
    {{0xcb491164cdde0da4, -38, false}, '-', {0x847de30000000000, -11, false}, {0x847de2e696ddd366, -11, true}},
    {{0xef3f2b0f84e76f2c, 3, true}, '/', {0x8ecb000000000000, 15, false}, {0xd6762032e3558a60, -12, true}},
    {{0xf97f28263be517a2, 9, false}, '-', {0xf97f28263be4b0dc, 9, false}, {0xcd8c000000000000, -40, false}},
    {{0xce10a2babf6742ae, -66, false}, '*', {0xce10a2babf675a66, -66, false}, {0xa5dec6f94ad311c9, -131, false}},
    {{0x9855a77e7fdd29d4, -68, true}, '-', {0xb60e780000000000, 18, false}, {0xb60e780000000000, 18, true}},
    {{0xbd2e4c8f3223ffa7, -41, false}, '/', {0xe4439ce305741032, -10, true}, {0xd42af6389df12e77, -32, true}},
    {{0xca182a80b2085657, 27, false}, '-', {0xb55cb90000000000, -9, false}, {0xca182a80a6b28ac7, 27, false}},
    {{0xbb94133854eff3bb, 59, false}, '*', {0xbb94133aaeb5464d, 59, false}, {0x8971a9bc3f996318, 119, false}},
    {{0x8ce675dc454d8a98, 17, true}, '/', {0x8154aa883ad6701d, 22, false}, {0x8b7351c188067330, -5, true}},
    {{0xab7d91749097b8ad, 53, false}, '+', {0x83f0000000000000, 14, false}, {0xab7d9174919f98ad, 53, false}},
    {{0xbf8b2773a1643c56, 34, true}, '-', {0xe8b5d4cf0ffbf6a6, 18, false}, {0xbf8c102976334c52, 34, true}},
    {{0xff9519d4e11839f0, 37, false}, '*', {0xff9519d4e1183804, 37, true}, {0xff2a604d2cd78cb1, 75, true}},
    {{0x9f9487da08320afb, 32, false}, '*', {0xa92201e35414a6b7, -37, false}, {0xd2dc812c880818ba, -5, false}},
    {{0x9118f8b865aed21a, -4, true}, '+', {0xa7120a3c84b0054e, -34, false}, {0x9118f8b5c966a928, -4, true}},
    {{0xfe31839ed6241054, 49, false}, '-', {0xb713e70000000000, -4, true}, {0xfe31839ed624160d, 49, false}},
    {{0xd9fd595aed0d7497, 70, false}, '*', {0xb670210000000000, -5, false}, {0x9b59987764d3ff55, 66, false}},
    {{0xff64e93097c27009, 51, true}, '+', {0xfd3ef10cb6bd76d5, 54, false}, {0xdd5253e6a3c528d4, 54, false}},
    {{0x98283aa79d5e860f, -41, true}, '-', {0xd86d04a782ec3089, 67, true}, {0xd86d04a782ec3089, 67, false}},
    {{0xa618ea731ee90338, -61, true}, '-', {0xb84718db7d02c586, -127, false}, {0xa618ea731ee90338, -61, true}},
    {{0xcdc803dab0042371, 16, true}, '/', {0xa980000000000000, 12, false}, {0x9b65f55152532c22, 4, true}},
    {{0xaddfadcd566836b1, -49, true}, '*', {0x8c97422a269b0b53, -51, false}, {0xbefa1dd83631d688, -100, true}},
    {{0xfbb5e90f12dfc548, -25, false}, '/', {0xb7cf87c1d7ae29d1, -90, false}, {0xaf488bc5fef7440e, 65, false}},
    {{0xd73e997540e0dc42, -12, false}, '*', {0xa0662327eb5ae251, 50, false}, {0x86dd00698cabad27, 39, false}},
    {{0xf7c8a6baeaf87ed8, 53, true}, '/', {0xc65c05f67fdd0dba, -16, false}, {0x9fe4a764b06ab38b, 69, true}},
    {{0xc94dad946973ee58, -50, false}, '-', {0xb514afd4a6077a1f, 14, false}, {0xb514afd4a6077a1e, 14, true}},
    {{0x83669a7239f5a389, -25, true}, '/', {0xe220ed0000000000, -5, false}, {0x94c23b6953964b2d, -21, true}},
    {{0x99a4e390834f1ee8, 24, true}, '/', {0x96b9000000000000, 15, false}, {0x827b237da0348b10, 9, true}},
    {{0xf33777e164205e58, -3, true}, '*', {0xfe8001ab5a45df2e, -37, false}, {0xf1caa643955304de, -39, true}},
    {{0x831fae0256555b6b, -54, false}, '+', {0x831fae0251769fed, -54, false}, {0x831fae0253e5fdac, -53, false}},
    {{0xded83e8da2deacf1, -62, false}, '/', {0x921075fbc61b65f4, -46, false}, {0xc348e1b372d36fe2, -16, false}},
    {{0xfde6703dd193e53d, 4, true}, '+', {0xd32c000000000000, 13, false}, {0xd2ad0cc7e117360d, 13, false}},
    {{0xbc3179726ed4b15f, 12, true}, '/', {0x9b62e33e1cdee0b2, -29, true}, {0x9b065d9b750f72c8, 41, false}},
    {{0xd2b40835f587058b, -48, false}, '*', {0xbac76bf1efd0293b, 20, true}, {0x99baf0c1f6a1a648, -27, true}},
    {{0x81bbcc75525fb490, 30, true}, '*', {0x81bbcc6b61813b2a, 30, false}, {0x837d9b9b1415fd52, 60, true}},
    {{0xd449ceedb49eaa2f, 62, false}, '/', {0xd449ceef04c15ff4, 62, false}, {0xfffffffe6aa6d4e8, -1, false}},
    {{0xff0e55d13d54e6bc, 14, false}, '+', {0xff0e55d13d5526bd, 14, true}, {0x8002000000000000, -35, true}},
    {{0xc873046114e7aa57, 45, false}, '+', {0xc873046114e7165b, 45, true}, {0x93fc000000000000, -3, false}},
    {{0xba94251957b7984b, 16, false}, '-', {0xcae8000000000000, 14, false}, {0x87da251957b7984b, 16, false}},
    {{0xed5c712f1b50249f, 58, true}, '-', {0xa95cac9561919166, 43, false}, {0xed5dc3e8747ae7c2, 58, true}},
    {{0xf541d5aadbe3b3f8, 50, true}, '+', {0xf541d5aadb85bc62, 50, true}, {0xf541d5aadbb4b82d, 51, true}},
    {{0xc06e2ffc778f3989, 13, false}, '-', {0xbddc9aca0993fdcf, -57, false}, {0xc06e2ffc778f3989, 13, false}},
    {{0xbd2665ea2dca060b, 43, true}, '*', {0xbd2665ea2e999951, 43, true}, {0x8bc1b83e324de21c, 87, false}},
    {{0xd4d39c2811eb67df, 15, false}, '-', {0xa66a950000000000, 18, true}, {0xc1050885023d6cfc, 18, false}},
    {{0x8861f2b7ff1ca9eb, 21, true}, '*', {0x8861f2b7ff1ca9ea, 21, true}, {0x91506ebaa93c55a6, 42, false}},
    {{0x8865f35916d358bf, 65, true}, '+', {0xf4e8ae219ac4907a, -66, true}, {0x8865f35916d358bf, 65, true}},
    {{0xa9a437c2feafeb59, 70, false}, '+', {0xa6e5f50000000000, -16, true}, {0xa9a437c2feafeb59, 70, false}},
    {{0x9dc3c1f06249afae, 9, true}, '+', {0xdcc5a60000000000, -7, true}, {0x9dc49eb60849afae, 9, true}},
    {{0xb2d69164cba877a8, 47, false}, '+', {0xe944a60000000000, 13, true}, {0xb2d6916491574e28, 47, false}},
    {{0xab7006f90b416435, -37, false}, '/', {0xab7006f90b416448, -37, false}, {0xffffffffffffffe4, -1, false}},
    {{0x85ed27fa15a0c38c, -55, false}, '-', {0xc3293c634b04dd11, -68, false}, {0x85e70eb032866b65, -55, false}},
    {{0xf1db1c9f04696a3d, -49, false}, '/', {0xb83252eac2b6bec2, 13, true}, {0xa8116a6599c7eee2, -62, true}},
    {{0x8bb9657f08b9b3db, -18, false}, '+', {0x85a8000000000000, 13, false}, {0x85a800011772cafe, 13, false}},
    {{0xbd6b444ee81304fd, 54, false}, '+', {0x8082b84964711026, -10, true}, {0xbd6b444ee81304fc, 54, false}},
    {{0xb0b0a23c81f86c28, 51, false}, '/', {0xbfd43a0000000000, 1, true}, {0xebcbefd207a5892b, 49, true}},
    {{0xa0ebcd02b29d40a9, 51, false}, '+', {0xbbc7de7d989070a8, 67, false}, {0xbbc87f6965932345, 67, false}},
    {{0xc0cfffc72740deef, -31, false}, '-', {0x8d3eb3a3364208c6, 54, true}, {0x8d3eb3a3364208c6, 54, false}},
    {{0xcf0111d5c047d804, -26, true}, '+', {0xb86e6b0000000000, 10, true}, {0xb86e6b000cf0111d, 10, true}},
    {{0xb1ca37575f0cb8f5, 4, true}, '+', {0xc50542a1c02da97c, 7, false}, {0xaecbfbb6d44c125d, 7, false}},
    {{0xd3f8724c43594126, -9, true}, '/', {0xec34000000000000, 13, false}, {0xe5bc822d5d6ef17b, -23, true}},
    {{0x8b5bb83c98ea7ce3, -5, false}, '/', {0xef94b83baca8df02, 14, false}, {0x94e8a9d7cc9de140, -20, false}},
    {{0xcfd66aace51086da, 55, true}, '/', {0x8e3d550000000000, -2, true}, {0xbb07ee992aee4a9f, 57, false}},
    {{0xd5e75c738727a1d5, 70, false}, '/', {0xebff430000000000, 17, true}, {0xe808b5f97271acd3, 52, true}},
    {{0xcefd1a33fabff0b8, 36, true}, '+', {0xedfbfdd45c7a95c7, 58, true}, {0xedfc011050e365b2, 58, true}},
    {{0xb249834802c7530d, -57, false}, '+', {0xce72e2ec45a8c167, -15, false}, {0xce72e2ec45d553c8, -15, false}},
    {{0xd24285b629839f77, 65, false}, '-', {0xcfb2daca503841fd, 9, true}, {0xd24285b62983a047, 65, false}},
    {{0xf3596260ddb6033b, -50, true}, '+', {0xf3596260dc133457, -50, true}, {0xf3596260dce49bc9, -49, true}},
    {{0xd78ca1568c5b2182, -25, false}, '*', {0xb038e1ff29eeced5, 7, false}, {0x946093f83d9dba46, -17, false}},
    {{0xf5d0f575a72d0efe, -24, false}, '+', {0xa3c3500000000000, -16, false}, {0xa4b920f575a72d0f, -16, false}},
    {{0x9331f57778601919, -39, true}, '+', {0x9331f577297d4781, -39, false}, {0x9dc5a33000000000, -72, true}},
    {{0xf547e24953f25a9a, 6, true}, '*', {0x941775520e580cea, -56, true}, {0x8de408b0324ef177, -49, false}},
    {{0x930437f35a867d61, 0, false}, '-', {0xa360c222d3a7862b, 26, true}, {0xa360c24794b58302, 26, false}},
    {{0xba4a8daf73d41159, -64, false}, '/', {0x9e7017e37178f34e, 44, true}, {0x96809c67bebd15cd, -108, true}},
    {{0x8e487471732f96b0, -32, false}, '+', {0xc600000000000000, 6, false}, {0xc6000000023921d2, 6, false}},
    {{0xb1b9775ebe0fd0b7, 67, true}, '+', {0xb1b9775ebe0fd084, 67, true}, {0xb1b9775ebe0fd09e, 68, true}},
    {{0x8dccbcd773964875, 52, false}, '-', {0xbe52130000000000, 10, false}, {0x8dccbcd77366b3f0, 52, false}},
    {{0xc0e9a30aac06df5e, 56, false}, '/', {0x98a0000000000000, 14, false}, {0xa1c99a235e296817, 42, false}},
    {{0xad114a4c809ad9bd, 18, true}, '*', {0x8b8a000000000000, 14, false}, {0xbcab5d532e22cf66, 32, true}},
    {{0xc0b8a8fa8c1c1d9d, 61, false}, '*', {0xb6f8b30000000000, 9, false}, {0x89be81c6f07ae842, 71, false}},
    {{0xa9d946efd22339fa, -51, true}, '/', {0xfa58000000000000, 13, false}, {0xadafb0af3110c0bc, -65, true}},
    {{0xbef7ac06a710543b, -64, false}, '-', {0xbeebf648d03efeb4, -126, false}, {0xbef7ac06a7105438, -64, false}},
    {{0x905768d8a322828f, -50, false}, '-', {0xb424ecf0b2be70a1, -67, false}, {0x90570ec62caa2930, -50, false}},
    {{0xf5d5957e1942f362, 49, false}, '+', {0xf5d5957e19436ba2, 49, false}, {0xf5d5957e19432f82, 50, false}},
    {{0xa593716d25d3cbe5, 30, false}, '-', {0x918d1d70e40742cb, -27, true}, {0xa593716d25d3cc2e, 30, false}},
    {{0xd26e5e055fc7b728, -16, false}, '*', {0x88985eadb07c7f2c, 22, false}, {0xe08fc29bf48162a2, 6, false}},
    {{0x91020b88c931e12c, 60, false}, '+', {0x90f1e0671a15b78c, 41, false}, {0x91021da7053ec46f, 60, false}},
    {{0xc92a18833ceb1547, 46, true}, '*', {0x85ac3b0000000000, 1, true}, {0xd2146ac2b4f29e15, 47, false}},
    {{0xdd2e87f534d248b7, 40, false}, '+', {0xee26507bfcc615b7, 52, true}, {0xee187d937d72c892, 52, true}},
    {{0xa414653a15f58b85, 31, false}, '/', {0xd9dd2ca88b623e4c, -20, true}, {0xc0cd1001489dd8dc, 50, true}},
    {{0xff4fd1e5ba492ff0, 38, false}, '-', {0xff4fd1e5ba4c1031, 38, false}, {0xb810400000000000, -8, true}},
    {{0xafb96306f1835c23, -14, false}, '/', {0xe99a51fbcb342829, -29, false}, {0xc09275d6962d480f, 14, false}},
    {{0xca619be0472e65c7, 53, false}, '+', {0x954f8db873980477, -16, false}, {0xca619be0472e65c7, 53, false}},
    {{0xebd0e7f7022046be, -6, true}, '*', {0xc3951f0000000000, 0, true}, {0xb4297dd67579bbee, -5, false}},
    {{0xc00921516633f76b, 7, false}, '/', {0x8ca9f647e7bcccb9, -42, true}, {0xaebf2c82ca9201fd, 49, true}},
    {{0xffb9d60aacd4e7b1, -21, true}, '-', {0xffb9d65b368edef3, -21, false}, {0xffb9d632f1b1e352, -20, true}},
    {{0x9d98e94ee4c1e9dd, -57, false}, '+', {0xe936000000000000, 14, false}, {0xe936000000000000, 14, false}},
    {{0xa064a2c7bbb90f1e, -19, true}, '+', {0x98cd82b757c3b517, -27, true}, {0xa0fd704a7310d2d3, -19, true}},
    {{0xecf1a9cdfb155160, -21, false}, '-', {0xaff30a0000000000, 15, true}, {0xaff30a000ecf1a9d, 15, false}},
    {{0xbc8d1d1ccfc75031, 51, true}, '+', {0xbc8d1d1ccffe955d, 51, false}, {0xdd14b00000000000, 9, false}},
    {{0xb831b6e7a6ef0c1d, -52, false}, '/', {0x81993128973ee8a0, -40, true}, {0xb5ec247cf8e28dd3, -12, true}},
    {{0xa3ca7c80b49099d1, -69, false}, '+', {0x8b906501c48d1259, -136, true}, {0xa3ca7c80b49099d1, -69, false}},
    {{0xbc12c50cfde136be, 48, false}, '+', {0xbc12c50cfdf960dd, 48, false}, {0xbc12c50cfded4bce, 49, false}},
    {{0xbd57e736d304d2e6, 35, true}, '/', {0x97b6eb0000000000, 18, false}, {0x9fbf406ae5846d8a, 17, true}},
    {{0x95d058508d1d7c0b, 40, true}, '+', {0x9ad52afca4134242, -25, false}, {0x95d058508d1d7c0b, 40, true}},
    {{0x8f9159bf09046459, -22, false}, '+', {0xa932cc0000000000, 9, true}, {0xa932cbfee0dd4c82, 9, true}},
    {{0xb6d9e3e5763d1b32, 57, true}, '*', {0xb6d9e3e5763dde67, 57, false}, {0x829a897e6a029f0e, 115, true}},
    {{0xa0c77c35fcee3c76, -32, false}, '/', {0xe230000000000000, 13, false}, {0xb5f87c2bd8067e03, -46, false}},
    {{0xdd15097b0a438c4c, 36, true}, '+', {0xfe2cd10000000000, -15, false}, {0xdd15097b0a436c86, 36, true}},
    {{0xd9e42b39cd2333a8, -62, true}, '+', {0xd9e42b39dde8a8eb, -62, true}, {0xd9e42b39d585ee4a, -61, true}},
    {{0xe62d6a40380ed4cf, -41, true}, '*', {0x81a1340000000000, 8, false}, {0xe91ba7b6d06f8be6, -33, true}},
    {{0xf4d1ed1e6455f721, -40, false}, '*', {0xb04d1b0000000000, 6, false}, {0xa89a0ffb5b217c57, -33, false}},
    {{0xe0bdf6be6fe26029, -54, false}, '+', {0xf0c0000000000000, 10, false}, {0xf0c0000000000001, 10, false}},
    {{0x990707f15ce2857a, -44, false}, '*', {0xd70a000000000000, 14, false}, {0x808ae1f2046fdef3, -29, false}},
    {{0x9eb662f42dbd1b67, -39, true}, '*', {0xed33643004414831, -102, false}, {0x930eb60ec87a714e, -140, true}},
    {{0x80bd686cdb8d3e13, 40, true}, '/', {0xefcc000000000000, 14, false}, {0x897058cb9ed6f0c8, 25, true}},
    {{0x9a4843adbaeaf742, 52, false}, '/', {0x8d7523bff65b78cd, -12, false}, {0x8b9ac8cf6bcde8b2, 64, false}},
    {{0xaf443f65091a1631, -16, false}, '*', {0xcbf18ff7ecc70bd8, 62, false}, {0x8ba08015a8b30c53, 47, false}},
    {{0xed653743acc6afcc, 2, false}, '*', {0xed6537438900cb41, 2, true}, {0xdc249057d4100307, 5, true}},
    {{0x83b1b84584933d2a, 64, true}, '*', {0x83b1b8456c45c7bb, 64, false}, {0x877ebbeedbe70707, 128, true}},
    {{0xd5324ef83ccb17b1, 22, true}, '-', {0x99a7880000000000, 14, true}, {0xd498a7703ccb17b1, 22, true}},
    {{0x8569567cb71268d5, 50, false}, '/', {0x91a9341dea8d6575, -15, false}, {0xea78b272bfafb141, 64, false}},
    {{0xae923b00b9df3dfe, -32, false}, '+', {0xe498a6f595241995, 0, true}, {0xe498a6f4e691de94, 0, true}},
    {{0xf548a5828de4e79f, 0, true}, '-', {0xed2c000000000000, 14, false}, {0xed2fd522960a3794, 14, true}},
    {{0xde458b3158885566, -37, false}, '*', {0xf39d89118b9efc6d, 65, false}, {0xd384cac8a7a227ff, 29, false}},
    {{0xfef425f50f7840d0, -2, true}, '*', {0xf5268ae0ed5d1389, -44, true}, {0xf4260ae0c8aa6bef, -45, false}},
    {{0x98705124b81626f1, -32, true}, '/', {0xbf4678268d3c6eb5, 65, false}, {0xcc0591e9dda0e31c, -98, true}},
    {{0xd29a29c8e2adf92d, -57, true}, '*', {0x934286e1c71ccafb, 20, false}, {0xf24a81671e3f7af2, -37, true}},
    {{0xc42eef935b698d67, -59, false}, '-', {0xc42eef935b698d2c, -59, true}, {0xc42eef935b698d4a, -58, false}},
    {{0xf7e72c65f56cb1bd, -60, true}, '/', {0xc9a64a0000000000, -12, true}, {0x9d5c2c813e75cb0f, -48, false}},
};
// clang-format on
// Conversions: to float where rounding through a double would round twice, ties, subnormal
// doubles and floats, overflow, and to 16-bit integers beyond 2^62 and 2^63.
struct ConversionCase {
  Triple v;
  // The bits of the double, rounded once from 64 to 53 bits, or to fewer where the double is
  // subnormal. Values too large for a double give the bits of an infinity, those too small the
  // bits of a zero with the sign kept.
  std::uint64_t to_double;
  // The bits of the float, rounded straight from the 64-bit significand. In the first row the part
  // below the float's last place is just under half, so the right answer is 0x3f800001. Going
  // through the double would first round that part up to exactly half, and the tie would then go
  // to the even 0x3f800002.
  std::uint32_t to_float;
  // The whole part, cut towards zero, reduced to its low 16 bits in two's complement: 65535 gives
  // -1, -65520 gives 16 and 2^63 + 1 gives 1. From 2^79 on, the lowest set bit lies above those 16
  // bits, hence 0. In the row of the infinity the number is a filler, because the conversion is
  // refused and the test doesn't look at it.
  std::int16_t to_int16;
};
// clang-format off
constexpr ConversionCase kConversions[] = {
    {{0x8000017fffffffff, 0, false}, 0x3ff0000030000000, 0x3f800001, 1},
    {{0x8000007fffffffff, 3, true}, 0xc020000010000000, 0xc1000000, -8},
    {{0x8000000000000c00, 0, false}, 0x3ff0000000000002, 0x3f800000, 1},
    {{0x8000000000000400, 0, false}, 0x3ff0000000000000, 0x3f800000, 1},
    {{0x8000000000000401, 0, true}, 0xbff0000000000001, 0xbf800000, -1},
    {{0x8000018000000000, 0, false}, 0x3ff0000030000000, 0x3f800002, 1},
    {{0x8000008000000000, 0, false}, 0x3ff0000010000000, 0x3f800000, 1},
    {{0xffffffffffffffff, 1023, false}, 0x7ff0000000000000, 0x7f800000, 0},
    {{0xffffffffffffffff, 127, false}, 0x47f0000000000000, 0x7f800000, 0},
    {{0x8000000000000000, 1024, true}, 0xfff0000000000000, 0xff800000, 0},
    {{0x8000000000000000, -1023, false}, 0x0008000000000000, 0x00000000, 0},
    {{0xc000000000000000, -1075, false}, 0x0000000000000001, 0x00000000, 0},
    {{0x8000000000000000, -1075, false}, 0x0000000000000000, 0x00000000, 0},
    {{0x8000000000000001, -1075, true}, 0x8000000000000001, 0x80000000, 0},
    {{0x8000000000000000, -1076, false}, 0x0000000000000000, 0x00000000, 0},
    {{0xffffffffffffffff, -1023, false}, 0x0010000000000000, 0x00000000, 0},
    {{0x8000000000000000, -127, false}, 0x3800000000000000, 0x00400000, 0},
    {{0xc000000000000000, -150, false}, 0x3698000000000000, 0x00000001, 0},
    {{0x8000000000000000, -150, false}, 0x3690000000000000, 0x00000000, 0},
    {{0x8000000000000001, -150, true}, 0xb690000000000000, 0x80000001, 0},
    {{0xffffffffffffffff, -127, false}, 0x3810000000000000, 0x00800000, 0},
    {{0xfffffc0000000000, -127, false}, 0x380fffff80000000, 0x007ffffe, 0},
    {{0x8000000000000000, -16445, false}, 0x0000000000000000, 0x00000000, 0},
    {{0xc000000000000000, 0, true}, 0xbff8000000000000, 0xbfc00000, -1},
    {{0xffff000000000000, 15, false}, 0x40efffe000000000, 0x477fff00, -1},
    {{0x8000000000000000, 15, true}, 0xc0e0000000000000, 0xc7000000, -32768},
    {{0xfff0000000000000, 15, true}, 0xc0effe0000000000, 0xc77ff000, 16},
    {{0x8000000000001234, 62, true}, 0xc3d0000000000002, 0xde800000, -2330},
    {{0x8000000000000001, 63, false}, 0x43e0000000000000, 0x5f000000, 1},
    {{0x8000000000012345, 70, true}, 0xc450000000000024, 0xe2800000, 23936},
    {{0xffffffffffffffff, 78, false}, 0x44e0000000000000, 0x67000000, -32768},
    {{0x8000000000000000, 79, false}, 0x44e0000000000000, 0x67000000, 0},
    {{0x8000000000000001, 100, true}, 0xc630000000000000, 0xf1800000, 0},
    {{0x8000000000000000, -1, true}, 0xbfe0000000000000, 0xbf000000, 0},
    {{0xffffffffffffffff, -1, false}, 0x3ff0000000000000, 0x3f800000, 0},
    {{0x0000000000000000, -65536, true}, 0x8000000000000000, 0x80000000, 0},
    {{0x8000000000000000, 65536, true}, 0xfff0000000000000, 0xff800000, 0},
    {{0xee97b934545cd15f, 58, true}, 0xc39dd2f7268a8b9a, 0xdcee97b9, 6518},
    {{0xc836c9651f7e5852, -61, true}, 0xbc2906d92ca3efcb, 0xa14836c9, 0},
    {{0xc20b4657c23c8241, -592, false}, 0x1af84168caf84790, 0x00000000, 0},
    {{0xf3c48c6a9baa5033, 344, true}, 0xd57e78918d53754a, 0xff800000, 0},
    {{0xb7a1e4244a746985, 46, false}, 0x42d6f43c84894e8d, 0x56b7a1e4, 9530},
    {{0xf7ac9e7f5d0d010f, 57, true}, 0xc38ef593cfeba1a0, 0xdc77ac9e, -13316},
    {{0xc0f8299201ee81e6, 49, false}, 0x43081f0532403dd0, 0x5840f82a, 1978},
    {{0xf30ea804373c1426, -866, true}, 0x89de61d50086e783, 0x80000000, 0},
    {{0xc0882d0c16d06cb1, 532, true}, 0xe1381105a182da0e, 0xff800000, 0},
    {{0x85f0adfdb00defba, -358, true}, 0xa990be15bfb601be, 0x80000000, 0},
    {{0xdf46ffc3f0195ab8, 28, false}, 0x41bbe8dff87e032b, 0x4ddf4700, -8200},
    {{0xda328d29f9906d44, 184, false}, 0x4b7b4651a53f320e, 0x7f800000, 0},
    {{0xc38a6ad5b79a51ad, 70, false}, 0x4458714d5ab6f34a, 0x62c38a6b, -10624},
    {{0x89b036a0c5d4220c, -118, false}, 0x38913606d418ba84, 0x0489b037, 0},
    {{0xb0b20139055389d4, -847, true}, 0x8b0616402720aa71, 0x80000000, 0},
    {{0xa2740698bbae4c55, 42, false}, 0x42944e80d31775ca, 0x54a27407, -14883},
    {{0xba2324c94ce20337, 12, false}, 0x40b7446499299c40, 0x45ba2325, 5956},
    {{0xf010cba9a0654392, 23, true}, 0xc16e021975340ca8, 0xcb7010cc, -4299},
    {{0x819c81904130b2b3, 772, true}, 0xf030339032082616, 0xff800000, 0},
    {{0xb6d546838bd5bb87, 43, true}, 0xc2a6daa8d0717ab7, 0xd536d547, -14525},
    {{0xf4f187a1cbf831b1, 655, true}, 0xe8ee9e30f4397f06, 0xff800000, 0},
    {{0x97bcaac0a0062f58, -17, true}, 0xbee2f795581400c6, 0xb717bcab, 0},
    {{0xb0e92b12a66694ba, 6, false}, 0x40561d256254ccd3, 0x42b0e92b, 88},
    {{0xba29d9d43f69cabb, -3, false}, 0x3fc7453b3a87ed39, 0x3e3a29da, 0},
    {{0xdb22e282ea94a971, -123, false}, 0x384b645c505d5295, 0x025b22e3, 0},
    {{0xd81f8825f3e43aa1, 13, true}, 0xc0cb03f104be7c87, 0xc6581f88, -13831},
    {{0xb8cd1bb878e4ecc4, 563, false}, 0x632719a3770f1c9e, 0x7f800000, 0},
    {{0xe5515b9711c97d30, 629, true}, 0xe74caa2b72e23930, 0xff800000, 0},
    {{0x8fa3b23b293d4b6d, 67, false}, 0x4421f476476527a9, 0x610fa3b2, -18736},
    {{0xb434dd628ccd95b1, 10, true}, 0xc096869bac5199b3, 0xc4b434dd, -1441},
    {{0xfa43ce9649593ae5, -871, true}, 0x898f4879d2c92b27, 0x80000000, 0},
    {{0xf56839c791d1a759, -86, true}, 0xba9ead0738f23a35, 0x94f5683a, 0},
    {{0x8cbd06757c78740c, -1, false}, 0x3fe197a0ceaf8f0f, 0x3f0cbd06, 0},
    {{0xbeeb08e8ada506ae, -307, false}, 0x2cc7dd611d15b4a1, 0x00000000, 0},
    {{0xf5d1b793963b5443, -5, false}, 0x3faeba36f272c76b, 0x3d75d1b8, 0},
    {{0xd098c1774ed91e61, 51, true}, 0xc32a13182ee9db24, 0xd95098c1, 4719},
    {{0xfaf7af4b44273dcf, -4, false}, 0x3fbf5ef5e96884e8, 0x3dfaf7af, 0},
    {{0xbb07b6631bea38f6, 41, true}, 0xc28760f6cc637d47, 0xd43b07b6, 29585},
    {{0x993b13f6dcc0021a, 24, false}, 0x417327627edb9800, 0x4b993b14, 30247},
    {{0xab24bad1c546d7bd, 35, true}, 0xc22564975a38a8db, 0xd12b24bb, 21220},
    {{0x8a7d8aa53706dc50, 35, true}, 0xc2214fb154a6e0dc, 0xd10a7d8b, 21933},
    {{0xb6b9e312b6cd8b01, 982, true}, 0xfd56d73c6256d9b1, 0xff800000, 0},
    {{0xf406fde2fc2fb0d5, -1005, false}, 0x012e80dfbc5f85f6, 0x00000000, 0},
    {{0x8c9cb53b319fd759, 47, false}, 0x42e19396a76633fb, 0x570c9cb5, 12703},
    {{0xa80d18367ad34c86, 90, true}, 0xc59501a306cf5a6a, 0xeca80d18, 0},
    {{0x9640e15601cc08f4, 32, true}, 0xc1f2c81c2ac03981, 0xcf9640e1, 15700},
    {{0xda09c8be44ba584d, -22, true}, 0xbe9b413917c8974b, 0xb4da09c9, 0},
    {{0xdb546dbb20e40afa, 30, false}, 0x41db6a8db7641c81, 0x4edb546e, 14045},
    {{0xd7e4b39438b93b39, 949, false}, 0x7b4afc9672871727, 0x7f800000, 0},
    {{0x83c55b2f72e9127a, 693, true}, 0xeb4078ab65ee5d22, 0xff800000, 0},
    {{0x9d0515b248ee4982, 24, true}, 0xc173a0a2b6491dc9, 0xcb9d0516, -2603},
    {{0xb50a834e41d00f77, -820, true}, 0x8cb6a15069c83a02, 0x80000000, 0},
    {{0xd3d31dc18d4c3e6b, 65, true}, 0xc40a7a63b831a988, 0xe053d31e, 1620},
};
// clang-format on

SoftExtended soft(Triple t) {
  // Copies the fields with no rounding or normalising, so the triple must already be a value of
  // the format: top bit set unless it is zero, exponent in range or one of the two marks.
  return {t.significand, t.exponent, t.negative};
}
// The way back, also field by field. It shows how a result is represented and not only its value,
// so a result left unnormalised fails even if its value is right.
Triple triple(SoftExtended v) {
  return {v.significand, v.exponent, v.negative};
}
// Equality of representation, stricter than the == of SoftExtended: +0 and -0 differ here, and a
// NaN equals one with the same fields. Comparisons of triples in the tests rely on this.
bool operator==(Triple a, Triple b) {
  return a.significand == b.significand && a.exponent == b.exponent && a.negative == b.negative;
}
// Found by the test framework through argument-dependent lookup, so a failed comparison prints the
// triple in the layout of the tables and not as raw bytes. The stream goes back to decimal before
// the exponent, as the tables write exponents in decimal.
std::ostream& operator<<(std::ostream& o, Triple t) {
  return o << std::hex << "{0x" << t.significand << std::dec << ", " << t.exponent << ", "
           << t.negative << "}";
}

// Where long double is the format: its value read from its bits (64-bit significand, then the
// sign and 15-bit biased exponent), as a triple, and made from one.
Triple triple_of_bits(long double v) {
  // The object may be larger than the ten bytes that hold the value; the rest is padding with no
  // defined content, so comparing whole objects would not do. Bytes 8 and 9 have to exist and have
  // this meaning, which is why the callers go ahead only where kLongDoubleIsExtended holds.
  unsigned char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  std::uint64_t significand;
  std::memcpy(&significand, bytes, 8);
  // Puts the sign and exponent field together from its two bytes, the low one first. Shifts bind
  // tighter than |, so no parentheses are needed.
  const int top = bytes[9] << 8 | bytes[8];
  const bool negative = (top >> 15) != 0;
  const int biased = top & 0x7fff;
  // The largest exponent field stands for infinities and NaNs alike; the significand is passed on
  // and tells them apart. An infinity has just its top bit set, which matches the overflow rows of
  // the table.
  if (biased == 0x7fff) return {significand, SoftExtended::kSpecialExponent, negative};
  // Has to come before the loop below: a zero significand never gets its top bit set by shifting,
  // and the loop would not end.
  if (significand == 0) return {0, SoftExtended::kZeroExponent, negative};
  // An exponent field of 0 has the same scale as a field of 1, so it stands for -16382 and not for
  // 0 - 16383. For the smallest subnormal, significand 1, the loop then shifts 63 times and ends
  // at -16382 - 63 = -16445.
  std::int32_t exponent = biased == 0 ? -16382 : biased - 16383;
  while (!(significand >> 63)) {  // a subnormal, held normalised
    significand <<= 1;
    --exponent;
  }
  return {significand, exponent, negative};
}
long double long_double_of(Triple t) {
  // Zero is handled by its mark, as its exponent of -65536 is not a real scale, and the sign is
  // set through the literal so that -0 stays -0.
  if (t.exponent == SoftExtended::kZeroExponent) return t.negative ? -0.0L : 0.0L;
  // Turns the mark into an infinity whatever the significand is, so a NaN can't be passed through
  // here. HUGE_VALL is the long double infinity.
  if (t.exponent == SoftExtended::kSpecialExponent) return t.negative ? -HUGE_VALL : HUGE_VALL;
  // A 64-bit integer fits the significand exactly, and ldexp then changes only the exponent:
  // 0xc000000000000000 with exponent 0 becomes 3 * 2^62 * 2^-63 = 1.5. A value in the subnormal
  // range stays exact as long as its low bits lie on the format's grid, so operands must have been
  // rounded to that grid beforehand.
  const long double m = std::ldexp(static_cast<long double>(t.significand), t.exponent - 63);
  return t.negative ? -m : m;
}

// One body for both number types, so the software form and long double are sure to be given the
// same operation with the operands in the same order, which matters for - and /.
template <class Real>
Real apply(Real a, char op, Real b) {
  switch (op) {
    case '+':
      return a + b;
    case '-':
      return a - b;
    case '*':
      return a * b;
    default:
      return a / b;
  }
}

// Worth knowing when a row fails: many pairs differ only in bits far below the last place. 1 -
// 2^-65 is a tie and stays 1, but with 2^-65 + 2^-128 taken away it must be 1 - 2^-64,
// {0xffffffffffffffff, -1}. An implementation that drops the shifted-out bits, instead of
// remembering that some were set, passes the first and fails the second.
TEST(Extended, OperationsAsTheExactTable) {
  for (const OperationCase& c : kOperations) {
    EXPECT_EQ(triple(apply(soft(c.a), c.op, soft(c.b))), c.want)
        << c.a << " " << c.op << " " << c.b;
    // On other platforms long double has another precision or layout, and both long_double_of and
    // triple_of_bits would be wrong for it.
    if (kLongDoubleIsExtended) {  // and the format itself agrees with the table
      EXPECT_EQ(triple_of_bits(apply(long_double_of(c.a), c.op, long_double_of(c.b))), c.want)
          << "long double " << c.a << " " << c.op << " " << c.b;
    }
  }
}

TEST(Extended, ConversionsAsTheExactTable) {
  for (const ConversionCase& c : kConversions) {
    const SoftExtended v = soft(c.v);
    // Compared as bits, because small negative values are expected to become -0, which a
    // comparison of values would not tell from +0.
    EXPECT_EQ(double_bits(static_cast<double>(v)), c.to_double) << c.v;
    EXPECT_EQ(__builtin_bit_cast(std::uint32_t, static_cast<float>(v)), c.to_float) << c.v;
    // A value no finite row expects, so a conversion that reports success without storing anything
    // is caught by the check of n below.
    std::int16_t n = 99;
    // The return value tells whether there was a number to convert: it is false for an infinity,
    // yet true for finite values far beyond 16 bits, such as 2^100, which wrap instead of failing.
    EXPECT_EQ(soft_to_int16(v, n), v.is_finite()) << c.v;
    if (v.is_finite()) {
      EXPECT_EQ(n, c.to_int16) << c.v;
    }
    if (kLongDoubleIsExtended) {
      const long double w = long_double_of(c.v);
      EXPECT_EQ(double_bits(static_cast<double>(w)), c.to_double) << "long double " << c.v;
      EXPECT_EQ(__builtin_bit_cast(std::uint32_t, static_cast<float>(w)), c.to_float)
          << "long double " << c.v;
      std::int16_t m = 99;
      // The native conversion is compared only where it reports success; a refusal is not counted
      // as a failure here, unlike for the software form above.
      if (to_int16(static_cast<extended>(w), m)) {
        EXPECT_EQ(m, c.to_int16) << "long double " << c.v;
      }
    }
  }
}

// Zeros, infinities and NaN as the format treats them, and exact conversions in.
TEST(Extended, SpecialValuesAndExactConversions) {
  using S = SoftExtended;
  const double inf = std::numeric_limits<double>::infinity();
  // Results are looked at through a double, which is enough here since the expected values are
  // doubles, infinities, NaNs or signed zeros.
  const auto d = [](S v) { return static_cast<double>(v); };
  EXPECT_EQ(bits(d(S(1.5) + S(-1.5))), bits(0.0));  // +0 when rounding to nearest
  // The sum of two zeros is negative only if both are: this line and the next, where -0 - +0 is -0
  // + -0, keep the sign, whereas 1.5 + -1.5 above gives +0. Wrapping both sides in bits is what
  // makes the sign visible.
  EXPECT_EQ(bits(d(S(-0.0) + S(-0.0))), bits(-0.0));
  EXPECT_EQ(bits(d(S(-0.0) - S(0.0))), bits(-0.0));
  EXPECT_EQ(d(S(-0.0) + S(2.5)), 2.5);
  EXPECT_EQ(d(S(inf) + S(-1e300)), inf);
  EXPECT_TRUE(std::isnan(d(S(inf) + S(-inf))));
  EXPECT_TRUE(std::isnan(d(S(inf) - S(inf))));
  EXPECT_EQ(d(S(inf) + S(inf)), inf);
  // The sign of a product is that of the two operands combined, also when the result is zero; the
  // same goes for the quotients by -0 and by an infinity below.
  EXPECT_EQ(bits(d(S(-3.0) * S(0.0))), bits(-0.0));
  EXPECT_TRUE(std::isnan(d(S(0.0) * S(inf))));
  EXPECT_EQ(d(S(-2.0) * S(inf)), -inf);
  EXPECT_EQ(d(S(1.0) / S(-0.0)), -inf);
  EXPECT_EQ(bits(d(S(-1.0) / S(inf))), bits(-0.0));
  EXPECT_TRUE(std::isnan(d(S(0.0) / S(0.0))));
  EXPECT_TRUE(std::isnan(d(S(inf) / S(inf))));
  EXPECT_TRUE(std::isnan(d(S(NAN) + S(1.0))));
  EXPECT_TRUE(std::isnan(static_cast<float>(S(1.0) * S(NAN))));
  EXPECT_EQ(bits(d(-S(0.0))), bits(-0.0));
  // A double or a wide integer operand is not taken for a float.
  EXPECT_EQ(d(S(1.0) * 0x1.0000000000001p0), 0x1.0000000000001p0);
  EXPECT_EQ(d(0x1.0000000000001p0 * S(1.0)), 0x1.0000000000001p0);
  // 16777217 is 2^24 + 1, the first whole number a float can't hold. If overload resolution picked
  // the float operand, the product would be 16777216.
  EXPECT_EQ(d(S(1.0) * 16777217), 16777217.0);
  EXPECT_EQ(d(S(2.0) * 0x1.000002p0f), 0x1.000002p1);
  // The comparisons, NaN unordered and the zeros equal.
  EXPECT_TRUE(S(-inf) < S(-1e308));
  EXPECT_TRUE(S(-1e-300) < S(0.0));
  // Negative zero is not below or above positive zero, although its sign bit is set. A comparison
  // that looked at the sign first, with no case for zeros, would fail here.
  EXPECT_FALSE(S(0.0) < S(-0.0));
  EXPECT_TRUE(S(0.0) == S(-0.0));
  EXPECT_TRUE(S(0.0) <= S(-0.0));
  // With a NaN on either side <, >=, and == are all false and != is true. So >= can't be written
  // as the negation of <, which would make it true here.
  EXPECT_FALSE(S(NAN) < S(1.0));
  EXPECT_FALSE(S(NAN) >= S(1.0));
  EXPECT_FALSE(S(NAN) == S(NAN));
  EXPECT_TRUE(S(NAN) != S(NAN));
  // Two operands with the same sign and exponent, which differ in the last bit of a double, so the
  // significands have to decide.
  EXPECT_TRUE(S(0x1p-60) < S(0x1.0000000000001p-60));
  EXPECT_TRUE(S(-2) < S(-1.5f));
  EXPECT_TRUE(S(3u) > S(2.5));
  // Exact conversions in: subnormal doubles and floats, and 64-bit integers.
  EXPECT_EQ(triple(S(0x1p-1074)), (Triple{SoftExtended::kTop, -1074, false}));
  // This double is 3 * 2^-1074, a subnormal with two bits set. On the way in it is normalised to a
  // significand of 1.5 with exponent -1073, as the format has plenty of exponent range for it.
  EXPECT_EQ(triple(S(-0x1.8p-1073)), (Triple{0xc000000000000000, -1073, true}));
  EXPECT_EQ(triple(S(0x1p-149f)), (Triple{SoftExtended::kTop, -149, false}));
  EXPECT_EQ(triple(S(-0x1.fffffep127f)), (Triple{0xffffff0000000000, 127, true}));
  // The magnitude 2^63 does not fit a signed 64-bit integer, so negating the value before making
  // it unsigned would overflow. The neighbouring row with UINT64_MAX needs all 64 bits of the
  // significand and must not be rounded.
  EXPECT_EQ(triple(S(INT64_MIN)), (Triple{SoftExtended::kTop, 63, true}));
  EXPECT_EQ(triple(S(UINT64_MAX)), (Triple{UINT64_MAX, 63, false}));
  EXPECT_EQ(triple(S(-32768)), (Triple{SoftExtended::kTop, 15, true}));
  EXPECT_EQ(triple(S(0)), (Triple{0, SoftExtended::kZeroExponent, false}));
  EXPECT_EQ(triple(S(1.0f)), (Triple{SoftExtended::kTop, 0, false}));
  // Out again: the largest values, infinities and NaNs.
  EXPECT_EQ(d(S(1e308) * S(10.0)), inf);
  EXPECT_EQ(static_cast<float>(S(1e308)), HUGE_VALF);
  EXPECT_TRUE(std::isnan(static_cast<float>(S(NAN))));
  // Set to a known value and looked at again after the two refused conversions: a refusal must
  // leave the caller's variable as it was.
  std::int16_t n = 7;
  EXPECT_FALSE(soft_to_int16(S(NAN), n));
  EXPECT_FALSE(soft_to_int16(S(-inf), n));
  EXPECT_EQ(n, 7);
}

// A map step rounded to double, a * x + b * y + e: the format's roundings first, then the
// double's, which may round a second time (cases 2 and 3 round otherwise than the exact value
// would); zero sums, values beyond the doubles' range or between doubles, infinities, NaN.
TEST(Extended, MapStepsToDouble) {
  using S = SoftExtended;
  const double inf = std::numeric_limits<double>::infinity();
  const S one_and_a_bit{SoftExtended::kTop | 8, 0, false};        // 1 + 2^-60, not a double
  // The parts are joined as kTop | (1 << 10) | 8. Bit 10 is worth 2^(10 - 63) = 2^-53, half of a
  // double's last place at 1, and bit 3 adds 2^-60, which breaks the tie upwards.
  const S above_tie{SoftExtended::kTop | 1 << 10 | 8, 0, false};  // 1 + 2^-53 + 2^-60
  // The coefficients a, b and e are floats and the point x, y is in the format, the same mix of
  // types as in the function called. Rows with b = 0 and y = 0 leave a * x + e to be tested alone.
  struct Case {
    float a;
    S x;
    float b;
    S y;
    float e;
    double want;
  };
  // The row with 3.0e38f multiplies it by 2^800: far beyond a float and still within a double, so
  // the product must not be formed in the coefficient's type. The row with -0.0 in it adds three
  // negative zeros, and the sum has to keep the sign.
  const Case cases[] = {
      // 1.5 (1 + 2^-52) = 1.5 + 2^-52 + 2^-53 is exact, a tie: to the even 1.5 + 2^-51.
      {1.5f, 0x1.0000000000001p0, 0, 0.0, 0, 0x1.8000000000002p0},
      // Less 2^-70, a 128th of the format's last place: the format keeps the tie.
      {1.5f, 0x1.0000000000001p0, 0, 0.0, -0x1p-70f, 0x1.8000000000002p0},
      // Less 1.5 * 2^-63: a tie of the format's, to the even one 2^-62 below, under the
      // double's tie.
      {1.5f, 0x1.0000000000001p0, 0, 0.0, -0x1.8p-63f, 0x1.8000000000001p0},
      {0.5f, 3.0, 0.25f, 4.0, 1.0f, 3.5},
      {1.0f, 2.0, -1.0f, 2.0, 0, 0.0},
      {-1.0f, 0.0, 1.0f, -0.0, -0.0f, -0.0},
      {3.0e38f, 0x1p800, 0, 0.0, 0, static_cast<double>(3.0e38f) * 0x1p800},
      {1.0f, one_and_a_bit, 0, 0.0, 0, 1.0},
      {1.0f, one_and_a_bit, 0x1p-60f, 1.0, 0, 1.0},  // 1 + 2^-59
      {1.0f, above_tie, 0, 0.0, 0, 0x1.0000000000001p0},
      {1.0f, inf, 2.0f, 1.0, 0, inf},
  };
  for (const Case& c : cases) {
    // Kept in a variable because the failure message prints it beside the inputs, in hexadecimal,
    // where a last-bit difference can be seen.
    const double got = soft_affine_to_double(c.a, c.x, c.b, c.y, c.e);
    EXPECT_EQ(bits(got), bits(c.want))
        << std::hexfloat << c.a << " " << static_cast<double>(c.x) << " " << c.b << " "
        << static_cast<double>(c.y) << " " << c.e << ": " << got;
    // The same row through the form that takes long double arguments; x and y are converted from
    // the software values, so both forms start from one source.
    EXPECT_EQ(bits(affine_to_double(c.a, static_cast<long double>(c.x), c.b,
                                    static_cast<long double>(c.y), c.e)),
              bits(c.want))
        << "extended " << std::hexfloat << c.a << " " << c.e;
  }
  EXPECT_TRUE(std::isnan(soft_affine_to_double(NAN, 1.0, 1.0f, 1.0, 0)));
  // A coefficient of 0 is no reason to skip its term: 0 times infinity is NaN, and the NaN has to
  // reach the result.
  EXPECT_TRUE(std::isnan(soft_affine_to_double(0, inf, 1.0f, 1.0, 0)));
}

// Comparing a value with a double: where the value rounds to that double only the format's
// comparison can tell (a value a little above or below it), elsewhere the double decides.
TEST(Extended, ComparisonsWithADouble) {
  using S = SoftExtended;
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const S above_one{SoftExtended::kTop | 8, 0, false};   // 1 + 2^-60, rounds to 1
  // The complement is taken before the shift, giving 61 ones and three zeros. The value is (2^64 -
  // 8) * 2^-64 = 1 - 2^-61. Doubles just below 1 are 2^-53 apart, so this one rounds to 1.
  const S below_one{~std::uint64_t{0} << 3, -1, false};  // 1 - 2^-61, rounds to 1
  struct Case {
    S v;
    double d;
    // Three separate expectations, because no one of them follows from the others: equal values
    // are neither less nor greater but at_least, and with a NaN all three are false.
    bool less, greater, at_least;
  };
  // The first three rows convert to exactly the double they are compared with, so a comparison
  // made after the conversion would call them equal. The negated row reverses the order: -1 -
  // 2^-60 is less than -1. Infinity against DBL_MAX checks that an infinite value is not taken for
  // the largest finite one.
  const Case cases[] = {
      {above_one, 1.0, false, true, true},    {below_one, 1.0, true, false, false},
      {-above_one, -1.0, true, false, false}, {1.0, 1.0, false, false, true},
      {0.5, 1.0, true, false, false},         {3.0, -2.0, false, true, true},
      {-0.0, 0.0, false, false, true},        {0.0, -0.0, false, false, true},
      {inf, inf, false, false, true},         {inf, DBL_MAX, false, true, true},
      {-inf, -DBL_MAX, true, false, false},   {nan, 1.0, false, false, false},
      {1.0, nan, false, false, false},        {nan, nan, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(soft_less_than(c.v, c.d), c.less) << static_cast<double>(c.v) << " < " << c.d;
    EXPECT_EQ(soft_greater_than(c.v, c.d), c.greater) << static_cast<double>(c.v) << " > " << c.d;
    EXPECT_EQ(soft_at_least(c.v, c.d), c.at_least) << static_cast<double>(c.v) << " >= " << c.d;
  }
}

// Where long double is the extended format, the software form agrees with it over random
// operands of every scale, through the operations the pictures use (elsewhere the tables above
// are the check).
TEST(Extended, TheSoftwareFormIsTheFormat) {
  // The bodies below read long double through triple_of_bits, which needs this layout, so the
  // whole test is skipped and not just its comparisons.
  if (!kLongDoubleIsExtended) GTEST_SKIP() << "long double is not the extended format here";
  // The seed is fixed, so a failure can be reproduced by running again with the same standard
  // library. The engine's sequence is set by the C++ standard, but the distributions' results are
  // not and may differ between libraries.
  std::mt19937_64 rng(20261229);
  std::uniform_real_distribution<double> mantissa(-2.0, 2.0);
  // The wide scale goes past both ends of the format, below the last subnormal at -16445 and above
  // the largest exponent 16383, so that underflow and overflow happen in the operands too. The
  // ordinary scale keeps most pairs near enough in size for their bits to overlap in sums.
  std::uniform_int_distribution<int> scale(-80, 80), wide_scale(-16460, 16390), kind(0, 9),
      cell(-32768, 32767);
  // An operand: a double, a float, a small whole number, or any value of the format (its
  // significand random, or a whole run of ones or of zeros below the top bit).
  const auto operand = [&](long double& w, SoftExtended& s) {
    // With ten equally likely kinds, two give a double, one a float, one a whole number, and the
    // other six fall to the default, any value of the format.
    switch (kind(rng)) {
      case 0:
      case 1: {
        const double v = std::ldexp(mantissa(rng), scale(rng));
        // Both sides are set from the same double, which converts exactly to either type, so any
        // later difference comes from the operation and not from the operand.
        w = v, s = v;
        return;
      }
      case 2: {
        // Half the scale keeps the exponent within about 40 either way, well inside a float's
        // range, so the cast loses low bits but neither overflows nor becomes zero through
        // underflow.
        const auto v = static_cast<float>(std::ldexp(mantissa(rng), scale(rng) / 2));
        w = v, s = v;
        return;
      }
      case 3: {
        const int v = cell(rng);
        w = v, s = v;
        return;
      }
      default: {
        // Forcing the top bit makes the random word a normalised significand, which the code that
        // takes it apart expects.
        std::uint64_t significand = rng() | SoftExtended::kTop;
        // Once in ten the significand is a run of ones from the top, followed by up to 63 zeros.
        // Long carries and exact ties come from such patterns, and random bits would almost never
        // produce them. The shift is at most 63, so the top bit stays set.
        if (kind(rng) == 0) significand = UINT64_MAX << (rng() % 64);
        const int e = kind(rng) < 2 ? wide_scale(rng) : scale(rng);
        const Triple t{significand, e, (rng() & 1) != 0};
        // Beyond the format's range: infinite; in its subnormal range: on its grid.
        const SoftExtended v = soft_detail::rounded(t.negative, t.significand, 0, t.exponent);
        // The native operand is made from the rounded software value and not from the raw triple,
        // so the two are the same number even where rounding changed it.
        w = long_double_of(triple(v)), s = v;
        return;
      }
    }
  };
  // Counts mismatches over the whole run; the checks and the loop share it to limit the output.
  int wrong = 0;
  // Takes the native result as the truth. The operands a and b are there for the message alone, so
  // for checks with a third operand the message doesn't show it all.
  const auto check = [&](long double want, SoftExtended got, const char* what, long double a,
                         long double b) {
    const Triple w = triple_of_bits(want), g = triple(got);
    // For NaN it is enough that both results are NaN: sign and payload are not compared. Anything
    // else has to agree in sign, exponent and significand, zeros included.
    const bool same = std::isnan(want) ? got.is_nan() : w == g;
    // The order of the conditions matters: the counter goes up only after a mismatch, and the
    // failure is added only for the first eight. The same pattern is used in the checks further
    // down.
    if (!same && ++wrong <= 8)
      ADD_FAILURE() << what << " of " << std::hexfloat << a << ", " << b << ": " << g
                    << ", long double " << w;
  };
  // Ends early once eight mismatches have been counted, so a broken operation doesn't run through
  // a million rounds. The round in which that happens is finished first, and its further
  // mismatches are counted but not printed.
  for (int i = 0; i < 1000000 && wrong < 8; ++i) {
    long double a, b, c;
    SoftExtended sa, sb, sc;
    operand(a, sa);
    operand(b, sb);
    operand(c, sc);
    check(a + b, sa + sb, "sum", a, b);
    check(a - b, sa - sb, "difference", a, b);
    check(a * b, sa * sb, "product", a, b);
    check(a / b, sa / sb, "quotient", a, b);
    // The product is rounded before the sum, on both sides. A fused operation with a single
    // rounding at the end would give another last bit for some operands.
    check(a * b + c, sa * sb + sc, "product and sum", a, b);
    // A map step of the generators: float coefficients on an extended point.
    const auto fa = static_cast<float>(mantissa(rng)), fb = static_cast<float>(mantissa(rng)),
               fe = static_cast<float>(std::ldexp(mantissa(rng), 4));
    // The chain rounds after each product and each sum, in the order written; grouping the terms
    // differently on one side could change the last bit.
    check(fa * a + fb * b + fe, fa * sa + fb * sb + fe, "map step", a, b);
    // A float of every kind on either side of a product: zeros, subnormals, the least normal and
    // the largest, infinities, NaN, or one at random.
    static constexpr float kFloats[] = {0.0f,       -0.0f,   0x1p-149f, -0x1.fffffcp-127f,
                                        0x1p-126f,  FLT_MAX, -FLT_MAX,  HUGE_VALF,
                                        -HUGE_VALF, NAN,     1.0f,      -0.75f};
    // Three rounds out of four use the random float. Every fourth takes the next entry of the
    // table: i / 4 goes up by one each time, and its remainder by the table's 12 entries picks,
    // for example, index 2, the smallest subnormal, at i = 8. All entries come round every 48
    // rounds.
    const float f = i % 4 ? fa : kFloats[i / 4 % std::size(kFloats)];
    // The same step rounded to double, as the generators whose orbits are doubles store it.
    const long double map_step = fa * a + fb * b + fe;
    if (double_bits(static_cast<double>(map_step)) !=
            double_bits(soft_affine_to_double(fa, sa, fb, sb, fe)) &&
        ++wrong <= 8)
      ADD_FAILURE() << "map step to double " << std::hexfloat << a << ", " << b;
    // Products with a double or an integer beyond a float's bits keep all their bits.
    const double full = mantissa(rng);
    // The double is widened explicitly on the native side, while the software side gets it as a
    // plain double, so its mixed-type operator is what is tested. The next check has it on the
    // left.
    check(a * static_cast<long double>(full), sa * full, "product by a double", a, full);
    check(static_cast<long double>(full) * b, full * sb, "double product", full, b);
    // 100000007 needs 27 bits; as a float it would become 100000008, and the product would be
    // visibly off.
    check(a * 100000007, sa * 100000007, "product by an integer", a, 100000007);
    check(static_cast<long double>(f) * a, f * sa, "float product", f, a);
    check(a * static_cast<long double>(f), sa * f, "product by a float", a, f);
    check(c * 16 + a, sc * 16 + sa, "view", c, a);
    check(b / 3, sb / 3, "third", b, 3);
    // Compares the conversion of an operand that came through no arithmetic, so a failure here
    // points to the conversion itself.
    if (double_bits(static_cast<double>(a)) != double_bits(static_cast<double>(sa)) && ++wrong <= 8)
      ADD_FAILURE() << "to double " << std::hexfloat << a;
    if (__builtin_bit_cast(std::uint32_t, static_cast<float>(a)) !=
            __builtin_bit_cast(std::uint32_t, static_cast<float>(sa)) &&
        ++wrong <= 8)
      ADD_FAILURE() << "to float " << std::hexfloat << a;
    // Both start from the same value. If both conversions refuse, they still have to be equal, so
    // a write to only one of them on refusal is noticed as well.
    std::int16_t na = 1, nb = 1;
    const bool oka = to_int16(a, na), okb = soft_to_int16(sa, nb);
    if ((oka != okb || na != nb) && ++wrong <= 8)
      ADD_FAILURE() << "to int16 " << std::hexfloat << a << ": " << nb << ", long double " << na;
    // A screen coordinate, x * z + d truncated: at random, and next to a whole number (d the
    // whole part's distance from the product, moved by a few last places or none).
    const auto coordinate = [&](long double x, long double z, long double d) {
      std::int16_t want = 1, got = 1;
      // The native reference rounds twice, after the product and after the sum, and then cuts.
      // Near a whole number those roundings decide the answer, so the software function has to
      // give what they give and not what the exact sum would.
      const bool ok_want = to_int16(x * z + d, want);
      const bool ok_got =
          soft_to_int16_of_sum(SoftExtended(x), SoftExtended(z), SoftExtended(d), got);
      if ((ok_want != ok_got || want != got) && ++wrong <= 8)
        ADD_FAILURE() << "coordinate " << std::hexfloat << x << " * " << z << " + " << d << ": "
                      << got << ", long double " << want;
    };
    coordinate(a, b, c);
    // The same through a view of doubles, as plot takes it from a view made once: at random and
    // next to a whole number.
    const double zd = mantissa(rng) * 640;
    // The second value moves the sum onto or next to a whole number: if a * zd is 5.3, dd is -0.3
    // as a double, and the sum lands on 5 or a hair to one side, where cutting gives 5 or 4.
    // Masking a possibly negative cell with 15 still gives 0 to 15, so the first value's scale is
    // never negative.
    for (const double dd : {std::ldexp(mantissa(rng), cell(rng) & 15),
                            static_cast<double>(std::trunc(a * zd) - a * zd)}) {
      std::int16_t want = 1, got = 1;
      const bool ok_want = to_int16(a * zd + dd, want);
      // Calls the function with the two doubles as they are, without wrapping them in SoftExtended
      // as the lambda above does.
      const bool ok_got = soft_to_int16_of_sum(sa, zd, dd, got);
      if ((ok_want != ok_got || want != got) && ++wrong <= 8)
        ADD_FAILURE() << "coordinate of doubles " << std::hexfloat << a << " * " << zd << " + "
                      << dd << ": " << got << ", long double " << want;
    }
    const long double x = std::ldexp(static_cast<long double>(mantissa(rng)), cell(rng) & 31);
    // Odd rounds use a factor with a double's 53 bits, even rounds reuse c, which may have all 64
    // bits or an extreme exponent.
    const long double z = i % 2 ? static_cast<long double>(mantissa(rng)) : c;
    const long double product = x * z, whole = std::trunc(product);
    // A small part of the product, between 2^-50 and 2^-65 of it. The format's last place is 2^-63
    // to 2^-64 of a value, so the nudge goes from thousands of last places to less than one, where
    // it may vanish in the rounding.
    const long double nudge = std::ldexp(product, -50 - static_cast<int>(rng() % 16));
    // The multiplier runs from -4 to 5 and includes 0. For a product of 5.3 the third argument is
    // -0.3 plus the nudges: with a multiplier of -1 the sum can fall just below 5 and be cut to 4,
    // with 0 or more it should reach 5.
    coordinate(x, z, whole - product + static_cast<long double>(kind(rng) - 4) * nudge);
    // Comparisons with a double: one at random, a rounded to double (where only the format can
    // decide) and that double's two neighbours.
    const double near = static_cast<double>(a);
    // The two neighbours are the nearest doubles that are surely on either side of a, so an error
    // in the tie case and an error in the direction show up separately.
    for (const double d : {static_cast<double>(b), near, std::nextafter(near, -HUGE_VAL),
                           std::nextafter(near, HUGE_VAL)}) {
      // Each function is compared with its own native operator, since after a NaN one can't be
      // worked out from another.
      if (((a < d) != soft_less_than(sa, d) || (a > d) != soft_greater_than(sa, d) ||
           (a >= d) != soft_at_least(sa, d)) &&
          ++wrong <= 8)
        ADD_FAILURE() << "comparisons with a double " << std::hexfloat << a << ", " << d;
    }
    // Here both operands are in the format, and the SoftExtended operators themselves are under
    // test, not the functions that take a double.
    if (((a < b) != (sa < sb) || (a <= b) != (sa <= sb) || (a == b) != (sa == sb) ||
         (a > b) != (sa > sb) || (a >= b) != (sa >= sb)) &&
        ++wrong <= 8)
      ADD_FAILURE() << "comparisons " << std::hexfloat << a << ", " << b;
    // The explorers' steps and coordinates as doubles.
    const double low = std::ldexp(mantissa(rng), scale(rng));
    // Used twice below: as the step of a coordinate, and then as the upper end of a range whose
    // lower end is low.
    const double step = std::ldexp(mantissa(rng), scale(rng));
    const auto n = static_cast<std::int16_t>(cell(rng));
    // The cast to long double comes before the multiplication, so product and sum are formed in
    // the format and the double is rounded once at the end. Without it n * step would be rounded
    // to 53 bits first.
    if (bits(soft_coordinate(low, step, n)) !=
            bits(static_cast<double>(low + n * static_cast<long double>(step))) &&
        ++wrong <= 8)
      ADD_FAILURE() << "coordinate " << std::hexfloat << low << " + " << n << " * " << step;
    // A zero divisor is replaced by 1, so the quotient is always that of a finite difference by a
    // nonzero number.
    const auto cells = static_cast<std::int16_t>(n == 0 ? 1 : n);
    // Casting one operand is enough: the subtraction and the division then both happen in long
    // double, and the outer cast does the one rounding to double.
    if (bits(soft_step(low, step, cells)) !=
            bits(static_cast<double>((static_cast<long double>(step) - low) / cells)) &&
        ++wrong <= 8)
      ADD_FAILURE() << "step (" << std::hexfloat << step << " - " << low << ") / " << cells;
  }
  // States the total, which can be higher than the number of printed messages.
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace vf
