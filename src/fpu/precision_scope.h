// The products that must be formed with a 64-bit significand run inside this scope. On
// Windows (32-bit and 64-bit alike: MinGW's long double is the x87 unit's) the host may
// have set the unit to round to 53 bits (as the Microsoft runtime does); the scope
// selects 64 bits and restores the host's setting. Elsewhere the unit already works in
// extended precision and the scope does nothing.
//
// The compiler orders the scope's control-word writes against memory only, so it may move
// arithmetic on registers across them: what is computed inside goes through KeepInside,
// its operands after the scope began and its result before the scope ends.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#include "arch/x86.h"
#endif

namespace vantrel {

#if defined(_WIN32)

class ExtendedPrecisionScope {
 public:
  ExtendedPrecisionScope() {
    saved_ = x86::ReadX87ControlInOrder();
    x86::WriteX87Control(static_cast<uint16_t>(saved_ | kPrecisionControl));  // 64-bit
  }
  ~ExtendedPrecisionScope() { x86::WriteX87Control(saved_); }
  ExtendedPrecisionScope(const ExtendedPrecisionScope&) = delete;
  ExtendedPrecisionScope& operator=(const ExtendedPrecisionScope&) = delete;

  // The value, made where the scope's writes order it: in memory, between them.
  template <typename T>
  T KeepInside(T value) const {
    return x86::InMemory(value);
  }

 private:
  static constexpr uint16_t kPrecisionControl = 0x0300;  // bits 8 and 9 of the control word
  uint16_t saved_;
};

#else

class ExtendedPrecisionScope {
 public:
  ExtendedPrecisionScope() {}
  ~ExtendedPrecisionScope() {}
  ExtendedPrecisionScope(const ExtendedPrecisionScope&) = delete;
  ExtendedPrecisionScope& operator=(const ExtendedPrecisionScope&) = delete;

  template <typename T>
  T KeepInside(T value) const {
    return value;
  }
};

#endif

}  // namespace vantrel
