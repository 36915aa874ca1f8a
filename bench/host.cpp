#include "host.h"

#include <cstring>
#include <string>

namespace bench {

value_t LookupVariable(const char* name) {
  value_t answer{};
  for (const Variable& variable : kVariables) {
    if (std::strcmp(name, variable.name) == 0) {
      answer.kind = VT_REAL;
      answer.rval = variable.value;
      return answer;
    }
  }
  answer.kind = VT_INT;
  answer.ival = 0;
  return answer;
}

const char* VariableList() {
  static const std::string list = [] {
    std::string names;
    for (const Variable& variable : kVariables) {
      if (!names.empty()) names += ',';
      names += variable.name;
    }
    return names;
  }();
  return list.c_str();
}

}  // namespace bench
