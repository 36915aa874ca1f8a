/*
 * Computes the wrapped mathematical routines with MPFR and can shift an inexact result by one
 * unit. The __wrap_ functions go through CorrectUnary or CorrectBinary to Correct, which applies
 * the chosen rounding and stores the call for LastCall. The rounding and the stored call are plain
 * globals: a caller sets the rounding and forgets old calls before it evaluates, and a later
 * routine call overwrites an earlier one.
 */
#include "correctly_rounded.h"

#include <mpfr.h>

#include <cmath>

namespace {

Rounding rounding = Rounding::kNearest;
RoutineCall last_call;

using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// MPFR's value rounded once to a double, subnormal results included; and the exact value
// to 128 bits as two doubles.
template <typename Evaluate>
double Correct(const char* routine, bool exact, Evaluate evaluate) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  // MPFR's significand lies in [0.5, 1), so 2^-1074 is 0.5 × 2^-1073.
  mpfr_set_emin(-1073);  // the double range: 53 bits, the smallest subnormal 2^-1074
  mpfr_set_emax(1024);
  mpfr_t result;
  mpfr_init2(result, 53);
  const int ternary = evaluate(result);
  // The ternary value says which way the first rounding went, so that rounding again to subnormal
  // precision does not round twice.
  mpfr_subnormalize(result, ternary, MPFR_RNDN);
  const double rounded = mpfr_get_d(result, MPFR_RNDN);
  // The caller's exponent range comes back before the 128-bit evaluation, so a tiny result keeps
  // its low bits there.
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);

  mpfr_t precise;
  mpfr_init2(precise, 128);
  // The callable runs a second time, so it must set up its own arguments on each run.
  evaluate(precise);
  const double high = mpfr_get_d(precise, MPFR_RNDN);
  double low = 0.0;
  if (std::isfinite(high)) {
    // What high leaves over becomes low. For an infinite or NaN high, low stays 0.
    mpfr_sub_d(precise, precise, high, MPFR_RNDN);
    low = mpfr_get_d(precise, MPFR_RNDN);
  }
  mpfr_clears(result, precise, static_cast<mpfr_ptr>(nullptr));

  // Stored before the shift, so LastCall reports the correctly rounded value under all three
  // settings.
  last_call = {routine, rounded, high, low};
  if (exact || std::isnan(rounded) || rounding == Rounding::kNearest) return rounded;
  // For 1.0 the neighbours are 1 - 2^-53 and 1 + 2^-52.
  return std::nextafter(rounded, rounding == Rounding::kOneBelow ? -INFINITY : INFINITY);
}

double CorrectUnary(const char* routine, Unary f, double x, bool exact = false) {
  return Correct(routine, exact, [&](mpfr_ptr out) {
    mpfr_t argument;
    mpfr_init2(argument, 53);
    mpfr_set_d(argument, x, MPFR_RNDN);
    const int ternary = f(out, argument, MPFR_RNDN);
    mpfr_clear(argument);
    return ternary;
  });
}

double CorrectBinary(const char* routine, Binary f, double x, double y, bool exact = false) {
  return Correct(routine, exact, [&](mpfr_ptr out) {
    mpfr_t a, b;
    mpfr_inits2(53, a, b, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(a, x, MPFR_RNDN);
    mpfr_set_d(b, y, MPFR_RNDN);
    const int ternary = f(out, a, b, MPFR_RNDN);
    mpfr_clears(a, b, static_cast<mpfr_ptr>(nullptr));
    return ternary;
  });
}

// mpfr_floor takes no rounding mode, so this gives it the signature Unary needs.
int Floor(mpfr_ptr out, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_floor(out, x); }

}  // namespace

void SetRounding(Rounding r) { rounding = r; }
void ForgetCalls() { last_call = RoutineCall{}; }
const RoutineCall& LastCall() { return last_call; }

extern "C" {
// The linker's --wrap=sin sends references to sin here by this exact name, hence the C linkage.
double __wrap_sin(double x) { return CorrectUnary("sin", mpfr_sin, x); }
double __wrap_cos(double x) { return CorrectUnary("cos", mpfr_cos, x); }
double __wrap_tan(double x) { return CorrectUnary("tan", mpfr_tan, x); }
double __wrap_asin(double x) { return CorrectUnary("asin", mpfr_asin, x); }
double __wrap_acos(double x) { return CorrectUnary("acos", mpfr_acos, x); }
double __wrap_atan(double x) { return CorrectUnary("atan", mpfr_atan, x); }
double __wrap_sinh(double x) { return CorrectUnary("sinh", mpfr_sinh, x); }
double __wrap_cosh(double x) { return CorrectUnary("cosh", mpfr_cosh, x); }
double __wrap_tanh(double x) { return CorrectUnary("tanh", mpfr_tanh, x); }
double __wrap_exp(double x) { return CorrectUnary("exp", mpfr_exp, x); }
double __wrap_log(double x) { return CorrectUnary("log", mpfr_log, x); }
double __wrap_log10(double x) { return CorrectUnary("log10", mpfr_log10, x); }
double __wrap_pow(double x, double y) { return CorrectBinary("pow", mpfr_pow, x, y); }
double __wrap_sqrt(double x) { return CorrectUnary("sqrt", mpfr_sqrt, x, true); }
double __wrap_floor(double x) { return CorrectUnary("floor", Floor, x, true); }
double __wrap_fmod(double x, double y) { return CorrectBinary("fmod", mpfr_fmod, x, y, true); }
}
