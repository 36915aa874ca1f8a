// What the test of a host's floating-point modes costs on x86: reading MXCSR and the x87
// control word, alone and beside independent arithmetic of about a row's length, to show
// whether the read overlaps with the work around it (docs/performance.md, one row at a
// time). Run build/bench/vantrel_mode_read_bench.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "arch/x86.h"

namespace {

enum class Read { kNone, kMxcsr, kX87Control };

// Sixteen independent chains of integer arithmetic, short enough to be limited by how
// many instructions a cycle the processor issues, as a row's work is.
void Work(std::array<uint64_t, 16>& chains) {
  for (int step = 0; step < 2; ++step) {
    for (uint64_t& chain : chains) chain = (chain ^ (chain >> 7)) + 0x9E3779B97F4A7C15u;
  }
}

template <Read read, bool with_work>
void BM_ModeRead(benchmark::State& state) {
  std::array<uint64_t, 16> chains{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (auto _ : state) {
    if constexpr (read == Read::kMxcsr) {
      uint32_t word = vantrel::x86::ReadMxcsr();
      benchmark::DoNotOptimize(word);
    } else if constexpr (read == Read::kX87Control) {
      uint16_t word = vantrel::x86::ReadX87Control();
      benchmark::DoNotOptimize(word);
    }
    if constexpr (with_work) {
      Work(chains);
      benchmark::DoNotOptimize(chains);
    }
  }
}

BENCHMARK(BM_ModeRead<Read::kMxcsr, false>)->Name("stmxcsr alone");
BENCHMARK(BM_ModeRead<Read::kX87Control, false>)->Name("fnstcw alone");
BENCHMARK(BM_ModeRead<Read::kNone, true>)->Name("work alone");
BENCHMARK(BM_ModeRead<Read::kMxcsr, true>)->Name("stmxcsr and work");
BENCHMARK(BM_ModeRead<Read::kX87Control, true>)->Name("fnstcw and work");

}  // namespace

BENCHMARK_MAIN();
