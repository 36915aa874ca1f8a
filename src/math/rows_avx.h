// + - * / over the rows of a table four rows an instruction, for a processor with AVX2
// (x86-64 outside Windows): the same doubles as the evaluator's operations give row by
// row. The file that defines them is compiled for such a processor and shares with the
// rest of the library only fpu's inline QuadSum and QuadProduct, which no other file
// defines; the library calls them only where the processor has AVX2 (math/processor.cpp).
#pragma once

#include <cstddef>

namespace vantrel {

// The arithmetic a table's step takes over its rows.
enum class RowOperation : unsigned char { kAdd, kSubtract, kMultiply, kDivide };

}  // namespace vantrel

#if defined(__x86_64__) && !defined(_WIN32) && defined(__GNUC__)
#define VANTREL_ROWS_WITH_AVX

namespace vantrel {

// Whether the processor (and the system) has AVX2; read at load, false before.
extern const bool kProcessorHasAvx2;

// out[i] = a[i] op b[i] for i in [0, n), where a (or b) is one value for every row unless
// a_rows (b_rows). + and * keep the right operand's NaN of two, as Sum and Product do.
void ArithmeticOverRowsWithAvx(RowOperation operation, const double* a, bool a_rows,
                               const double* b, bool b_rows, double* out, size_t n);

}  // namespace vantrel

#endif
