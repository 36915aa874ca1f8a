// On Windows this file includes OLE's headers (through <windows.h>, for the thread slot),
// whose VT_INT and VT_ERROR are variant types: it takes only vantrel.h's prefixed names.
#define VANTREL_NO_SHORT_NAMES
#include "fpu/host_environment.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vantrel {

namespace {

using Environment = MaskedExceptionScope::Environment;

constexpr uint32_t kMxcsrMasks = 0x1F80;

// fnstenv masks every x87 exception once it has stored the environment; the rounding and
// precision settings stay.
void SaveAndMask(Environment& host) {
  __asm__ __volatile__("fnstenv %0" : "=m"(host.x87) : : "memory");
  __asm__ __volatile__("stmxcsr %0" : "=m"(host.mxcsr) : : "memory");
  const uint32_t masked = host.mxcsr | kMxcsrMasks;
  __asm__ __volatile__("ldmxcsr %0" : : "m"(masked) : "memory");
}

void Restore(const Environment& host) {
  __asm__ __volatile__("ldmxcsr %0" : : "m"(host.mxcsr) : "memory");
  __asm__ __volatile__("fldenv %0" : : "m"(host.x87) : "memory");
}

// A callback's turn: the host's environment while it runs, and afterwards, also when it
// throws, whatever it left there is kept as the host's and everything masked again.
class HostTurn {
 public:
  explicit HostTurn(Environment& host) : host_(host) { Restore(host_); }
  ~HostTurn() { SaveAndMask(host_); }
  HostTurn(const HostTurn&) = delete;
  HostTurn& operator=(const HostTurn&) = delete;

 private:
  Environment& host_;
};

// The callbacks receive no context, so they find the scope of the thread's innermost call
// in a slot of the thread's own.
#if defined(_WIN32)
// MinGW's thread_local allocates on a thread's first use and aborts when it cannot; a slot
// of the system's thread-local storage, taken when first needed, does neither.
class ThreadSlot {
 public:
  ThreadSlot() : index_(TlsAlloc()) {}
  ~ThreadSlot() {
    if (index_ != TLS_OUT_OF_INDEXES) TlsFree(index_);
  }
  ThreadSlot(const ThreadSlot&) = delete;
  ThreadSlot& operator=(const ThreadSlot&) = delete;

  bool Set(MaskedExceptionScope* scope) {
    return index_ != TLS_OUT_OF_INDEXES && TlsSetValue(index_, scope);
  }
  MaskedExceptionScope* Get() const {
    return static_cast<MaskedExceptionScope*>(TlsGetValue(index_));
  }

 private:
  DWORD index_;
};

ThreadSlot& Slot() {
  static ThreadSlot slot;
  return slot;
}

bool SetCurrentScope(MaskedExceptionScope* scope) { return Slot().Set(scope); }
MaskedExceptionScope* CurrentScope() { return Slot().Get(); }
#else
// Initial-exec: reserved with the thread, so that no call has to allocate it.
__attribute__((tls_model("initial-exec"))) thread_local MaskedExceptionScope* current_scope =
    nullptr;

bool SetCurrentScope(MaskedExceptionScope* scope) {
  current_scope = scope;
  return true;
}
MaskedExceptionScope* CurrentScope() { return current_scope; }
#endif

}  // namespace

MaskedExceptionScope::MaskedExceptionScope(vantrel_lookup_t host_lookup,
                                           vantrel_assign_t host_assign)
    : host_lookup_(host_lookup), host_assign_(host_assign), enclosing_(CurrentScope()) {
  SaveAndMask(host_);
  // Without a slot (no system slot left on Windows), the host's callbacks are called
  // directly and run with the exceptions masked.
  current_ = SetCurrentScope(this);
  lookup_ = current_ && host_lookup ? LookupInHostEnvironment : host_lookup;
  assign_ = current_ && host_assign ? AssignInHostEnvironment : host_assign;
}

MaskedExceptionScope::~MaskedExceptionScope() {
  if (current_) SetCurrentScope(enclosing_);
  Restore(host_);
}

vantrel_value_t MaskedExceptionScope::LookupInHostEnvironment(const char* name) {
  MaskedExceptionScope& scope = *CurrentScope();
  const HostTurn turn(scope.host_);
  return scope.host_lookup_(name);
}

void MaskedExceptionScope::AssignInHostEnvironment(const char* name, vantrel_value_t value) {
  MaskedExceptionScope& scope = *CurrentScope();
  const HostTurn turn(scope.host_);
  scope.host_assign_(name, value);
}

}  // namespace vantrel
