// The corpus of the mathematical routines: for each routine the DLL takes from the
// platform, a few hundred arguments over its whole domain and where it is hardest (for
// the trigonometric functions the doubles nearest to multiples of π/2 up to 2^53, and
// degree-mode arguments), as texts that read back as exactly those doubles. Labelled by
// routine; made on Linux with MPFR, for the reference tool to write to a file.
#pragma once

#include <vector>

#include "corpus.h"

std::vector<LabelledCase> MathCorpus();
