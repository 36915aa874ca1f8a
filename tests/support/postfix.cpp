/*
 * Runs the converter's parse on an expression and joins its output records with single spaces, or
 * gives the error's code and position when the parse fails.
 */
#include "support/postfix.h"

#include <cstdio>

#include "parse/converter.h"
#include "value/record.h"

namespace vantrel::testing {

std::string PostfixOf(const char* expression) {
  TokenBuffer buffer;
  CompileException error{};
  if (!ParseExpression<Path::kEval>(expression, buffer, error)) {
    return std::string("error ") + char(error.code) + " at " + std::to_string(error.position);
  }
  std::string out;
  for (size_t i = 0; i < buffer.output_size(); ++i) {
    const value_t& t = buffer.output()[i];
    if (!out.empty()) out += ' ';
    char number[32];
    if (t.kind == VT_REAL) {
      std::snprintf(number, sizeof number, "%g", t.rval);
      out += number;
    } else if (t.kind == VT_INT) {
      out += std::to_string(t.ival) + "i";
    } else if (IsToken(t) && OpOf(t) == Op::kNegate) {
      // The record's own text is "-", the same as subtraction's, so the negation needs a word that
      // tells them apart.
      out += "neg";
    } else {
      out += t.text;
    }
  }
  return out;
}

}  // namespace vantrel::testing
