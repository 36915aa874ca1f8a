// What the test of a host's floating-point modes costs on x86: reading MXCSR and the x87
// control word, alone and beside independent arithmetic of about a row's length, integer
// or floating-point, to show whether the read overlaps with the work around it
// (docs/performance.md, one row at a time). Run build/bench/vantrel_mode_read_bench.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "arch/x86.h"

namespace {

enum class Read { kNone, kMxcsr, kX87Control };
enum class Work { kNone, kInteger, kReal };

// Sixteen independent chains of integer arithmetic, short enough to be limited by how
// many instructions a cycle the processor issues, as a row's work is.
void IntegerWork(std::array<uint64_t, 16>& chains) {
  for (int step = 0; step < 2; ++step) {
    for (uint64_t& chain : chains) chain = (chain ^ (chain >> 7)) + 0x9E3779B97F4A7C15u;
  }
}

// A row's arithmetic in doubles, whose flags MXCSR gathers: three dependent operations on
// each of four reals read afresh, so that a pass need not wait for the one before (as one
// row of a host's loop need not wait for the row before), unless the read makes it.
void RealWork(const std::array<double, 4>& row, std::array<double, 4>& reals) {
  for (size_t i = 0; i < row.size(); ++i) reals[i] = (row[i] * 0.75 + 0.25) * row[i] - 0.5;
}

template <Read read, Work work>
void BM_ModeRead(benchmark::State& state) {
  std::array<uint64_t, 16> chains{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::array<double, 4> row{1, 2, 3, 4}, reals{};
  for (auto _ : state) {
    if constexpr (read == Read::kMxcsr) {
      uint32_t word = vantrel::x86::ReadMxcsr();
      benchmark::DoNotOptimize(word);
    } else if constexpr (read == Read::kX87Control) {
      uint16_t word = vantrel::x86::ReadX87Control();
      benchmark::DoNotOptimize(word);
    }
    if constexpr (work == Work::kInteger) {
      IntegerWork(chains);
      benchmark::DoNotOptimize(chains);
    } else if constexpr (work == Work::kReal) {
      benchmark::DoNotOptimize(row);
      RealWork(row, reals);
      benchmark::DoNotOptimize(reals);
    }
  }
}

BENCHMARK(BM_ModeRead<Read::kMxcsr, Work::kNone>)->Name("stmxcsr alone");
BENCHMARK(BM_ModeRead<Read::kX87Control, Work::kNone>)->Name("fnstcw alone");
BENCHMARK(BM_ModeRead<Read::kNone, Work::kInteger>)->Name("integer work alone");
BENCHMARK(BM_ModeRead<Read::kMxcsr, Work::kInteger>)->Name("stmxcsr and integer work");
BENCHMARK(BM_ModeRead<Read::kX87Control, Work::kInteger>)->Name("fnstcw and integer work");
BENCHMARK(BM_ModeRead<Read::kNone, Work::kReal>)->Name("real work alone");
BENCHMARK(BM_ModeRead<Read::kMxcsr, Work::kReal>)->Name("stmxcsr and real work");
BENCHMARK(BM_ModeRead<Read::kX87Control, Work::kReal>)->Name("fnstcw and real work");

}  // namespace

BENCHMARK_MAIN();
