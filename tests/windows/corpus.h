// A generated corpus of expressions for comparing two builds of the library. The same
// seed gives the same corpus on every platform: the generator uses its own random
// numbers and no floating point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CorpusCase {
  std::string expression;
  // True when no platform mathematical routine that may differ in the last bit takes part
  // (no "^" and no trigonometric, hyperbolic, exponential or logarithmic function), so
  // the two builds must agree bit for bit.
  bool exact;
  int degree_mode;  // the host's answer for "$deg": 0 integer 0, 1 integer 1, 2 real 0.5
};

std::vector<CorpusCase> GenerateCorpus(uint64_t seed, size_t count);

// The corpus the agreement check runs.
inline constexpr uint64_t kCorpusSeed = 0x5641'4E54'5245'4C00ULL;
inline constexpr size_t kCorpusSize = 4000;

// A corpus kept in a file, one case a line: "label<TAB>degree mode<TAB>expression"; the
// label names what the case checks (a routine, for the corpus of mathematical routines).
// Cases from a file are never exact.
struct LabelledCase {
  std::string label;
  CorpusCase c;
};
bool WriteCorpusFile(const char* path, const std::vector<LabelledCase>& cases);
std::vector<LabelledCase> ReadCorpusFile(const char* path);  // empty when unreadable

// The cases a tool runs: the generated agreement corpus for "generated", else those of
// the corpus file source (empty when it has none).
std::vector<CorpusCase> CasesFrom(const char* source);

// The lines of a text file, without their line ends.
std::vector<std::string> ReadLines(const char* path);

// True when the text names none of those routines.
bool IsExact(const std::string& expression);
