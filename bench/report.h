// The tables the benchmark prints, the verdict on its targets, and the data for the plot.
#pragma once

#include <ostream>

#include "suite.h"

namespace bench {

// Per expression and per corpus: ns per call, ratios, allocations per call; then the
// long expressions. Returns true when every target is met.
bool PrintReport(std::ostream& out, const Suite& suite);

// One line per expression and library: corpus, line, bytes, library, ns per call.
void WritePlotData(std::ostream& out, const Suite& suite);

}  // namespace bench
