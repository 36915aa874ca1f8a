// What the benchmark measures, filled in as the runs report, and read by the report.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// One-shot (each call parses), then the prepared forms (parsed once, each call evaluates).
enum Library : int {
  kVantrel,
  kFparser,
  kMuparser,
  kMuparserPrepared,
  kVantrelPrepared,
  kFparserPrepared,
  kTinyexprPrepared,
  kLibraryCount
};

inline constexpr std::array<const char*, kLibraryCount> kLibraryNames = {
    "vantrel",          "fparser",          "muparser",         "muparser-prepared",
    "vantrel-prepared", "fparser-prepared", "tinyexpr-prepared"};

// The prepared forms that the whole-corpus loop of prepared expressions takes in turns.
inline constexpr std::array<Library, 4> kPreparedLibraries = {kVantrelPrepared, kFparserPrepared,
                                                              kMuparserPrepared, kTinyexprPrepared};

struct Measurement {
  bool parses = false;
  double ns_per_call = NAN;  // NaN until measured
  uint64_t allocations = 0;  // per call, counted outside the timing
};

struct ExpressionRow {
  std::string text;
  std::array<Measurement, kLibraryCount> by_library;
};

struct CorpusResult {
  std::string name;
  std::vector<ExpressionRow> rows;
  // The whole corpus evaluated in one loop, over the lines that every one-shot library
  // parses, and over the lines that every prepared form parses.
  size_t common_lines = 0;
  size_t prepared_common_lines = 0;
  std::array<double, kLibraryCount> whole_ns_per_call = [] {
    std::array<double, kLibraryCount> unmeasured;
    unmeasured.fill(NAN);
    return unmeasured;
  }();
  // The host's lookups alone, replayed as Vantrel makes them over those lines: the part
  // of Vantrel's time that belongs to the host, which no evaluator calling back avoids.
  double host_ns_per_call = NAN;
  double lookups_per_call = 0;
  // Vantrel in the same loop with the host's answers played back, not searched for: its
  // own time, the host's search taken out.
  double own_ns_per_call = NAN;
  // The same for the prepared program, in the turns of the prepared forms.
  double prepared_own_ns_per_call = NAN;
  // The prepared runs with the one-shot turns' lookup, which searches its table.
  double prepared_searching_ns_per_call = NAN;
};

struct LinearCase {
  std::string shape;
  size_t short_bytes = 0, long_bytes = 0;
  double short_ns = NAN, long_ns = NAN;  // per call
  uint64_t short_allocations = 0;
};

}  // namespace bench
