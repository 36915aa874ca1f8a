// A row of the operation tables: an expression with its host answers, and the value,
// lookups and math-error messages it must give.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_host.h"

namespace vantrel::testing {

struct MathCase {
  const char* expression;
  value_t expected;
  const char* messages = "";  // what the library writes to standard error
  std::vector<std::pair<std::string, value_t>> answers = {};
  std::vector<std::string> lookups = {};  // checked when not empty
};

inline void PrintTo(const MathCase& c, std::ostream* os) { *os << '"' << c.expression << '"'; }

// Evaluates the case with its host, capturing standard error, and checks every part.
void ExpectMathCase(const MathCase& c);

}  // namespace vantrel::testing
