// The DLL's own sine, cosine and tangent, built here for Linux (the arithmetic is the same
// double arithmetic) and held against MPFR: the reduction by π/2 to its 70 bits, and the
// three routines to within a hair of half a unit in the last place, on random arguments of
// every size, on the doubles nearest to multiples of π/2 and on degree-mode products.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "eval/angle.h"
#include "math/half_pi_reduction.h"
#include "math/trigonometry.h"

namespace vantrel {
namespace {

constexpr mpfr_prec_t kPrecision = 256;

// A number held by MPFR with kPrecision bits.
class Big {
 public:
  Big() { mpfr_init2(value_, kPrecision); }
  explicit Big(double x) : Big() { mpfr_set_d(value_, x, MPFR_RNDN); }
  ~Big() { mpfr_clear(value_); }
  Big(const Big&) = delete;
  Big& operator=(const Big&) = delete;
  mpfr_ptr get() { return value_; }
  double Rounded() const { return mpfr_get_d(value_, MPFR_RNDN); }

 private:
  mpfr_t value_;
};

// (result - exact) in units of the last place of doubles in the exact value's binade.
double UlpsOff(double result, Big& exact) {
  Big difference(result);
  mpfr_sub(difference.get(), difference.get(), exact.get(), MPFR_RNDN);
  mpfr_mul_2si(difference.get(), difference.get(), 53 - mpfr_get_exp(exact.get()), MPFR_RNDN);
  return difference.Rounded();
}

enum class Routine { kSin, kCos, kTan };

void Exact(Routine routine, double x, Big& out) {
  Big argument(x);
  switch (routine) {
    case Routine::kSin: mpfr_sin(out.get(), argument.get(), MPFR_RNDN); break;
    case Routine::kCos: mpfr_cos(out.get(), argument.get(), MPFR_RNDN); break;
    case Routine::kTan: mpfr_tan(out.get(), argument.get(), MPFR_RNDN); break;
  }
}

double Own(Routine routine, double x) {
  switch (routine) {
    case Routine::kSin: return Sine(x);
    case Routine::kCos: return Cosine(x);
    default: return Tangent(x);
  }
}

// The double nearest to n × π/2.
double NearestToHalfPiMultiple(uint64_t n) {
  Big multiple;
  mpfr_const_pi(multiple.get(), MPFR_RNDN);
  mpfr_mul_ui(multiple.get(), multiple.get(), static_cast<unsigned long>(n), MPFR_RNDN);
  mpfr_div_2ui(multiple.get(), multiple.get(), 1, MPFR_RNDN);
  return multiple.Rounded();
}

std::vector<double> Arguments() {
  std::mt19937_64 random(18);
  std::vector<double> arguments;
  // Random magnitudes from 2^-30 to 2^53, either sign.
  std::uniform_real_distribution<double> exponent(-30.0, 53.0);
  for (int i = 0; i < 60000; ++i) {
    const double x = std::exp2(exponent(random));
    arguments.push_back(random() & 1 ? -x : x);
  }
  // The doubles nearest to multiples of π/2 and their neighbours, n of every size.
  for (int i = 0; i < 6000; ++i) {
    const int bits = 1 + static_cast<int>(random() % 52);
    const uint64_t n = 1 + (random() >> (64 - bits));
    const double x = NearestToHalfPiMultiple(n);
    if (!(x < 0x1p53)) continue;
    for (const double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 0x1p53)})
      arguments.push_back(y);
  }
  // Both sides of where the reductions hand over (π/4, 2^20) and of the top (2^53).
  for (const double edge : {0x1.921FB54442D18p-1, 0x1p20, 0x1p53}) {
    double below = edge, above = edge;
    for (int i = 0; i < 200; ++i) {
      arguments.push_back(below = std::nextafter(below, 0.0));
      if (above < 0x1p53) arguments.push_back(above), above = std::nextafter(above, 0x1p60);
    }
  }
  // Degree-mode products of whole and fractional degrees.
  for (int i = 0; i < 6000; ++i) {
    const double degrees =
        i % 2 ? static_cast<double>(static_cast<int64_t>(random() % 4000001) - 2000000)
              : std::ldexp(static_cast<double>(random() >> 11), -53) * 1e17;
    arguments.push_back(
        static_cast<double>((static_cast<long double>(degrees) * kPi) * kOneOver180));
  }
  return arguments;
}

TEST(HalfPiReduction, LeavesSeventyCorrectBits) {
  Big half_pi, remainder, computed;
  mpfr_const_pi(half_pi.get(), MPFR_RNDN);
  mpfr_div_2ui(half_pi.get(), half_pi.get(), 1, MPFR_RNDN);
  double worst = 0.0;
  for (const double x : Arguments()) {
    const ReducedAngle reduced = ReduceByHalfPi(x);
    // The exact remainder x - n π/2 for the quadrant: n the nearest whole number, or the
    // one beside it where x lies about halfway between two multiples.
    Big n(x);
    mpfr_div(n.get(), n.get(), half_pi.get(), MPFR_RNDN);
    mpfr_rint(n.get(), n.get(), MPFR_RNDN);
    const int64_t nearest = static_cast<int64_t>(mpfr_get_d(n.get(), MPFR_RNDN));
    const int64_t offset = (static_cast<int64_t>(reduced.quadrant) - nearest) & 3;
    ASSERT_TRUE(offset == 0 || offset == 1 || offset == 3) << std::hexfloat << x;
    mpfr_add_si(n.get(), n.get(), offset == 3 ? -1 : static_cast<long>(offset), MPFR_RNDN);
    mpfr_mul(remainder.get(), n.get(), half_pi.get(), MPFR_RNDN);
    Big argument(x);
    mpfr_sub(remainder.get(), argument.get(), remainder.get(), MPFR_RNDN);
    ASSERT_LT(std::fabs(remainder.Rounded()), 0.7854) << std::hexfloat << x;  // π/4 and a hair
    Big high(reduced.remainder.high), low(reduced.remainder.low);
    mpfr_add(computed.get(), high.get(), low.get(), MPFR_RNDN);
    mpfr_sub(computed.get(), computed.get(), remainder.get(), MPFR_RNDN);
    mpfr_div(computed.get(), computed.get(), remainder.get(), MPFR_RNDN);
    const double relative = std::fabs(computed.Rounded());
    worst = std::max(worst, relative);
    ASSERT_LT(relative, 0x1p-70) << std::hexfloat << x;
  }
  std::printf("largest relative error of the remainder: 2^%.1f\n", std::log2(worst));
}

class Trigonometry : public ::testing::TestWithParam<Routine> {};

// Within half a unit and 2^-10 of one: a wrong term or constant shows as far more.
TEST_P(Trigonometry, RoundsWithinAHairOfHalfAUnit) {
  const Routine routine = GetParam();
  Big exact;
  double worst = 0.0, worst_at = 0.0;
  size_t not_nearest = 0, count = 0;
  for (const double x : Arguments()) {
    Exact(routine, x, exact);
    const double result = Own(routine, x);
    const double ulps = std::fabs(UlpsOff(result, exact));
    if (ulps > worst) worst = ulps, worst_at = x;
    not_nearest += result != exact.Rounded();
    ++count;
  }
  EXPECT_LT(worst, 0.5 + 0x1p-10) << "at " << std::hexfloat << worst_at;
  std::printf("%zu arguments: largest error %.6f ulp (at %a), %zu not the nearest double\n", count,
              worst, worst_at, not_nearest);
}

std::string RoutineName(const ::testing::TestParamInfo<Routine>& info) {
  static const char* const kNames[] = {"Sin", "Cos", "Tan"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Routines, Trigonometry,
                         ::testing::Values(Routine::kSin, Routine::kCos, Routine::kTan),
                         RoutineName);

// Hosts may run with the floating-point exceptions unmasked: on finite arguments the
// routines raise none but inexact.
TEST(Trigonometry, RaiseNoExceptionButInexact) {
  const std::vector<double> arguments = Arguments();
  for (const Routine routine : {Routine::kSin, Routine::kCos, Routine::kTan}) {
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double sink = 0.0;
    for (const double x : arguments) sink = Own(routine, x);
    for (const double x :
         {0x1p-1074, -0x1p-1022, 0x1p-27, 0x1.921FB54442D18p+0, 0x1.FFFFFFFFFFFFFp52}) {
      sink = Own(routine, x);
    }
    (void)sink;
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT), 0) << static_cast<int>(routine);
  }
}

// The values the x87 instructions got wrong, and the signs and exact cases.
TEST(Trigonometry, GiveTheCorrectlyRoundedValues) {
  EXPECT_EQ(Sine(9007199254740991.0), -0.013949324588032911);
  EXPECT_EQ(Cosine(2147483648.0), 0.23781619457280337);
  EXPECT_EQ(Cosine(0x1.921FB54442D18p+0), 6.123233995736766e-17);
  EXPECT_EQ(Sine(static_cast<double>((1e17L * kPi) * kOneOver180)), -0.9952399997446625);
  EXPECT_EQ(Sine(1.0), 0.8414709848078965);
  EXPECT_EQ(Cosine(-1.0), 0.5403023058681398);
  EXPECT_EQ(Tangent(-1.0), -1.5574077246549023);
  EXPECT_EQ(std::bit_cast<uint64_t>(Sine(-0.0)), std::bit_cast<uint64_t>(-0.0));
  EXPECT_EQ(std::bit_cast<uint64_t>(Tangent(-0.0)), std::bit_cast<uint64_t>(-0.0));
  EXPECT_EQ(Cosine(-0.0), 1.0);
  EXPECT_EQ(Sine(0x1p-1074), 0x1p-1074);
  EXPECT_EQ(Tangent(-0x1p-30), -0x1p-30);
}

}  // namespace
}  // namespace vantrel
