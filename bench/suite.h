// Registers one Google Benchmark per expression and library, one per library for each
// whole corpus and one per long expression, and carries their times back into the
// measurements when the runs report.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corpus.h"
#include "measurements.h"
#include "peers.h"

namespace bench {

class Suite {
 public:
  // min_time: seconds per benchmark, or 0 to leave it to --benchmark_min_time.
  explicit Suite(double min_time) : min_time_(min_time) {}
  ~Suite();
  Suite(const Suite&) = delete;
  Suite& operator=(const Suite&) = delete;

  // Finds out which lines each library parses, counts allocations per call, and
  // registers the timings. The result is filled in by Collect.
  CorpusResult& AddCorpus(const Corpus& corpus);
  LinearCase& AddLinearCase(const std::string& shape, std::string short_text,
                            std::string long_text);

  // The reporter to pass to RunSpecifiedBenchmarks; it prints nothing of its own but the
  // machine's description and a dot per benchmark.
  benchmark::BenchmarkReporter& reporter() { return *reporter_; }
  // Moves the reported times into the results: the median when there are repetitions.
  void Collect();

  const std::deque<CorpusResult>& corpora() const { return corpora_; }
  const std::deque<LinearCase>& linear_cases() const { return linear_; }

 private:
  class Collector;
  struct Target {
    double* ns_per_call;  // null for a benchmark that keeps its own times
    double calls_per_iteration;
  };
  // The whole corpus in turns (vantrel, fparser, muparser, and vantrel answered from a
  // tape): each turn's time and passes summed over all rounds, whichever repetition they
  // fell in.
  struct PairedPasses {
    CorpusResult* result = nullptr;
    double calls_per_pass = 0;
    std::array<uint64_t, 4> passes_per_turn{};  // set on the first run
    std::array<double, 4> ns{};
    std::array<uint64_t, 4> passes{};
    uint64_t rounds = 0;
  };

  template <typename Fn>
  void Register(const std::string& name, double* ns_per_call, double calls, Fn&& fn);

  double min_time_;
  std::deque<CorpusResult> corpora_;  // a deque keeps the addresses the benchmarks hold
  std::deque<LinearCase> linear_;
  std::deque<PairedPasses> paired_;
  std::deque<std::string> texts_;
  std::vector<std::unique_ptr<MuparserPrepared>> prepared_;
  std::map<std::string, Target> targets_;
  std::map<std::string, std::vector<double>> reported_;
  std::unique_ptr<benchmark::BenchmarkReporter> reporter_;
};

}  // namespace bench
