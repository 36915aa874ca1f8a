// The variables every library is given: a handful of names with fixed values, chosen so
// that no corpus line strays outside a function's domain.
#pragma once

#include <array>

#include "vantrel.h"

namespace bench {

struct Variable {
  const char* name;
  double value;
};

inline constexpr std::array<Variable, 9> kVariables = {{
    {"a", 1.1},
    {"b", 2.2},
    {"c", 3.3},
    {"x", 0.5},
    {"y", 1.5},
    {"z", 2.5},
    {"w", 3.5},
    {"e", 2.718281828459045},
    {"pi", 3.141592653589793},
}};

// Vantrel's lookup callback, as a host would write it: the name searched in a small
// table; any other name (degree mode's "$deg" among them) is the integer 0.
value_t LookupVariable(const char* name);

// The same answers as a host bound for speed gives them, for the runs of prepared
// programs: the variable found by the name's first character in a table made once, the
// rest of the name compared.
value_t AnswerVariable(const char* name);

// Whether AnswerVariable answers as LookupVariable does, byte for byte, for every variable
// and for names that come close to one: a benchmark that times it checks this first.
bool FastHostAgrees();

// The names of kVariables, comma-separated, as fparser takes them.
const char* VariableList();

}  // namespace bench
