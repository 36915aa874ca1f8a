// On Windows this file includes OLE's headers (through <windows.h>, for the thread slot),
// whose VT_INT and VT_ERROR are variant types: it takes only vantrel.h's prefixed names.
#define VANTREL_NO_SHORT_NAMES
#include "base/attributes.h"
#include "fpu/host_environment.h"
#include "fpu/x87_environment.h"

#if defined(_WIN32)
#include "system/thread_slot_windows.h"
#endif

namespace vantrel {

namespace {

using HostModes = DefaultModesScope::HostModes;
using namespace fpu_bits;

bool UnmasksX87Exceptions(uint16_t x87_control) { return (x87_control & kX87Masks) != kX87Masks; }

uint16_t DefaultX87Control(uint16_t host) { return uint16_t((host & ~kX87Modes) | kX87Default); }

// Keeps the host's modes, as read in words, in host and puts the default modes in place.
// The flags stay as they are: with every exception masked none of them traps.
void EnterDefaultModes(HostModes& host, ControlWords words) {
  host.words = words;
  host.x87_flags = 0;
  if (UnmasksX87Exceptions(words.x87)) [[unlikely]] {
    uint16_t status;
    __asm__ __volatile__("fnstsw %0" : "=m"(status));
    host.x87_flags = status & kX87Masks;
  }
  const uint32_t mxcsr = kMxcsrDefault | (words.mxcsr & kMxcsrFlags);
  __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr) : "memory");
  const uint16_t x87_control = DefaultX87Control(words.x87);
  if (x87_control != words.x87) __asm__ __volatile__("fldcw %0" : : "m"(x87_control) : "memory");
}

// The status word without the flags in dropped, its stack fault with an invalid
// operation dropped, and its error summary (bits 7 and 15) as the flags left and the
// host's masks make it.
uint32_t StatusWithout(uint32_t status, uint32_t dropped, uint16_t host_control) {
  constexpr uint32_t kStackFault = 0x0040, kInvalid = 0x0001, kErrorSummary = 0x8080;
  status &= ~(dropped | kErrorSummary | (dropped & kInvalid ? kStackFault : 0));
  if (status & ~uint32_t{host_control} & kX87Masks) status |= kErrorSummary;
  return status;
}

// Puts the host's modes back with its own flags: MXCSR as it was (reading the flags raised
// since, to pass some on, would take a third of the time a switch takes), and in the x87
// unit without the flags raised since of an exception the host unmasked.
void LeaveDefaultModes(const HostModes& host) {
  __asm__ __volatile__("ldmxcsr %0" : : "m"(host.words.mxcsr) : "memory");
  const uint16_t host_x87 = host.words.x87;
  if (UnmasksX87Exceptions(host_x87)) [[unlikely]] {
    uint16_t status;
    __asm__ __volatile__("fnstsw %0" : "=m"(status));
    const uint32_t dropped = status & kX87Masks & ~uint32_t{host_x87} & ~uint32_t{host.x87_flags};
    if (dropped != 0) {
      X87Environment environment;
      __asm__ __volatile__("fnstenv %0" : "=m"(environment) : : "memory");
      environment.control = host_x87;
      environment.status = StatusWithout(environment.status, dropped, host_x87);
      __asm__ __volatile__("fldenv %0" : : "m"(environment) : "memory");
      return;
    }
  }
  if (DefaultX87Control(host_x87) != host_x87) {
    __asm__ __volatile__("fldcw %0" : : "m"(host_x87) : "memory");
  }
}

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

// The callbacks receive no context, so they find the scope of the thread's innermost call
// in a slot of the thread's own.
#if defined(_WIN32)
ThreadSlot& Slot() {
  static ThreadSlot slot;
  return slot;
}

bool SetCurrentScope(DefaultModesScope* scope) { return Slot().Set(scope); }
DefaultModesScope* CurrentScope() { return static_cast<DefaultModesScope*>(Slot().Get()); }
#else
// Initial-exec: reserved with the thread, so that no call has to allocate it.
VANTREL_RESERVED_WITH_THREAD thread_local DefaultModesScope* current_scope = nullptr;

bool SetCurrentScope(DefaultModesScope* scope) {
  current_scope = scope;
  return true;
}
DefaultModesScope* CurrentScope() { return current_scope; }
#endif

}  // namespace

DefaultModesScope::DefaultModesScope(ControlWords host, vantrel_lookup_t host_lookup,
                                     vantrel_assign_t host_assign)
    : host_lookup_(host_lookup), host_assign_(host_assign), enclosing_(CurrentScope()) {
  EnterDefaultModes(host_, host);
  // Without a slot (no system slot left on Windows), the host's callbacks are called
  // directly and run in the default modes.
  current_ = SetCurrentScope(this);
  lookup_ = current_ && host_lookup ? LookupInHostModes : host_lookup;
  assign_ = current_ && host_assign ? AssignInHostModes : host_assign;
}

DefaultModesScope::~DefaultModesScope() {
  if (current_) SetCurrentScope(enclosing_);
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
