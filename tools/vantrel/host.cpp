#include "host.h"

#include <cstring>
#include <set>

namespace vantrel::calculator {

value_t EvaluateWith(VariableStore& store, const std::string& text, std::ostream& warnings) {
  std::set<std::string> warned;  // one warning per unknown name is enough
  // The store holds only numbers (assign never receives a name), so no answer starts a
  // name chain: a name it does not know is simply one it holds no value for.
  const auto lookup = [&](const char* name) -> value_t {
    if (std::strcmp(name, "$deg") == 0) return vantrel_int(store.degrees() ? 1 : 0);
    if (const value_t* value = store.Find(name)) return *value;
    if (warned.insert(name).second) {
      warnings << "vantrel: warning: unknown variable '" << name << "' taken as 0\n";
    }
    return vantrel_int(0);
  };
  return evaluate(text, lookup, store.variables());
}

}  // namespace vantrel::calculator
