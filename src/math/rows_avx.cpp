// The arithmetic of rows_avx.h: each operation one instruction for four rows, + and * by
// fpu's QuadSum and QuadProduct, which keep the right operand's NaN of two as Sum and
// Product do, - and / with the left operand first, as C has them. Compiled for AVX2; of
// the rest of the library it uses only those inline functions, which no file compiled
// without AVX defines.
#include "math/rows_avx.h"

#if defined(VANTREL_ROWS_WITH_AVX)

#include <immintrin.h>

#include "fpu/environment.h"

namespace vantrel {

namespace {

struct EachRow {
  const double* rows;
  __m256d Four(size_t i) const { return _mm256_loadu_pd(rows + i); }
  double One(size_t i) const { return rows[i]; }
};

struct EveryRow {
  double real;
  __m256d Four(size_t) const { return _mm256_set1_pd(real); }
  double One(size_t) const { return real; }
};

template <RowOperation operation, typename A, typename B>
void Over(A a, B b, double* out, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d x = a.Four(i), y = b.Four(i);
    __m256d r;
    if constexpr (operation == RowOperation::kAdd) {
      r = QuadSum(x, y);
    } else if constexpr (operation == RowOperation::kMultiply) {
      r = QuadProduct(x, y);
    } else if constexpr (operation == RowOperation::kSubtract) {
      r = _mm256_sub_pd(x, y);
    } else {
      r = _mm256_div_pd(x, y);
    }
    _mm256_storeu_pd(out + i, r);
  }
  for (; i < n; ++i) {
    const double x = a.One(i), y = b.One(i);
    if constexpr (operation == RowOperation::kAdd) {
      out[i] = _mm256_cvtsd_f64(QuadSum(_mm256_set_pd(0, 0, 0, x), _mm256_set_pd(0, 0, 0, y)));
    } else if constexpr (operation == RowOperation::kMultiply) {
      out[i] = _mm256_cvtsd_f64(QuadProduct(_mm256_set_pd(0, 0, 0, x), _mm256_set_pd(0, 0, 0, y)));
    } else if constexpr (operation == RowOperation::kSubtract) {
      out[i] = x - y;
    } else {
      out[i] = x / y;
    }
  }
}

template <RowOperation operation>
void WithOperands(const double* a, bool a_rows, const double* b, bool b_rows, double* out,
                  size_t n) {
  if (a_rows && b_rows) {
    Over<operation>(EachRow{a}, EachRow{b}, out, n);
  } else if (a_rows) {
    Over<operation>(EachRow{a}, EveryRow{*b}, out, n);
  } else if (b_rows) {
    Over<operation>(EveryRow{*a}, EachRow{b}, out, n);
  } else {
    Over<operation>(EveryRow{*a}, EveryRow{*b}, out, n);
  }
}

}  // namespace

void ArithmeticOverRowsWithAvx(RowOperation operation, const double* a, bool a_rows,
                               const double* b, bool b_rows, double* out, size_t n) {
  switch (operation) {
    case RowOperation::kAdd: WithOperands<RowOperation::kAdd>(a, a_rows, b, b_rows, out, n); break;
    case RowOperation::kSubtract:
      WithOperands<RowOperation::kSubtract>(a, a_rows, b, b_rows, out, n);
      break;
    case RowOperation::kMultiply:
      WithOperands<RowOperation::kMultiply>(a, a_rows, b, b_rows, out, n);
      break;
    case RowOperation::kDivide:
      WithOperands<RowOperation::kDivide>(a, a_rows, b, b_rows, out, n);
      break;
  }
}

}  // namespace vantrel

#endif
