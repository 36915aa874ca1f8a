// Registers one Google Benchmark per expression and library, one per library for each
// whole corpus and one per long expression, and carries their times back into the
// measurements when the runs report.
#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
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
  // tape; or the prepared forms): each turn's time and passes summed over all rounds,
  // whichever repetition they fell in.
  struct PairedPasses {
    double* ns_per_call;  // per turn, where its time goes
    std::function<void()> pass;
    uint64_t passes_per_turn = 0;  // set on the first run
    double ns = 0;
    uint64_t passes = 0;
  };
  struct InTurns {
    std::vector<PairedPasses> turns;
    double calls_per_pass = 0;
    uint64_t rounds = 0;
  };

  template <typename Fn>
  void Register(const std::string& name, double* ns_per_call, double calls, Fn&& fn);
  void RegisterInTurns(const std::string& name, InTurns& in_turns);
  void AddPrepared(CorpusResult& result, size_t first_line);

  double min_time_;
  std::deque<CorpusResult> corpora_;  // a deque keeps the addresses the benchmarks hold
  std::deque<LinearCase> linear_;
  std::deque<InTurns> in_turns_;
  std::deque<std::string> texts_;
  std::vector<std::unique_ptr<MuparserPrepared>> prepared_;
  std::vector<std::unique_ptr<VantrelPrepared>> vantrel_prepared_;
  std::vector<std::unique_ptr<FparserPrepared>> fparser_prepared_;
#if defined(VANTREL_BENCH_TINYEXPR)
  std::vector<std::unique_ptr<TinyexprPrepared>> tinyexpr_prepared_;
#endif
  std::map<std::string, Target> targets_;
  std::map<std::string, std::vector<double>> reported_;
  std::unique_ptr<benchmark::BenchmarkReporter> reporter_;
};

}  // namespace bench
