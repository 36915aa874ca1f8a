// The whole pipeline of one call, as each platform's Eval runs it: text to postfix list,
// list to value, a final name resolved.
#pragma once

#include "fpu/host_environment.h"
#include "vantrel.h"

namespace vantrel {

// Runs the pipeline on expression and returns kind and payload of the result, its
// reserved bytes zero. Memory that cannot be had gives an error result like the errors of
// the text; an exception thrown by a callback passes through, with nothing leaked.
value_t RunPipeline(const char* expression, lookup_t lookup, assign_t assign);

// Runs the pipeline on expression and writes kind and payload of the result into
// *result, leaving its reserved bytes as they were. An exception thrown by a callback
// passes through, with nothing written and nothing leaked.
void RunPipelineInto(value_t* result, const char* expression, lookup_t lookup, assign_t assign);

// RunPipeline in the default floating-point modes, the host's back around its callbacks
// and at the end: the whole of an Eval that returns its record.
inline value_t RunPipelineInDefaultModes(const char* expression, lookup_t lookup, assign_t assign) {
  const auto run = [expression](lookup_t l, assign_t a) { return RunPipeline(expression, l, a); };
  return RunInDefaultModes(run, lookup, assign);
}

}  // namespace vantrel
