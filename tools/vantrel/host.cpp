#include "host.h"

#include <cstring>
#include <set>

namespace vantrel::calculator {

namespace {

// What the callbacks need for one evaluation. The callbacks carry no user data, so they
// reach it through a pointer that EvaluateWith sets around the call of Eval.
struct Evaluation {
  VariableStore& store;
  std::ostream& warnings;
  std::set<std::string> warned;  // one warning per unknown name is enough
};

thread_local Evaluation* current = nullptr;

value_t Integer(int32_t i) {
  value_t v{};
  v.kind = VT_INT;
  v.ival = i;
  return v;
}

// The store holds only numbers (assign never receives a name), so no answer starts a
// name chain: a name it does not know is simply one it holds no value for.
value_t Lookup(const char* name) {
  if (std::strcmp(name, "$deg") == 0) return Integer(current->store.degrees() ? 1 : 0);
  if (const value_t* value = current->store.Find(name)) return *value;
  if (current->warned.insert(name).second) {
    current->warnings << "vantrel: warning: unknown variable '" << name << "' taken as 0\n";
  }
  return Integer(0);
}

void Assign(const char* name, value_t value) { current->store.Set(name, value); }

// Restores the previous evaluation even when Eval passes an exception on.
class CurrentEvaluation {
 public:
  explicit CurrentEvaluation(Evaluation& evaluation) : previous_(current) {
    current = &evaluation;
  }
  ~CurrentEvaluation() { current = previous_; }
  CurrentEvaluation(const CurrentEvaluation&) = delete;
  CurrentEvaluation& operator=(const CurrentEvaluation&) = delete;

 private:
  Evaluation* previous_;
};

}  // namespace

value_t EvaluateWith(VariableStore& store, const std::string& text, std::ostream& warnings) {
  Evaluation evaluation{store, warnings, {}};
  const CurrentEvaluation scope(evaluation);
  return Eval(text.c_str(), Lookup, Assign);
}

}  // namespace vantrel::calculator
