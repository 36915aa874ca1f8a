// The arithmetic of rows_avx.h. Each operation is one instruction per four rows, with the
// operands in the registers the scalar instructions use: + and * with the right operand
// as the first source (the one whose NaN an instruction keeps), as eval/operators.h's Sum
// and Product have it as the destination; - and / with the left as the first, as C has
// them. Compiled for AVX; uses nothing shared with the rest of the library.
#include "math/rows_avx.h"

#if defined(VANTREL_ROWS_WITH_AVX)

#include <immintrin.h>

namespace vantrel {

const bool kProcessorHasAvx = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") != 0;
}();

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
      __asm__("vaddpd %1, %2, %0" : "=x"(r) : "x"(x), "x"(y));
    } else if constexpr (operation == RowOperation::kMultiply) {
      __asm__("vmulpd %1, %2, %0" : "=x"(r) : "x"(x), "x"(y));
    } else if constexpr (operation == RowOperation::kSubtract) {
      r = _mm256_sub_pd(x, y);
    } else {
      r = _mm256_div_pd(x, y);
    }
    _mm256_storeu_pd(out + i, r);
  }
  for (; i < n; ++i) {
    __m128d x = _mm_set_sd(a.One(i)), y = _mm_set_sd(b.One(i));
    if constexpr (operation == RowOperation::kAdd) {
      __asm__("vaddsd %1, %2, %0" : "=x"(x) : "x"(x), "x"(y));
    } else if constexpr (operation == RowOperation::kMultiply) {
      __asm__("vmulsd %1, %2, %0" : "=x"(x) : "x"(x), "x"(y));
    } else if constexpr (operation == RowOperation::kSubtract) {
      x = _mm_sub_sd(x, y);
    } else {
      x = _mm_div_sd(x, y);
    }
    out[i] = _mm_cvtsd_f64(x);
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
