// The two paths through the hot functions: Eval's, and the preparation and run of a
// prepared program. A function that both call is a template on its Path, instantiated in
// its own file for both, so that each copy has one caller and is inlined into it
// (docs/performance.md). The copies are marked VANTREL_NO_MERGE (base/attributes.h), so
// that the compiler does not fold the identical functions back into one. The attributes
// of a copy stand on its template's definition, which no `extern template` declaration
// may precede: GCC gives them only to instantiations declared after them.
#pragma once

#include <cstdint>

namespace vantrel {

enum class Path : uint8_t { kEval, kProgram };

}  // namespace vantrel
