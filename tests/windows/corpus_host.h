// The host both builds run the corpus with, and the line that records one case: the
// result, every callback call and every math-error message, in order.
#pragma once

#include <string>
#include <vector>

#include "corpus.h"
#include "vantrel.h"

using CorpusEval = value_t(VANTREL_CALL*)(const char* expression, lookup_t lookup, assign_t assign);

// Hands over the math-error messages shown since the last call, in order.
using MessageDrain = void (*)(std::vector<std::string>& messages);

// "kind payload<TAB>calls<TAB>expression", all printable ASCII. The payload is ival for
// an integer and bytes 8 to 15 otherwise; calls are "L name", "A name=kind:payload" and
// "M message", separated by "|".
std::string RunCorpusCase(CorpusEval eval, const CorpusCase& c, MessageDrain drain);

// Whether two lines of the same case agree: exactly for an exact case; for the others
// the same kind and calls and a real result equal to nine significant digits.
bool LinesAgree(const std::string& expected, const std::string& actual, bool exact);
