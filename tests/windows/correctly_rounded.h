// The platform's mathematical routines as the reference tool links the library: every
// call the library makes to one of them goes (by the linker's --wrap) to MPFR's routine,
// correctly rounded to double, or one unit below or above that, as chosen. The exact
// ones (sqrt, fmod, floor) always give their exact value.
#pragma once

enum class Rounding { kNearest, kOneBelow, kOneAbove };
void SetRounding(Rounding rounding);

struct RoutineCall {
  const char* routine = nullptr;  // null: no call since ForgetCalls
  double rounded = 0.0;           // the correctly rounded value
  double exact_high = 0.0, exact_low = 0.0;
};
void ForgetCalls();
const RoutineCall& LastCall();
