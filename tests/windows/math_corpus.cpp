#include "math_corpus.h"

#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

// Seventeen significant digits read back as the same double.
std::string Text(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

class Arguments {
 public:
  Arguments() : random_(0x5641'4E54'5245'4C18ULL) {}

  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  // A magnitude spread evenly over the powers of two from 2^low to 2^high.
  double LogUniform(double low, double high) { return std::exp2(Uniform(low, high)); }
  double Signed(double x) { return random_() & 1 ? -x : x; }
  uint64_t Below(uint64_t n) { return random_() % n; }

  // The double nearest to n × π/2 for a random n with up to `bits` bits.
  double NearHalfPiMultiple(int bits) {
    // The shift keeps the top bits, so n runs from 1 to 2^bits: 3 bits give 1 to 8. bits must be 1
    // to 64, as a shift by 64 is undefined.
    const uint64_t n = 1 + (random_() >> (64 - bits));
    mpfr_t multiple;
    // With 256 bits, the product stays accurate far beyond a double's 53 even for a large n, so
    // the conversion picks the nearest double. For n = 1 that is 1.5707963267948966.
    mpfr_init2(multiple, 256);
    mpfr_const_pi(multiple, MPFR_RNDN);
    mpfr_mul_ui(multiple, multiple, static_cast<unsigned long>(n), MPFR_RNDN);
    mpfr_div_2ui(multiple, multiple, 1, MPFR_RNDN);
    const double x = mpfr_get_d(multiple, MPFR_RNDN);
    mpfr_clear(multiple);
    return x;
  }

 private:
  std::mt19937_64 random_;
};

// "(x)op(y)", built up piece by piece (GCC 12 warns wrongly about "(" + text).
std::string Binary(double x, const char* op, double y) {
  std::string text = "(";
  text += Text(x);
  text += ")";
  text += op;
  text += "(";
  text += Text(y);
  text += ")";
  return text;
}

void AddUnary(std::vector<LabelledCase>& cases, const std::string& label, const char* function,
              double x, int degree_mode = 0) {
  cases.push_back({label, {std::string(function) + "(" + Text(x) + ")", false, degree_mode}});
}

void AddTrigonometric(std::vector<LabelledCase>& cases, Arguments& a, const char* function) {
  for (int i = 0; i < 500; ++i)
    AddUnary(cases, function, function, a.Signed(a.LogUniform(-30, 53)));
  for (int i = 0; i < 200; ++i) AddUnary(cases, function, function, a.Uniform(-7, 7));
  for (int i = 0; i < 500; ++i) {
    const double x = a.NearHalfPiMultiple(1 + static_cast<int>(a.Below(52)));
    if (x >= 0x1p53) continue;
    AddUnary(cases, function, function, x);
    AddUnary(cases, function, function, -std::nextafter(x, 0.0));
  }
  // Degrees: whole degrees, the multiples of 15 where the exact values are simple, and
  // fractional and huge ones.
  const std::string degrees = std::string(function) + " deg";
  for (int i = 0; i < 150; ++i) {
    AddUnary(cases, degrees, function, static_cast<double>(a.Below(2000001)) - 1e6, 1);
  }
  for (int i = -48; i <= 48; ++i) AddUnary(cases, degrees, function, 15.0 * i, 1);
  for (int i = 0; i < 150; ++i)
    AddUnary(cases, degrees, function, a.Signed(a.LogUniform(-20, 59)), 1);
  AddUnary(cases, degrees, function, 1e17, 1);
}

}  // namespace

std::vector<LabelledCase> MathCorpus() {
  std::vector<LabelledCase> cases;
  Arguments a;
  for (const char* function : {"sin", "cos", "tan"}) AddTrigonometric(cases, a, function);

  for (const char* function : {"asin", "acos"}) {
    for (int i = 0; i < 400; ++i) AddUnary(cases, function, function, a.Uniform(-1, 1));
    for (int i = 0; i < 100; ++i)
      AddUnary(cases, function, function, a.Signed(1 - a.LogUniform(-53, -4)));
    for (int i = 0; i < 100; ++i)
      AddUnary(cases, function, function, a.Signed(a.LogUniform(-40, -4)));
  }
  for (int i = 0; i < 600; ++i) AddUnary(cases, "atan", "atan", a.Signed(a.LogUniform(-40, 70)));
  for (const char* function : {"asin", "acos", "atan"}) {  // the degree conversion after them
    for (int i = 0; i < 60; ++i)
      AddUnary(cases, std::string(function) + " deg", function, a.Uniform(-1, 1), 1);
  }

  for (const char* function : {"sinh", "cosh"}) {
    for (int i = 0; i < 400; ++i) AddUnary(cases, function, function, a.Uniform(-710.47, 710.47));
    for (int i = 0; i < 200; ++i)
      AddUnary(cases, function, function, a.Signed(a.LogUniform(-40, 4)));
  }
  for (int i = 0; i < 300; ++i) AddUnary(cases, "tanh", "tanh", a.Uniform(-20, 20));
  for (int i = 0; i < 300; ++i) AddUnary(cases, "tanh", "tanh", a.Signed(a.LogUniform(-40, 2)));
  for (int i = 0; i < 400; ++i) AddUnary(cases, "exp", "exp", a.Uniform(-708.39, 709.78));
  for (int i = 0; i < 200; ++i) AddUnary(cases, "exp", "exp", a.Signed(a.LogUniform(-40, 3)));
  for (const auto& [label, function] : {std::pair{"log", "ln"}, std::pair{"log10", "log"}}) {
    for (int i = 0; i < 400; ++i) AddUnary(cases, label, function, a.LogUniform(-1074, 1024));
    for (int i = 0; i < 200; ++i)
      AddUnary(cases, label, function, 1 + a.Signed(a.LogUniform(-52, -2)));
  }
  for (int i = 0; i < 300; ++i) AddUnary(cases, "sqrt", "sqrt", a.LogUniform(-1074, 1024));
  for (int i = 0; i < 300; ++i) AddUnary(cases, "pow", "curt", a.LogUniform(-1074, 1024));
  for (int i = 0; i < 300; ++i) AddUnary(cases, "floor", "int", a.Signed(a.LogUniform(-10, 60)));
  for (int i = 0; i < 300; ++i) AddUnary(cases, "fmod", "frac", a.Signed(a.LogUniform(-10, 60)));

  // Powers: general exponents, whole ones beyond the library's own multiplication, and
  // results near the ends of the range; remainders of every size.
  auto power = [&](double x, double y) { cases.push_back({"pow", {Binary(x, "^", y), false, 0}}); };
  for (int i = 0; i < 400; ++i) {
    const double x = a.LogUniform(-30, 30), y = a.Signed(a.Uniform(0, 30));
    power(x, y);
  }
  for (int i = 0; i < 200; ++i) {
    const double x = a.LogUniform(-8, 8);
    power(x, a.Signed(a.Uniform(0.9, 1.0) * 1000 / std::fabs(std::log2(x))));
  }
  for (int i = 0; i < 200; ++i)
    power(a.Signed(a.Uniform(1, 2)), static_cast<double>(65 + a.Below(900)));
  for (int i = 0; i < 300; ++i) {
    const double x = a.Signed(a.LogUniform(-20, 60)), y = a.Signed(a.LogUniform(-20, 30));
    cases.push_back({"fmod", {Binary(x, "%", y), false, 0}});
  }
  return cases;
}
