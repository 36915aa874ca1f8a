// Times two builds of the library against each other in one process, in turns: each
// shared library is opened on its own (dlopen with RTLD_LOCAL), and the two take turns of
// about 2 ms over every line of a corpus, the first to go alternating from round to round.
// Prints the median over the rounds of the second's time over the first's, per corpus.
//   vantrel_compare_libraries OLD/libvantrel.so NEW/libvantrel.so CORPUS... [--rounds=N]
//       [--prepared]
// The host is the benchmark's: the variables searched with strcmp in a table of nine. With
// --prepared, each build runs the programs it prepared from the lines, and the host finds
// the variable by the name's first character, as the benchmark's prepared turns do.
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
using PrepareFunction = value_t (*)(const char*, vantrel_program_t**);
using RunFunction = value_t (*)(const vantrel_program_t*, lookup_t, assign_t);
using Clock = std::chrono::steady_clock;

constexpr double kTurnNs = 2e6;

// One build: its Eval, or its runs of the programs it prepared from the lines.
class Build {
 public:
  Build(const char* path, bool prepared) : prepared_(prepared) {
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      std::fprintf(stderr, "%s\n", dlerror());
      std::exit(EXIT_FAILURE);
    }
    eval_ = reinterpret_cast<EvalFunction>(dlsym(library, "Eval"));
    prepare_ = reinterpret_cast<PrepareFunction>(dlsym(library, "vantrel_prepare"));
    run_ = reinterpret_cast<RunFunction>(dlsym(library, "vantrel_run"));
    if (prepared_ && (!prepare_ || !run_)) {
      std::fprintf(stderr, "%s has no prepared expressions\n", path);
      std::exit(EXIT_FAILURE);
    }
  }

  // The lines of the next corpus; a build with programs prepares those it can.
  void Take(const std::vector<std::string>& lines) {
    lines_ = &lines;
    programs_.clear();
    if (!prepared_) return;
    for (const std::string& line : lines) {
      vantrel_program_t* program = nullptr;
      prepare_(line.c_str(), &program);
      if (program) programs_.push_back(program);  // never released: the process ends
    }
  }

  double TurnNs(long passes) const {
    const Clock::time_point start = Clock::now();
    for (long pass = 0; pass < passes; ++pass) {
      if (prepared_) {
        for (const vantrel_program_t* program : programs_)
          run_(program, bench::AnswerVariable, nullptr);
      } else {
        for (const std::string& line : *lines_) eval_(line.c_str(), bench::LookupVariable, nullptr);
      }
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  }

  size_t calls_per_pass() const { return prepared_ ? programs_.size() : lines_->size(); }

 private:
  bool prepared_;
  EvalFunction eval_;
  PrepareFunction prepare_;
  RunFunction run_;
  const std::vector<std::string>* lines_ = nullptr;
  std::vector<vantrel_program_t*> programs_;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 200;
  bool prepared = false;
  std::vector<const char*> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
      rounds = std::atoi(argv[i] + 9);
    } else if (std::strcmp(argv[i], "--prepared") == 0) {
      prepared = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.size() < 3 || rounds < 1) {
    std::fprintf(stderr, "usage: %s OLD.so NEW.so CORPUS... [--rounds=N] [--prepared]\n", argv[0]);
    return EXIT_FAILURE;
  }
  if (!bench::FastHostAgrees()) {
    std::fprintf(stderr, "the fast host answers otherwise than the searching one\n");
    return EXIT_FAILURE;
  }
  Build builds[2] = {Build(args[0], prepared), Build(args[1], prepared)};
  for (size_t c = 2; c < args.size(); ++c) {
    bench::Corpus corpus;
    if (!bench::ReadCorpus(args[c], args[c], corpus)) {
      std::fprintf(stderr, "cannot read %s\n", args[c]);
      return EXIT_FAILURE;
    }
    for (Build& build : builds) build.Take(corpus.expressions);
    const double one_pass = std::max(1.0, builds[0].TurnNs(1));
    const long passes = std::max(1L, static_cast<long>(kTurnNs / one_pass));
    std::vector<double> ratios;
    double total[2] = {0, 0};
    for (int round = 0; round < rounds; ++round) {
      double ns[2];
      const int first = round % 2;
      ns[first] = builds[first].TurnNs(passes);
      ns[1 - first] = builds[1 - first].TurnNs(passes);
      ratios.push_back(ns[1] / ns[0]);
      total[0] += ns[0];
      total[1] += ns[1];
    }
    std::sort(ratios.begin(), ratios.end());
    const double calls = double(rounds) * double(passes) * double(builds[0].calls_per_pass());
    std::printf(
        "%s: new/old %.4f (median of %d rounds; quartiles %.4f to %.4f); %.1f and %.1f ns a call\n",
        args[c], ratios[ratios.size() / 2], rounds, ratios[ratios.size() / 4],
        ratios[ratios.size() * 3 / 4], total[0] / calls, total[1] / calls);
  }
  return EXIT_SUCCESS;
}
