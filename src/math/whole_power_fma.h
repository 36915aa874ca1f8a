// Whole powers by fused multiply-add, for a build without it on a processor with it
// (x86-64 outside Windows). Nothing else here: the file that defines them is compiled
// for such a processor and must share no code with the rest.
#pragma once

#if defined(__x86_64__) && !defined(_WIN32) && defined(__GNUC__)
#define VANTREL_WHOLE_POWER_WITH_FMA

#include <cstddef>

namespace vantrel {

// Whether the processor has fused multiply-add; read at load, false before.
extern const bool kProcessorHasFma;

// WholePower(x, n) for n >= 3, the same double, on a processor with fused multiply-add.
double WholePowerWithFma(double x, unsigned n);

// WholePowerWithFma(x[i], n) into out[i] for each of count rows, four rows an instruction.
void WholePowersWithFma(const double* x, unsigned n, double* out, size_t count);

}  // namespace vantrel

#endif
