// The arithmetic of rows_avx.h: each operation one instruction for four rows, + and * with
// the right operand's NaN of two kept as fpu's Sum and Product keep it, - and / with the
// left operand first, as C has them. Compiled for AVX2; uses nothing shared with the rest
// of the library.
#include "math/rows_avx.h"

#if defined(VANTREL_ROWS_WITH_AVX)

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace vantrel {

const bool kProcessorHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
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

// Of two NaNs the right operand's, quieted, whichever order the compiler gives the
// instruction's operands. The NaNs are told by their bits: a comparison would raise the
// denormal flag for a subnormal operand where the operation itself does not.
__m256i IsNaN(__m256d x) {
  const __m256i magnitude =
      _mm256_and_si256(_mm256_castpd_si256(x), _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  return _mm256_cmpgt_epi64(magnitude, _mm256_set1_epi64x(0x7FF0000000000000));
}
__m256d KeepingRightNaN(__m256d a, __m256d b, __m256d result) {
  const __m256d both = _mm256_castsi256_pd(_mm256_and_si256(IsNaN(a), IsNaN(b)));
  const __m256d quiet_b =
      _mm256_or_pd(b, _mm256_castsi256_pd(_mm256_set1_epi64x(0x0008000000000000)));
  return _mm256_blendv_pd(result, quiet_b, both);
}
bool IsNaN(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return (bits & 0x7FFFFFFFFFFFFFFF) > 0x7FF0000000000000;
}
double KeepingRightNaN(double a, double b, double result) {
  if (!(IsNaN(a) && IsNaN(b))) return result;
  uint64_t bits;
  std::memcpy(&bits, &b, sizeof bits);
  bits |= 0x0008000000000000;
  std::memcpy(&result, &bits, sizeof bits);
  return result;
}

template <RowOperation operation, typename A, typename B>
void Over(A a, B b, double* out, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d x = a.Four(i), y = b.Four(i);
    __m256d r;
    if constexpr (operation == RowOperation::kAdd) {
      r = KeepingRightNaN(x, y, _mm256_add_pd(x, y));
    } else if constexpr (operation == RowOperation::kMultiply) {
      r = KeepingRightNaN(x, y, _mm256_mul_pd(x, y));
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
      out[i] = KeepingRightNaN(x, y, x + y);
    } else if constexpr (operation == RowOperation::kMultiply) {
      out[i] = KeepingRightNaN(x, y, x * y);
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
