// What one call of Eval hands down to the evaluation: the host's callbacks, or the
// built-in defaults. Kept per call (as is the start of the text, which the converter
// takes as its argument), so that calls on several threads, or a callback that evaluates
// an expression of its own, never see each other's state.
#pragma once

#include "vantrel.h"

namespace vantrel {

struct EvalContext {
  lookup_t lookup;
  assign_t assign;
};

}  // namespace vantrel
