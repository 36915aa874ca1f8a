// Vantrel against fparser, muparser and tinyexpr: one-shot, each call parsing and
// evaluating, and prepared, each call evaluating what was parsed once.
//
//   vantrel_bench [--corpus=FILE] [CORPUS...] [--plot-data=FILE] [--no-linear]
//                 [Google Benchmark flags]
//
// --corpus replaces the project's own corpus, bench/corpus.txt; each CORPUS (or
// --public=FILE) is measured after it, one expression a line.
// Without --benchmark_min_time each benchmark runs for 0.05 s; without
// --benchmark_repetitions each runs 5 times, the repetitions of all benchmarks in random
// order (--benchmark_enable_random_interleaving), and the median counts. On a shared
// machine whose speed drifts, that keeps two benchmarks that are compared from being
// measured in different phases of the drift.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "corpus.h"
#include "host.h"
#include "long_expressions.h"
#include "report.h"
#include "suite.h"

namespace {

constexpr double kDefaultMinTime = 0.05;

struct Options {
  std::string corpus = VANTREL_BENCH_CORPUS;
  std::vector<std::string> public_corpora;
  std::string plot_data;
  bool linear = true;
  bool min_time_given = false;
};

bool TakeValue(const char* arg, const char* flag, std::string& value) {
  const size_t length = std::strlen(flag);
  if (std::strncmp(arg, flag, length) != 0 || arg[length] != '=') return false;
  value = arg + length + 1;
  return true;
}

// Reads this program's flags; what is left goes to Google Benchmark.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string value;
    if (TakeValue(argv[i], "--corpus", value)) {
      options.corpus = value;
    } else if (TakeValue(argv[i], "--public", value)) {
      options.public_corpora.push_back(value);
    } else if (argv[i][0] != '-') {
      options.public_corpora.emplace_back(argv[i]);
    } else if (TakeValue(argv[i], "--plot-data", value)) {
      options.plot_data = value;
    } else if (std::strcmp(argv[i], "--no-linear") == 0) {
      options.linear = false;
    } else if (std::strncmp(argv[i], "--benchmark_", 12) == 0) {
      options.min_time_given |= std::strncmp(argv[i], "--benchmark_min_time", 20) == 0;
    } else {
      std::cerr << "unknown argument: " << argv[i] << '\n';
      return false;
    }
  }
  return true;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// argv with the defaults above for the flags the caller did not give.
std::vector<char*> WithDefaultFlags(int argc, char** argv) {
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  auto given = [&](const char* flag) {
    for (int i = 1; i < argc; ++i) {
      if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
    }
    return false;
  };
  if (!given("--benchmark_repetitions")) args.push_back(repetitions);
  if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleaving);
  args.push_back(nullptr);
  return args;
}

int main(int argc, char** argv) {
  std::vector<char*> args = WithDefaultFlags(argc, argv);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  if (!bench::FastHostAgrees()) {
    std::cerr << "the fast host answers otherwise than the searching one\n";
    return 2;
  }

  bench::Suite suite(options.min_time_given ? 0 : kDefaultMinTime);
  bench::Corpus corpus;
  if (!bench::ReadCorpus(options.corpus, BaseName(options.corpus), corpus)) {
    std::cerr << "cannot read the corpus " << options.corpus << '\n';
    return 2;
  }
  suite.AddCorpus(corpus);
  for (const std::string& path : options.public_corpora) {
    if (!bench::ReadCorpus(path, BaseName(path), corpus)) {
      std::cerr << "cannot read the corpus " << path << '\n';
      return 2;
    }
    suite.AddCorpus(corpus);
  }
  if (options.linear) {
    constexpr size_t kKiB = 1024, kMiB = 1024 * 1024;
    suite.AddLinearCase("sum", bench::LongSum(kKiB), bench::LongSum(kMiB));
    suite.AddLinearCase("bracket-product", bench::LongBracketProduct(kKiB),
                        bench::LongBracketProduct(kMiB));
    suite.AddLinearCase("nested-brackets", bench::NestedBrackets(kKiB / 2 - 1),
                        bench::NestedBrackets(1000000));
  }

  benchmark::RunSpecifiedBenchmarks(&suite.reporter());
  benchmark::Shutdown();
  suite.Collect();

  bench::PrintReport(std::cout, suite);
  if (!options.plot_data.empty()) {
    std::ofstream plot(options.plot_data);
    bench::WritePlotData(plot, suite);
  }
  return 0;
}
