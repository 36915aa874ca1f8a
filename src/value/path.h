// The two paths through the hot functions: Eval's, and the preparation and run of a
// prepared program. A function that both call is a template on its Path, instantiated in
// its own file for both, so that each copy has one caller and is inlined into it: with both
// paths calling one function, the compiler inlined it into neither, and Eval took more
// instructions (docs/design.md). The copies are marked VANTREL_NO_MERGE, so that the
// compiler does not fold the identical functions back into one. The attributes of a copy
// stand on its template's definition, which no `extern template` declaration may precede:
// GCC does not give them to an instantiation declared before them, and merged the copies.
#pragma once

#include <cstdint>

namespace vantrel {

enum class Path : uint8_t { kEval, kProgram };

}  // namespace vantrel

#if defined(__GNUC__) && !defined(__clang__)
#define VANTREL_NO_MERGE [[gnu::no_icf]]
#else
#define VANTREL_NO_MERGE
#endif
