// Expressions of a given length in three shapes, for checking that the cost grows
// linearly with the text.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

// "1+1+...+1", close to bytes long.
std::string LongSum(size_t bytes);

// "(2-1)*(2-1)*...*(2-1)", close to bytes long.
std::string LongBracketProduct(size_t bytes);

// depth opening brackets, "1", depth closing brackets.
std::string NestedBrackets(size_t depth);

}  // namespace bench
