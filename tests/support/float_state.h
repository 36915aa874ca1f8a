// The state of the x87 unit and of MXCSR as the tests read and set it, on Linux and in the
// Windows tests under wine alike. Between setting a state with unmasked exceptions and
// setting the defaults back, a test does no floating-point arithmetic of its own: it would
// trap.
#pragma once

#include <cstdint>
#include <ostream>

namespace vantrel::testing {

struct FloatState {
  uint16_t x87_control;
  uint16_t x87_status;
  uint32_t mxcsr;  // flags included

  bool operator==(const FloatState&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FloatState& s) {
  return out << std::hex << "x87 control 0x" << s.x87_control << ", status 0x" << s.x87_status
             << ", MXCSR 0x" << s.mxcsr << std::dec;
}

inline FloatState ReadFloatState() {
  FloatState state;
  __asm__ __volatile__("fnstcw %0" : "=m"(state.x87_control));
  __asm__ __volatile__("fnstsw %0" : "=m"(state.x87_status));
  __asm__ __volatile__("stmxcsr %0" : "=m"(state.mxcsr));
  return state;
}

// Sets the control words and returns the state set. Every exception flag is cleared
// first, so that none is pending once unmasked, and the x87 condition codes with them
// (fnclex leaves those as they were).
inline FloatState SetFloatState(uint16_t x87_control, uint32_t mxcsr) {
  struct {
    uint32_t control, status, tags, rest[4];
  } environment;
  __asm__ __volatile__("fnstenv %0" : "=m"(environment));
  environment.control = x87_control;
  environment.status = 0;
  __asm__ __volatile__("fldenv %0" : : "m"(environment));
  __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr));
  return ReadFloatState();
}

}  // namespace vantrel::testing
