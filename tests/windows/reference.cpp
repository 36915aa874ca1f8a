#include "reference.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

double DoubleOf(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint64_t BitsOf(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Doubles in their order as whole numbers, so that neighbours differ by 1.
int64_t Ordinal(uint64_t bits) {
  // With the sign bit masked off, the magnitude fits in int64_t; both zeros map to 0, and the
  // smallest negative subnormal to -1.
  const int64_t magnitude = static_cast<int64_t>(bits & 0x7FFFFFFFFFFFFFFFULL);
  return (bits >> 63) ? -magnitude : magnitude;
}

}  // namespace

std::string FormatReference(const Reference& r) {
  char line[160];
  std::snprintf(line, sizeof line,
                "%s %d %016" PRIX64 " %016" PRIX64 " %016" PRIX64 " %016" PRIX64 " %016" PRIX64,
                r.routine.c_str(), r.direct ? 1 : 0, r.nearest, r.low, r.high, BitsOf(r.exact_high),
                BitsOf(r.exact_low));
  return line;
}

bool ParseReference(const std::string& line, Reference& r) {
  char routine[16];
  int direct;
  uint64_t exact_high, exact_low;
  // The widths guard the buffer: 15 characters and the terminator fill routine. On failure r may
  // already hold some of the new numbers.
  if (std::sscanf(line.c_str(), "%15s %d %" SCNx64 " %" SCNx64 " %" SCNx64 " %" SCNx64 " %" SCNx64,
                  routine, &direct, &r.nearest, &r.low, &r.high, &exact_high, &exact_low) != 7) {
    return false;
  }
  r.routine = routine;
  r.direct = direct != 0;
  r.exact_high = DoubleOf(exact_high);
  r.exact_low = DoubleOf(exact_low);
  return true;
}

bool RealBitsOf(const std::string& line, uint64_t& bits) {
  // Three characters of prefix and 16 digits make the minimum of 19.
  if (line.compare(0, 3, "04 ") != 0 || line.size() < 19) return false;
  return std::sscanf(line.c_str() + 3, "%16" SCNx64, &bits) == 1;
}

Judgement Judge(const Reference& r, uint64_t result_bits) {
  const double result = DoubleOf(result_bits), nearest = DoubleOf(r.nearest);
  if (std::isnan(result) || std::isnan(nearest)) {
    const bool both = std::isnan(result) && std::isnan(nearest);
    return {both, both ? 0.0 : INFINITY};
  }
  const bool within =
      result_bits == r.nearest || (result >= DoubleOf(r.low) && result <= DoubleOf(r.high));
  double ulps;
  if (r.direct && std::isfinite(r.exact_high) && std::isfinite(result)) {
    // The unit of the exact value's binade; the difference from exact_high is exact.
    const double unit = r.exact_high == 0.0
                            ? std::ldexp(1.0, -1074)
                            : std::ldexp(1.0, std::max(std::ilogb(r.exact_high), -1022) - 52);
    ulps = std::fabs(((result - r.exact_high) - r.exact_low) / unit);
  } else {
    ulps = std::fabs(static_cast<double>(Ordinal(result_bits) - Ordinal(r.nearest)));
  }
  return {within, ulps};
}

std::string FormatTallies(const Tallies& tallies) {
  std::string text =
      "routine      cases  worst ulp: windows    linux   off by more than 1: windows linux"
      "   not the same bits\n";
  char line[160];
  for (const auto& [routine, t] : tallies) {
    std::snprintf(line, sizeof line, "%-10s %7zu %19.3f %8.3f %29zu %5zu %19zu\n", routine.c_str(),
                  t.cases, t.windows_worst, t.linux_worst, t.windows_off, t.linux_off, t.differing);
    text += line;
  }
  return text;
}
