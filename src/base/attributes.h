// Every compiler attribute of the library, each named for what it is for; no other file
// under src/ spells one (tests/check_attributes.cmake). The first keeps results exact;
// the others only shape the code, and each use says which constraint it serves. What
// the compilers generated without them is measured in docs/performance.md.
#pragma once

// Exactness.

// A flags boundary: the function's arithmetic runs inside its call, where the call
// stands, and all of it, so that a FlagRecording (fpu/exception_flags.h) around the call
// records every flag the operation raises, and an operation done ahead of time raises what
// it would raise in place. The rule: callers see only a call to a body they know nothing
// of. GCC's noipa says exactly that: not inlined, not cloned or specialised for what a
// caller passes (a comparison left out for an exponent known to be whole would leave out
// its flags), not judged pure or const, not merged with a twin; and it holds under
// link-time optimisation, which keeps the attribute with the function, where standing in
// another file is no barrier. Clang has no such attribute: there the function stays out
// of line, and the build's -ffp-exception-behavior=maytrap keeps the operations in place.
#if defined(__GNUC__) && !defined(__clang__)
#define VANTREL_FLAGS_BOUNDARY [[gnu::noipa]]
#else
#define VANTREL_FLAGS_BOUNDARY [[gnu::noinline]]
#endif

// Code shape: speed and stack frames.

// Never inlined: keeps a bulky or rarer path out of its caller, so that the caller stays
// small enough to be inlined, its frame small or its state in registers.
#define VANTREL_OUT_OF_LINE [[gnu::noinline]]

// Out of line and placed with the cold code: a path almost no call takes, kept out of the
// hot code's way.
#define VANTREL_COLD [[gnu::noinline, gnu::cold]]

// Inlined whatever the compiler estimates: a step of a hot loop whose state must stay in
// registers, or a helper that each path's copy must have inlined (value/path.h).
#define VANTREL_ALWAYS_INLINE [[gnu::always_inline]] inline

// The loop of a threaded dispatch, out of line, whose handlers each keep their own jump to
// the next handler: GCC would merge their identical tails, jumps among them, into one.
#if defined(__GNUC__) && !defined(__clang__)
#define VANTREL_OWN_JUMPS [[gnu::optimize("no-crossjumping"), gnu::noinline]]
#else
#define VANTREL_OWN_JUMPS [[gnu::noinline]]
#endif

// Every call in the body inlined into it, the readers of a copy of the converter among
// them, which, called from two copies, would otherwise stay out of line.
#define VANTREL_FLATTEN [[gnu::flatten]]

// Not folded into an identical function: each path's copy of a hot function
// (value/path.h) stays its own. GCC folds identical functions at -O2 and above; Clang
// only when the linker is asked to.
#if defined(__GNUC__) && !defined(__clang__)
#define VANTREL_NO_MERGE [[gnu::no_icf]]
#else
#define VANTREL_NO_MERGE
#endif

// Platform and binary interface.

// A thread-local object reserved with the thread (the initial-exec model), so that no
// call has to allocate it; for the library's own thread_local objects on Linux.
#define VANTREL_RESERVED_WITH_THREAD __attribute__((tls_model("initial-exec")))

// Runs once when the library is loaded, before any call.
#define VANTREL_AT_LOAD [[gnu::constructor]]

// An entry that other compilers' hosts call: kept though only the export definitions
// name it (link-time optimisation would drop it), and realigning the stack, which such
// hosts keep aligned to 4 bytes only, to what the code compiled here assumes.
#define VANTREL_FOREIGN_ENTRY __attribute__((used, force_align_arg_pointer))

// The vector type of the given width in bytes, held in one vector register (GCC and
// Clang).
#define VANTREL_VECTOR_OF_BYTES(width) __attribute__((vector_size(width)))
