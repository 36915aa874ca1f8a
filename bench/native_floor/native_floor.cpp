// Times, in turns over every line of each corpus that fparser parses, fparser's Eval after
// Parse and Optimize against the lines as translate.py writes them: the fastest a run of
// a prepared program could be that makes the calls Vantrel makes, with the benchmark's
// host. Prints the medians over the rounds of fparser's time over each translation's.
//   native_floor [--rounds=N]
#include <fparser.hh>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host.h"
#include "native_floor.h"

namespace native_floor {

// Null until main stores the lookup here. Name and Angle call it without a check, so that must
// happen before the first translated line runs.
lookup_t host_lookup = nullptr;

// An integer answer is converted to double; an answer with neither the real nor the integer bit
// counts as 0.
double RealOfOtherAnswer(value_t answer) { return (answer.kind & VT_INT) ? answer.ival : 0.0; }

// Volatile, so that the compiler must carry out each store and cannot drop the sums that lead to
// it.
volatile double sink;
void InOtherModes() { sink = 1; }

}  // namespace native_floor

namespace {

using Clock = std::chrono::steady_clock;
using native_floor::kLineCount;
using native_floor::kLines;

constexpr double kTurnNs = 2e6;

// The three vectors run parallel: index i is the same line in each, since main appends to all of
// them or to none.
struct Corpus {
  std::vector<std::unique_ptr<FunctionParser>> parsers;
  std::vector<double (*)()> runs;
  std::vector<double (*)()> checked_runs;
};

// Runs pass the given number of times and returns the total in nanoseconds, not the time per pass.
template <typename Pass>
double TimeOf(long passes, Pass pass) {
  const Clock::time_point start = Clock::now();
  double sum = 0;
  for (long i = 0; i < passes; ++i) sum += pass();
  native_floor::sink = sum;
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Takes a copy because it sorts. An even count gives the upper of the two middle values: index 300
// of 600. The vector must not be empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Measure(const char* name, Corpus& corpus, int rounds) {
  std::vector<double> values;
  // The order is that of kVariables, which VariableList also follows, so each value lands on the
  // name Parse was given.
  for (const bench::Variable& variable : bench::kVariables) values.push_back(variable.value);
  const auto fparser = [&] {
    double sum = 0;
    for (auto& parser : corpus.parsers) sum += parser->Eval(values.data());
    return sum;
  };
  // The returned closure keeps a reference to runs, so the vector must outlive it.
  const auto translated = [](const std::vector<double (*)()>& runs) {
    return [&runs] {
      double sum = 0;
      for (double (*run)() : runs) sum += run();
      return sum;
    };
  };
  const auto plain = translated(corpus.runs);
  const auto checked = translated(corpus.checked_runs);
  // One untimed-for-the-report fparser pass sets the count for all three: 5000 ns a pass gives 400
  // passes, and a pass longer than 2 ms gives 1.
  const long passes = std::max(1L, static_cast<long>(kTurnNs / std::max(1.0, TimeOf(1, fparser))));
  std::vector<double> over_plain, over_checked;
  double total[3] = {0, 0, 0};
  for (int round = 0; round < rounds; ++round) {
    double ns[3];
    // Each of the three goes first in turn.
    for (int k = 0; k < 3; ++k) {
      // Round 0 runs 0, 1, 2; round 1 runs 1, 2, 0.
      const int which = (round + k) % 3;
      ns[which] = which == 0   ? TimeOf(passes, fparser)
                  : which == 1 ? TimeOf(passes, plain)
                               : TimeOf(passes, checked);
    }
    // Each ratio is taken within one round, so a slow drift of the machine's speed largely cancels
    // out.
    over_plain.push_back(ns[0] / ns[1]);
    over_checked.push_back(ns[0] / ns[2]);
    for (int k = 0; k < 3; ++k) total[k] += ns[k];
  }
  const double calls = double(rounds) * double(passes) * double(corpus.runs.size());
  std::printf(
      "%s: %zu lines; ns a line: fparser %.1f, translated %.1f, with the modes' test %.1f\n"
      "  fparser/translated %.3f, fparser/translated with the modes' test %.3f\n",
      name, corpus.runs.size(), total[0] / calls, total[1] / calls, total[2] / calls,
      Median(over_plain), Median(over_checked));
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 600;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0 && std::atoi(argv[i] + 9) > 0) {
      rounds = std::atoi(argv[i] + 9);
    } else {
      std::fprintf(stderr, "usage: %s [--rounds=N]\n", argv[0]);
      return EXIT_FAILURE;
    }
  }
  if (!bench::FastHostAgrees()) {
    std::fprintf(stderr, "the fast host answers otherwise than the searching one\n");
    return EXIT_FAILURE;
  }
  native_floor::host_lookup = bench::AnswerVariable;
  std::vector<std::string> names;
  std::vector<Corpus> corpora;
  for (size_t i = 0; i < kLineCount; ++i) {
    // A new corpus starts wherever the name changes, so the lines of one corpus must be adjacent
    // in kLines.
    if (names.empty() || names.back() != kLines[i].corpus) {
      names.emplace_back(kLines[i].corpus);
      corpora.emplace_back();
    }
    auto parser = std::make_unique<FunctionParser>();
    // Parse returns -1 on success and otherwise the position of the error. A line fparser rejects
    // is left out of the translated runs too.
    if (parser->Parse(kLines[i].text, bench::VariableList()) >= 0) continue;
    parser->Optimize();
    corpora.back().parsers.push_back(std::move(parser));
    corpora.back().runs.push_back(kLines[i].run);
    corpora.back().checked_runs.push_back(kLines[i].checked_run);
  }
  for (size_t c = 0; c < corpora.size(); ++c) Measure(names[c].c_str(), corpora[c], rounds);
  return EXIT_SUCCESS;
}
