/*
 * Builds long test expressions by repeating a piece of text up to a byte limit, or by nesting
 * brackets.
 */
#include "long_expressions.h"

namespace bench {

namespace {
// Appends only whole pieces that still fit: "1" and "+1" with a limit of 1024 give 1023 bytes.
std::string Repeat(const std::string& first, const std::string& next, size_t bytes) {
  std::string text = first;
  while (text.size() + next.size() <= bytes) text += next;
  return text;
}
}  // namespace

std::string LongSum(size_t bytes) { return Repeat("1", "+1", bytes); }

std::string LongBracketProduct(size_t bytes) { return Repeat("(2-1)", "*(2-1)", bytes); }

std::string NestedBrackets(size_t depth) {
  return std::string(depth, '(') + "1" + std::string(depth, ')');
}

}  // namespace bench
