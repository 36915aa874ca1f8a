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

// Each first character's variable, if any: the rest of its name and its value.
struct Entry {
  const char* rest = nullptr;
  double value = 0;
};

struct ByFirstCharacter {
  std::array<Entry, 256> entries{};
  ByFirstCharacter() {
    for (const Variable& variable : kVariables) {
      entries[static_cast<unsigned char>(variable.name[0])] = {variable.name + 1, variable.value};
    }
  }
};

const ByFirstCharacter kByFirstCharacter;

}  // namespace

// The answer is made from the value, not copied from a stored one: a copied record went
// back to the caller through memory, two 8-byte loads waiting for a 16-byte store.
value_t AnswerVariable(const char* name) {
  const Entry& entry = kByFirstCharacter.entries[static_cast<unsigned char>(name[0])];
  if (entry.rest != nullptr) {
    const char* want = entry.rest;
    const char* got = name + 1;
    while (*want != '\0' && *want == *got) ++want, ++got;
    if (*want == '\0' && *got == '\0') return vantrel_real(entry.value);
  }
  return vantrel_int(0);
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
