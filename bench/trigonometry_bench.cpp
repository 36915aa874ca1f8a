// The Windows DLL's own sine, cosine and tangent (src/math/trigonometry.cpp), built for
// Linux from the same sources, timed against glibc's on arguments near 0, of moderate
// size and far from 0 (scripts/bench.sh builds it; run build-bench/bench/vantrel_trig_bench).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "math/trigonometry.h"

namespace {

std::vector<double> Arguments(double magnitude) {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> spread(-magnitude, magnitude);
  std::vector<double> arguments(1024);
  for (double& x : arguments) x = spread(random);
  return arguments;
}

template <double (*routine)(double)>
void Time(benchmark::State& state) {
  const std::vector<double> arguments = Arguments(static_cast<double>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(routine(arguments[i++ % arguments.size()]));
  }
}

double GlibcSin(double x) { return std::sin(x); }
double GlibcCos(double x) { return std::cos(x); }
double GlibcTan(double x) { return std::tan(x); }

// Arguments up to 1, up to 10^5 (the reduction by Cody and Waite) and up to 10^15 (Payne
// and Hanek).
#define VANTREL_TRIG_BENCH(routine) \
  BENCHMARK(Time<routine>)->Name(#routine)->Arg(1)->Arg(100000)->Arg(1000000000000000)

VANTREL_TRIG_BENCH(vantrel::Sine);
VANTREL_TRIG_BENCH(GlibcSin);
VANTREL_TRIG_BENCH(vantrel::Cosine);
VANTREL_TRIG_BENCH(GlibcCos);
VANTREL_TRIG_BENCH(vantrel::Tangent);
VANTREL_TRIG_BENCH(GlibcTan);

}  // namespace

BENCHMARK_MAIN();
