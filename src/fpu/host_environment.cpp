#include "fpu/host_environment.h"

#include "system/thread_slot.h"

namespace vantrel {

namespace {

// The callbacks receive no context, so they find the scope of the thread's innermost call
// in a slot of the thread's own.
DefaultModesScope* CurrentScope() { return static_cast<DefaultModesScope*>(ThreadSlot()); }

// A callback's turn: the host's modes while it runs, and afterwards, also when it throws,
// whatever it left there kept as the host's and the default modes in place again.
class HostTurn {
 public:
  explicit HostTurn(HostModes& host) : host_(host) { LeaveDefaultModes(host_); }
  ~HostTurn() { EnterDefaultModes(host_, ReadControlWords()); }
  HostTurn(const HostTurn&) = delete;
  HostTurn& operator=(const HostTurn&) = delete;

 private:
  HostModes& host_;
};

}  // namespace

DefaultModesScope::DefaultModesScope(ControlWords host, vantrel_lookup_t host_lookup,
                                     vantrel_assign_t host_assign)
    : host_lookup_(host_lookup), host_assign_(host_assign), enclosing_(CurrentScope()) {
  EnterDefaultModes(host_, host);
  // Without a slot (no system slot left on Windows), the host's callbacks are called
  // directly and run in the default modes.
  current_ = SetThreadSlot(this);
  lookup_ = current_ && host_lookup ? LookupInHostModes : host_lookup;
  assign_ = current_ && host_assign ? AssignInHostModes : host_assign;
}

DefaultModesScope::~DefaultModesScope() {
  if (current_) SetThreadSlot(enclosing_);
  LeaveDefaultModes(host_);
}

vantrel_value_t DefaultModesScope::LookupInHostModes(const char* name) {
  DefaultModesScope& scope = *CurrentScope();
  const HostTurn turn(scope.host_);
  return scope.host_lookup_(name);
}

void DefaultModesScope::AssignInHostModes(const char* name, vantrel_value_t value) {
  DefaultModesScope& scope = *CurrentScope();
  const HostTurn turn(scope.host_);
  scope.host_assign_(name, value);
}

}  // namespace vantrel
