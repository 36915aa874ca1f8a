// The floating-point modes a call of Eval computes in. Every rule of the language is
// written for the default modes: every exception masked (so that 1/0, 0/0 and overflow
// make infinities and NaN), rounding to nearest, subnormal numbers kept (no
// flush-to-zero, no denormals-are-zero), NaN operands passed on rather than replaced by
// a default NaN, and on x86 the x87 unit's 64-bit significand for the extended-precision
// products. A host may have set any of these otherwise (environment_x86.h and
// environment_aarch64.h name them); a call then puts the default modes in place for its
// own work and gives the host its own modes back, and the host's callbacks run in the
// host's modes, as the host's own code.
#pragma once

#include <cstdint>

#include "base/attributes.h"
#include "fpu/environment.h"
#include "vantrel.h"

namespace vantrel {

inline bool HostUsesDefaultModes() { return ReadControlWords().AreDefault(); }

// For its lifetime, the default modes in place of the host's, which host names as read
// on entry; at its end, also when a callback's exception passes, the host's modes back as
// they were, or as the host's last callback left them, with the host's own exception
// flags (LeaveDefaultModes says which). The callbacks to evaluate with switch to the host's modes
// around the host's own.
class DefaultModesScope {
 public:
  DefaultModesScope(ControlWords host, vantrel_lookup_t host_lookup, vantrel_assign_t host_assign);
  ~DefaultModesScope();
  DefaultModesScope(const DefaultModesScope&) = delete;
  DefaultModesScope& operator=(const DefaultModesScope&) = delete;

  vantrel_lookup_t lookup() const { return lookup_; }
  vantrel_assign_t assign() const { return assign_; }

 private:
  static vantrel_value_t VANTREL_CALLBACK LookupInHostModes(const char* name);
  static void VANTREL_CALLBACK AssignInHostModes(const char* name, vantrel_value_t value);

  HostModes host_;
  vantrel_lookup_t host_lookup_;
  vantrel_assign_t host_assign_;
  vantrel_lookup_t lookup_;
  vantrel_assign_t assign_;
  DefaultModesScope* enclosing_;  // the thread's scope when this one began, if any
  bool current_;                  // found by the callbacks through the thread's slot
};

// Runs run(lookup, assign) in the default modes: directly when the host left them, else
// inside a DefaultModesScope, out of line with the cold code so that for every other host
// the entry stays a test and a jump and the hot code stays together (docs/performance.md).
// The scope reads the host's words again rather than take them from the test, which
// would pack them into an argument before the jump. Every entry that evaluates goes
// through here or through this scope (vantrel_run_row tests the modes itself, and runs
// in place when they are the defaults). run comes first so that an entry whose arguments are (text,
// lookup, assign) and whose run holds the text passes them on in the registers they came in.
template <typename Run>
VANTREL_COLD auto RunInDefaultModesScope(Run run, vantrel_lookup_t lookup,
                                         vantrel_assign_t assign) {
  const DefaultModesScope scope(ReadControlWords(), lookup, assign);
  return run(scope.lookup(), scope.assign());
}

template <typename Run>
inline auto RunInDefaultModes(Run run, vantrel_lookup_t lookup, vantrel_assign_t assign) {
  if (HostUsesDefaultModes()) [[likely]]
    return run(lookup, assign);
  return RunInDefaultModesScope(run, lookup, assign);
}

}  // namespace vantrel
