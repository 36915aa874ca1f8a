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

namespace {

// The lookup that records what it is asked; Eval's callbacks carry no context of their own.
thread_local std::vector<std::array<char, 8>>* recorded = nullptr;

value_t RecordingLookup(const char* name) {
  std::array<char, 8> copy{};
  std::strncpy(copy.data(), name, copy.size() - 1);
  recorded->push_back(copy);
  return LookupVariable(name);
}

}  // namespace

std::vector<std::array<char, 8>> LookupsOf(const std::string& text) {
  std::vector<std::array<char, 8>> names;
  recorded = &names;
  Eval(text.c_str(), RecordingLookup, nullptr);
  recorded = nullptr;
  return names;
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
