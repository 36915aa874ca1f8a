// The 64-bit Windows DLL's own pow, built here for Linux x86-64 (the same x87
// instructions) and held against MPFR: within one unit in the last place on random bases
// and exponents of every size, near 1 with large exponents, on negative bases with whole
// exponents, at the edges of the double range and for curt's base 0.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "math/power_x87.h"

namespace vantrel {
namespace {

constexpr mpfr_prec_t kPrecision = 256;

// (result - exact) in units of the last place of the double nearest to exact, counted
// on the subnormals' fixed spacing below 2^-1022.
double UlpsOff(double result, double x, double y) {
  mpfr_t base, exponent, exact, difference;
  mpfr_inits2(kPrecision, base, exponent, exact, difference, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(base, x, MPFR_RNDN);
  mpfr_set_d(exponent, y, MPFR_RNDN);
  mpfr_pow(exact, base, exponent, MPFR_RNDN);
  mpfr_set_d(difference, result, MPFR_RNDN);
  mpfr_sub(difference, difference, exact, MPFR_RNDN);
  const long binade = mpfr_get_exp(exact) < -1021 ? -1021 : mpfr_get_exp(exact);
  mpfr_mul_2si(difference, difference, 53 - binade, MPFR_RNDN);
  const double ulps = std::fabs(mpfr_get_d(difference, MPFR_RNDN));
  mpfr_clears(base, exponent, exact, difference, static_cast<mpfr_ptr>(nullptr));
  return ulps;
}

struct Argument {
  double x, y;
};

// Bases of every size and exponents that keep |y·log2 x| below 1020, so that the result
// stays a normal double or a subnormal.
std::vector<Argument> RandomArguments() {
  std::mt19937_64 random(36);
  std::uniform_real_distribution<double> base_exponent(-60.0, 60.0);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<Argument> arguments;
  for (int i = 0; i < 20000; ++i) {
    const double x = std::exp2(base_exponent(random));
    const double reach = 1020.0 / std::fabs(std::log2(x));
    arguments.push_back({x, unit(random) * std::fmin(reach, 1e6)});
  }
  for (int i = 0; i < 5000; ++i) {  // near 1, with exponents large enough to matter
    const double x = 1.0 + unit(random) * 0x1p-20;
    arguments.push_back({x, unit(random) * 1e8});
  }
  return arguments;
}

TEST(PowerX87, WithinOneUnitOfTheCorrectlyRoundedResult) {
  double worst = 0.0;
  Argument worst_at{};
  for (const Argument& a : RandomArguments()) {
    const double off = UlpsOff(PowerX87(a.x, a.y), a.x, a.y);
    if (off > worst) {
      worst = off;
      worst_at = a;
    }
  }
  EXPECT_LT(worst, 1.0) << "pow(" << worst_at.x << ", " << worst_at.y << ")";
}

TEST(PowerX87, NegativeBasesWithWholeExponentsTakeTheirSign) {
  const Argument cases[] = {{-2.0, 3.0},
                            {-2.0, 4.0},
                            {-1.5, -7.0},
                            {-0.75, 101.0},
                            {-1.0000000000000002, 0x1p53},
                            {-1.0000001, 1e9 + 1}};
  for (const Argument& a : cases) {
    const double result = PowerX87(a.x, a.y);
    EXPECT_EQ(std::signbit(result), std::signbit(std::pow(a.x, a.y))) << a.x << "^" << a.y;
    EXPECT_LT(UlpsOff(result, a.x, a.y), 1.0) << a.x << "^" << a.y;
  }
}

TEST(PowerX87, ReachesTheEdgesOfTheDoubleRange) {
  const Argument cases[] = {{2.0, 1023.5}, {10.0, 308.2},  {2.0, -1022.0},  {2.0, -1070.3},
                            {0.5, 1073.0}, {1e-300, 1.02}, {7.0, 1.0 / 3.0}};
  for (const Argument& a : cases) {
    EXPECT_LT(UlpsOff(PowerX87(a.x, a.y), a.x, a.y), 1.0) << a.x << "^" << a.y;
  }
}

TEST(PowerX87, ZeroBaseGivesPositiveZero) {
  EXPECT_EQ(PowerX87(0.0, 1.0 / 3.0), 0.0);
  EXPECT_FALSE(std::signbit(PowerX87(-0.0, 1.0 / 3.0)));
}

}  // namespace
}  // namespace vantrel
