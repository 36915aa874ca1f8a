// Times two builds of the library against each other in one process, in turns: each
// shared library is opened on its own (dlopen with RTLD_LOCAL), and the two take turns of
// about 2 ms over every line of a corpus, the first to go alternating from round to round.
// Prints the median over the rounds of the second's time over the first's, per corpus.
//   vantrel_compare_libraries OLD/libvantrel.so NEW/libvantrel.so CORPUS... [--rounds=N]
// The host is the benchmark's: the variables searched with strcmp in a table of nine.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "corpus.h"
#include "host.h"
#include "vantrel.h"

namespace {

using EvalFunction = value_t (*)(const char*, lookup_t, assign_t);
using Clock = std::chrono::steady_clock;

constexpr double kTurnNs = 2e6;

value_t Lookup(const char* name) {
  for (const bench::Variable& variable : bench::kVariables) {
    if (std::strcmp(name, variable.name) == 0) return vantrel_real(variable.value);
  }
  return vantrel_int(0);
}

EvalFunction Open(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "%s\n", dlerror());
    std::exit(EXIT_FAILURE);
  }
  return reinterpret_cast<EvalFunction>(dlsym(library, "Eval"));
}

double TurnNs(EvalFunction eval, const std::vector<std::string>& lines, long passes) {
  const Clock::time_point start = Clock::now();
  for (long pass = 0; pass < passes; ++pass) {
    for (const std::string& line : lines) eval(line.c_str(), Lookup, nullptr);
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 200;
  std::vector<const char*> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
      rounds = std::atoi(argv[i] + 9);
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.size() < 3 || rounds < 1) {
    std::fprintf(stderr, "usage: %s OLD.so NEW.so CORPUS... [--rounds=N]\n", argv[0]);
    return EXIT_FAILURE;
  }
  const EvalFunction builds[2] = {Open(args[0]), Open(args[1])};
  for (size_t c = 2; c < args.size(); ++c) {
    bench::Corpus corpus;
    if (!bench::ReadCorpus(args[c], args[c], corpus)) {
      std::fprintf(stderr, "cannot read %s\n", args[c]);
      return EXIT_FAILURE;
    }
    const double one_pass = std::max(1.0, TurnNs(builds[0], corpus.expressions, 1));
    const long passes = std::max(1L, static_cast<long>(kTurnNs / one_pass));
    std::vector<double> ratios;
    double total[2] = {0, 0};
    for (int round = 0; round < rounds; ++round) {
      double ns[2];
      const int first = round % 2;
      ns[first] = TurnNs(builds[first], corpus.expressions, passes);
      ns[1 - first] = TurnNs(builds[1 - first], corpus.expressions, passes);
      ratios.push_back(ns[1] / ns[0]);
      total[0] += ns[0];
      total[1] += ns[1];
    }
    std::sort(ratios.begin(), ratios.end());
    const double calls = double(rounds) * double(passes) * double(corpus.expressions.size());
    std::printf("%s: new/old %.4f (median of %d rounds; quartiles %.4f to %.4f); %.1f and %.1f ns a call\n",
                args[c], ratios[ratios.size() / 2], rounds, ratios[ratios.size() / 4],
                ratios[ratios.size() * 3 / 4], total[0] / calls, total[1] / calls);
  }
  return EXIT_SUCCESS;
}
