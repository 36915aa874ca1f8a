// The reference tool: the library linked with MPFR's correctly rounded routines in place
// of the platform's (correctly_rounded.h), so that it gives for every case what a
// correctly rounding platform would give, and how far a routine one unit off could move it.
//   vantrel_math_reference cases OUTPUT              writes the corpus of routines
//   vantrel_math_reference reference CASES OUTPUT    one reference line a case (reference.h);
//                                                    CASES a corpus file or "generated"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "correctly_rounded.h"
#include "corpus_host.h"
#include "math_corpus.h"
#include "reference.h"

namespace {

void IgnoreMessages(std::vector<std::string>&) {}

double DoubleOf(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

Reference ReferenceFor(const CorpusCase& c) {
  Reference reference;
  uint64_t results[3];
  const Rounding roundings[3] = {Rounding::kNearest, Rounding::kOneBelow, Rounding::kOneAbove};
  RoutineCall call;
  for (int i = 0; i < 3; ++i) {
    SetRounding(roundings[i]);
    ForgetCalls();
    if (!RealBitsOf(RunCorpusCase(&Eval, c, IgnoreMessages), results[i])) return reference;
    if (i == 0) call = LastCall();
  }
  SetRounding(Rounding::kNearest);
  if (!call.routine) return reference;
  reference.routine = call.routine;
  reference.nearest = results[0];
  uint64_t rounded_bits;
  std::memcpy(&rounded_bits, &call.rounded, sizeof rounded_bits);
  reference.direct = results[0] == rounded_bits;
  // A degree conversion after the routine keeps the order, whatever the sign.
  const bool ordered = DoubleOf(results[1]) <= DoubleOf(results[2]);
  reference.low = ordered ? results[1] : results[2];
  reference.high = ordered ? results[2] : results[1];
  reference.exact_high = call.exact_high;
  reference.exact_low = call.exact_low;
  return reference;
}

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s cases OUTPUT | reference CASES|generated OUTPUT\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "cases") == 0) {
    return WriteCorpusFile(argv[2], MathCorpus()) ? 0 : 1;
  }
  if (argc != 4 || std::strcmp(argv[1], "reference") != 0) return Usage(argv[0]);

  const std::vector<CorpusCase> cases = CasesFrom(argv[2]);
  if (cases.empty()) {
    std::fprintf(stderr, "%s: no cases in %s\n", argv[0], argv[2]);
    return 1;
  }
  FILE* output = std::fopen(argv[3], "wb");
  if (!output) {
    std::perror(argv[3]);
    return 1;
  }
  // The library's math-error messages are not wanted here.
  vantrel_set_message_channel({vantrel_discard_message, nullptr});
  for (const CorpusCase& c : cases)
    std::fprintf(output, "%s\n", FormatReference(ReferenceFor(c)).c_str());
  return std::fclose(output) == 0 ? 0 : 1;
}
