#include "host.h"

#include <array>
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

namespace {

// Each first character's variable, if any, with its answer made once.
struct Entry {
  const char* name = nullptr;
  value_t answer{};
};

struct ByFirstCharacter {
  std::array<Entry, 256> entries{};
  ByFirstCharacter() {
    for (const Variable& variable : kVariables) {
      entries[static_cast<unsigned char>(variable.name[0])] = {variable.name,
                                                               vantrel_real(variable.value)};
    }
  }
};

const ByFirstCharacter kByFirstCharacter;
const value_t kUnknown = vantrel_int(0);

}  // namespace

value_t AnswerVariable(const char* name) {
  const Entry& entry = kByFirstCharacter.entries[static_cast<unsigned char>(name[0])];
  if (entry.name == nullptr) return kUnknown;
  const char* want = entry.name + 1;
  const char* got = name + 1;
  while (*want != '\0' && *want == *got) ++want, ++got;
  return *want == '\0' && *got == '\0' ? entry.answer : kUnknown;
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
