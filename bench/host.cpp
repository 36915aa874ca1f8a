#include "host.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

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

// Each first character's variable, if any: its second character (a NUL for a name of one)
// and its answer made once. Every name of kVariables has one or two characters.
struct Entry {
  bool used = false;
  char second = '\0';
  value_t answer{};
};

struct ByFirstCharacter {
  std::array<Entry, 256> entries{};
  ByFirstCharacter() {
    for (const Variable& variable : kVariables) {
      entries[static_cast<unsigned char>(variable.name[0])] = {true, variable.name[1],
                                                               vantrel_real(variable.value)};
    }
  }
};

// What the table relies on: names of one or two characters, no two with the same first.
constexpr bool NamesFitTheTable() {
  for (size_t i = 0; i < kVariables.size(); ++i) {
    const char* name = kVariables[i].name;
    if (name[0] == '\0' || (name[1] != '\0' && name[2] != '\0')) return false;
    for (size_t j = 0; j < i; ++j) {
      if (kVariables[j].name[0] == name[0]) return false;
    }
  }
  return true;
}
static_assert(NamesFitTheTable());

const ByFirstCharacter kByFirstCharacter;
const value_t kUnknown = vantrel_int(0);

}  // namespace

// The second character, and a third only after a second, compared without a loop: with a
// loop over the rest of the name the prepared turns timed some 3 % slower.
value_t AnswerVariable(const char* name) {
  const Entry& entry = kByFirstCharacter.entries[static_cast<unsigned char>(name[0])];
  if (!entry.used || name[1] != entry.second) return kUnknown;
  if (entry.second != '\0' && name[2] != '\0') return kUnknown;
  return entry.answer;
}

bool FastHostAgrees() {
  std::vector<std::string> names = {"", "$deg", "p", "pix", "pj", "ab", "e3", "xx"};
  for (const Variable& variable : kVariables) names.emplace_back(variable.name);
  for (const std::string& name : names) {
    const value_t fast = AnswerVariable(name.c_str()), searched = LookupVariable(name.c_str());
    if (std::memcmp(&fast, &searched, sizeof fast) != 0) return false;
  }
  return true;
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
