#include "program/bound_row.h"

#include "base/attributes.h"
#include "program/names.h"

namespace vantrel {

namespace {

// The row a run on this thread answers from; the lookup has no context of its own, so it
// finds the row through the thread (initial-exec: reserved with the thread). A callback
// may run another program with bound values, so each binding keeps the one it covers.
struct Binding {
  const Program* program;
  const value_t* values;
  lookup_t host_lookup;
  Binding* outer;
};

VANTREL_RESERVED_WITH_THREAD thread_local Binding* current_binding = nullptr;

class BindingScope {
 public:
  explicit BindingScope(Binding& binding) : binding_(binding) { current_binding = &binding; }
  ~BindingScope() { current_binding = binding_.outer; }
  BindingScope(const BindingScope&) = delete;
  BindingScope& operator=(const BindingScope&) = delete;

 private:
  Binding& binding_;
};

value_t VANTREL_CALLBACK BoundLookup(const char* name) {
  const Binding& binding = *current_binding;
  const int32_t index = binding.program->names().Find(binding.program->records(), name);
  if (index >= 0) return binding.values[index];
  return binding.host_lookup(name);
}

}  // namespace

RecordHalves RunBoundRow(const EvalContext& host, const Program& program, const value_t* values) {
  Binding binding{&program, values, host.lookup, current_binding};
  const BindingScope scope(binding);
  const EvalContext bound{BoundLookup, host.assign};
  return program.has_steps() ? RunProgram(bound, program) : ResultWithoutSteps(bound, program);
}

}  // namespace vantrel
