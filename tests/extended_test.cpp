#include "dos/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "dos/numeric.h"

namespace vf {
namespace {

// Computed with exact rationals by tests/reference/extended_ref.py: each operation rounded to a
// 64-bit significand, the result to double. The last rows of each table are cases where rounding
// twice gives another double than rounding the exact value once.
struct StepCase {
  double low, high;
  std::int16_t cells;
  double want;
};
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
struct CoordinateCase {
  double low, step;
  std::int16_t cell;
  double want;
};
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

std::uint64_t bits(double v) {
  return double_bits(v);
}

// The program's operations and the software form give the table's values.
TEST(Extended, TheIndependentTable) {
  const auto expect = [](double program, double soft, double want, const std::string& what) {
    EXPECT_EQ(bits(program), bits(want)) << what;
    EXPECT_EQ(bits(soft), bits(want)) << what << " (software form)";
  };
  const auto text = [](double a, double b, int n) {
    char s[96];
    std::snprintf(s, sizeof s, "%a %a %d", a, b, n);
    return std::string(s);
  };
  for (const StepCase& c : kSteps)
    expect(extended_step(c.low, c.high, c.cells), soft_step(c.low, c.high, c.cells), c.want,
           "step " + text(c.low, c.high, c.cells));
  for (const CoordinateCase& c : kCoordinates)
    expect(extended_coordinate(c.low, c.step, c.cell), soft_coordinate(c.low, c.step, c.cell),
           c.want, "coordinate " + text(c.low, c.step, c.cell));
}

#ifdef __SIZEOF_INT128__
// Zeros, infinities and NaN as the format treats them.
TEST(Extended, SpecialValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const auto add = [](double a, double b) {
    return soft_to_double(soft_add(soft_from(a), soft_from(b)));
  };
  const auto mul = [](double a, double b) {
    return soft_to_double(soft_mul(soft_from(a), soft_from(b)));
  };
  const auto div = [](double a, double b) {
    return soft_to_double(soft_div(soft_from(a), soft_from(b)));
  };
  EXPECT_EQ(bits(add(1.5, -1.5)), bits(0.0));  // +0 when rounding to nearest
  EXPECT_EQ(bits(add(-0.0, -0.0)), bits(-0.0));
  EXPECT_EQ(add(-0.0, 2.5), 2.5);
  EXPECT_EQ(add(inf, -1e300), inf);
  EXPECT_TRUE(std::isnan(add(inf, -inf)));
  EXPECT_EQ(bits(mul(-3.0, 0.0)), bits(-0.0));
  EXPECT_TRUE(std::isnan(mul(0.0, inf)));
  EXPECT_EQ(mul(-2.0, inf), -inf);
  EXPECT_EQ(div(1.0, -0.0), -inf);
  EXPECT_EQ(bits(div(-1.0, inf)), bits(-0.0));
  EXPECT_TRUE(std::isnan(div(0.0, 0.0)));
  // Overflow and subnormal results where the value is rounded to double.
  EXPECT_EQ(mul(0x1p1000, 0x1p30), inf);
  EXPECT_EQ(mul(0x1.8p-1070, 0x1p-5), 0x1p-1074);  // 0.75 of the smallest subnormal
  EXPECT_EQ(mul(0x1p-1074, 0.5), 0.0);             // a tie goes to the even zero
  EXPECT_EQ(mul(0x1p-1074, 0.75), 0x1p-1074);
  EXPECT_TRUE(soft_less(soft_from(-inf), soft_from(-1e308)));
  EXPECT_TRUE(soft_less(soft_from(-1e-300), soft_from(0.0)));
  EXPECT_FALSE(soft_less(soft_from(0.0), soft_from(-0.0)));
  EXPECT_FALSE(soft_less(soft_from(NAN), soft_from(1.0)));
  EXPECT_TRUE(soft_less(soft_from(0x1p-60), soft_from(0x1.0000000000001p-60)));
}

// Where long double is the extended format, the software form agrees with it over random
// operands of every scale (elsewhere the table above is the check).
TEST(Extended, TheSoftwareFormIsTheFormat) {
  if (!kLongDoubleIsExtended) GTEST_SKIP() << "long double is not the extended format here";
  std::mt19937_64 rng(20261229);
  std::uniform_real_distribution<double> mantissa(-2.0, 2.0);
  std::uniform_int_distribution<int> scale(-80, 80), cell(-32768, 32767);
  int wrong = 0;
  for (int i = 0; i < 1000000 && wrong < 8; ++i) {
    const double low = std::ldexp(mantissa(rng), scale(rng));
    const double step = std::ldexp(mantissa(rng), scale(rng));
    const auto c = static_cast<std::int16_t>(cell(rng));
    const double want = static_cast<double>(low + c * static_cast<long double>(step));
    const double got = soft_coordinate(low, step, c);
    if (bits(got) != bits(want)) {
      ++wrong;
      ADD_FAILURE() << std::hexfloat << low << " + " << c << " * " << step << ": " << got
                    << ", long double " << want;
    }
    const auto cells = static_cast<std::int16_t>(c == 0 ? 1 : c);
    const double want_step = static_cast<double>((static_cast<long double>(step) - low) / cells);
    const double got_step = soft_step(low, step, cells);
    if (bits(got_step) != bits(want_step)) {
      ++wrong;
      ADD_FAILURE() << std::hexfloat << "(" << step << " - " << low << ") / " << cells << ": "
                    << got_step << ", long double " << want_step;
    }
    const long double square = static_cast<long double>(low) * low;
    EXPECT_EQ(soft_less(soft_mul(soft_from(low), soft_from(low)), soft_from(step)), square < step);
  }
}
#endif

}  // namespace
}  // namespace vf
