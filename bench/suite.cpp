#include "suite.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <memory>

#include "allocation_counter.h"
#include "host.h"
#include "vantrel.h"

namespace bench {

namespace {

constexpr double kTurnNs = 2e6;  // how long each turn in the whole-corpus loop lasts

bool VantrelParses(const std::string& text) {
  return Eval(text.c_str(), LookupVariable, nullptr).kind != VT_KIND_ERROR;
}

// One call as each library makes it; the result is kept from the optimiser.
void CallVantrel(const std::string& text) {
  value_t result = Eval(text.c_str(), LookupVariable, nullptr);
  benchmark::DoNotOptimize(result);
}

// Shared by every benchmark, as a program would keep one parser of each kind.
FparserOneShot& Fparser() {
  static FparserOneShot parser;
  return parser;
}
MuparserOneShot& Muparser() {
  static MuparserOneShot parser;
  return parser;
}

void CallFparser(const std::string& text) {
  double result = 0;
  Fparser().Evaluate(text, result);
  benchmark::DoNotOptimize(result);
}

void CallMuparser(const std::string& text) {
  double result = 0;
  Muparser().Evaluate(text, result);
  benchmark::DoNotOptimize(result);
}

// A lookup that answers from a tape of the host's answers, in the order Vantrel asks.
thread_local const value_t* tape_next = nullptr;
thread_local const value_t* tape_end = nullptr;

void PlayTape(const std::vector<value_t>& answers) {
  tape_next = answers.data();
  tape_end = answers.data() + answers.size();
}

value_t TapeLookup(const char*) {
  if (tape_next == tape_end) return LookupVariable("");  // never, when the tape matches
  return *tape_next++;
}

void CallVantrelWithTape(const std::string& text) {
  value_t result = Eval(text.c_str(), TapeLookup, nullptr);
  benchmark::DoNotOptimize(result);
}

template <typename Call>
uint64_t AllocationsPerCall(Call call, const std::string& text) {
  call(text);  // a first call may fill caches that later calls reuse
  return CountAllocations([&] { call(text); });
}

}  // namespace

class Suite::Collector : public benchmark::BenchmarkReporter {
 public:
  explicit Collector(Suite& suite) : suite_(suite) {}
  bool ReportContext(const Context& context) override {
    PrintBasicContext(&std::cerr, context);
    return true;
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      suite_.reported_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
    std::cerr << '.' << std::flush;
  }
  void Finalize() override { std::cerr << '\n'; }

 private:
  Suite& suite_;
};

Suite::~Suite() = default;

template <typename Fn>
void Suite::Register(const std::string& name, double* ns_per_call, double calls, Fn&& fn) {
  if (!reporter_) reporter_ = std::make_unique<Collector>(*this);
  targets_[name] = {ns_per_call, calls};
  auto* b = benchmark::RegisterBenchmark(name.c_str(), std::forward<Fn>(fn));
  b->Unit(benchmark::kNanosecond);
  if (min_time_ > 0) b->MinTime(min_time_);
}

CorpusResult& Suite::AddCorpus(const Corpus& corpus) {
  CorpusResult& result = corpora_.emplace_back();
  result.name = corpus.name;
  std::vector<const std::string*> common;

  for (const std::string& text : corpus.expressions) {
    ExpressionRow& row = result.rows.emplace_back();
    row.text = text;
    double ignored;
    row.by_library[kVantrel].parses = VantrelParses(text);
    row.by_library[kFparser].parses = Fparser().Evaluate(text, ignored);
    row.by_library[kMuparser].parses = Muparser().Evaluate(text, ignored);
    auto prepared = std::make_unique<MuparserPrepared>(text);
    row.by_library[kMuparserPrepared].parses = prepared->parsed();
    prepared_.push_back(std::move(prepared));
  }

  for (size_t i = 0; i < result.rows.size(); ++i) {
    ExpressionRow& row = result.rows[i];
    const std::string& text = row.text;
    const std::string prefix = corpus.name + "/" + std::to_string(i + 1) + "/";
    Measurement* m = row.by_library.data();
    // Error results are timed as well: they show what a failing line costs.
    m[kVantrel].allocations = AllocationsPerCall(CallVantrel, text);
    Register(prefix + "vantrel", &m[kVantrel].ns_per_call, 1, [&text](benchmark::State& state) {
      for (auto _ : state) CallVantrel(text);
    });
    if (m[kFparser].parses) {
      m[kFparser].allocations = AllocationsPerCall(CallFparser, text);
      Register(prefix + "fparser", &m[kFparser].ns_per_call, 1, [&text](benchmark::State& state) {
        for (auto _ : state) CallFparser(text);
      });
    }
    if (m[kMuparser].parses) {
      m[kMuparser].allocations = AllocationsPerCall(CallMuparser, text);
      Register(prefix + "muparser", &m[kMuparser].ns_per_call, 1,
               [&text](benchmark::State& state) {
                 for (auto _ : state) CallMuparser(text);
               });
    }
    if (m[kMuparserPrepared].parses) {
      MuparserPrepared* prepared = prepared_[prepared_.size() - result.rows.size() + i].get();
      m[kMuparserPrepared].allocations = CountAllocations([&] { prepared->Evaluate(); });
      Register(prefix + "muparser-prepared", &m[kMuparserPrepared].ns_per_call, 1,
               [prepared](benchmark::State& state) {
                 for (auto _ : state) benchmark::DoNotOptimize(prepared->Evaluate());
               });
    }
    bool everywhere = true;
    for (const Measurement& each : row.by_library) everywhere = everywhere && each.parses;
    if (everywhere) common.push_back(&text);
  }

  result.common_lines = common.size();
  if (common.empty()) return result;
  const double calls = static_cast<double>(common.size());
  const std::string prefix = corpus.name + "/all/";
  // The names Vantrel looks up over those lines, in order, and the host's answers.
  auto names = std::make_shared<std::vector<std::array<char, 8>>>();
  for (const std::string* text : common) {
    const auto lookups = LookupsOf(*text);
    names->insert(names->end(), lookups.begin(), lookups.end());
  }
  result.lookups_per_call = static_cast<double>(names->size()) / calls;
  auto answers = std::make_shared<std::vector<value_t>>();
  for (const auto& name : *names) answers->push_back(LookupVariable(name.data()));

  // The lines all run in one loop, so that each call follows a different expression. The
  // three libraries take turns of about two milliseconds each (as many passes over the
  // lines as fit), in an order that rotates from one round to the next, and every turn is
  // timed: the ratios then compare turns made within milliseconds of each other, whatever
  // the machine's speed does meanwhile, and a turn is long enough that the caches and
  // branch predictors the other libraries left behind count for little. A fourth turn
  // runs Vantrel with the host's answers played back from a tape instead of searched
  // for: what remains is Vantrel's own time.
  PairedPasses& paired = paired_.emplace_back();
  paired.result = &result;
  paired.calls_per_pass = calls;
  Register(prefix + "in-turn", nullptr, calls, [common, answers, &paired](benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr std::array<void (*)(const std::string&), 4> kCalls = {
        CallVantrel, CallFparser, CallMuparser, CallVantrelWithTape};
    auto pass = [&](size_t library) {
      PlayTape(*answers);
      for (const std::string* text : common) kCalls[library](*text);
    };
    auto elapsed_ns = [](Clock::time_point start) {
      return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    };
    if (paired.passes_per_turn[0] == 0) {
      for (size_t library = 0; library < kCalls.size(); ++library) {
        pass(library);  // warm up, then time one pass
        const Clock::time_point start = Clock::now();
        pass(library);
        paired.passes_per_turn[library] =
            std::max<uint64_t>(1, static_cast<uint64_t>(kTurnNs / std::max(1.0, elapsed_ns(start))));
      }
    }
    for (auto _ : state) {
      for (size_t turn = 0; turn < kCalls.size(); ++turn) {
        const size_t library = (paired.rounds + turn) % kCalls.size();
        const Clock::time_point start = Clock::now();
        for (uint64_t i = 0; i < paired.passes_per_turn[library]; ++i) pass(library);
        paired.ns[library] += elapsed_ns(start);
        paired.passes[library] += paired.passes_per_turn[library];
      }
      ++paired.rounds;
    }
  });

  // The same lookups, made through a pointer as Eval makes them, with nothing around them.
  Register(prefix + "host-lookups", &result.host_ns_per_call, calls,
           [names](benchmark::State& state) {
             lookup_t lookup = LookupVariable;
             for (auto _ : state) {
               benchmark::DoNotOptimize(lookup);  // called through an opaque pointer
               for (const auto& name : *names) {
                 value_t value = lookup(name.data());
                 benchmark::DoNotOptimize(value);
               }
             }
           });
  return result;
}

LinearCase& Suite::AddLinearCase(const std::string& shape, std::string short_text,
                                 std::string long_text) {
  LinearCase& result = linear_.emplace_back();
  result.shape = shape;
  const std::string& short_ref = texts_.emplace_back(std::move(short_text));
  const std::string& long_ref = texts_.emplace_back(std::move(long_text));
  result.short_bytes = short_ref.size();
  result.long_bytes = long_ref.size();
  if (!VantrelParses(short_ref) || !VantrelParses(long_ref)) {
    std::cerr << "linear case " << shape << " does not evaluate\n";
  }
  result.short_allocations = AllocationsPerCall(CallVantrel, short_ref);
  Register("linear/" + shape + "/short", &result.short_ns, 1,
           [&short_ref](benchmark::State& state) {
             for (auto _ : state) CallVantrel(short_ref);
           });
  Register("linear/" + shape + "/long", &result.long_ns, 1, [&long_ref](benchmark::State& state) {
    for (auto _ : state) CallVantrel(long_ref);
  });
  return result;
}

void Suite::Collect() {
  for (const PairedPasses& paired : paired_) {
    auto per_call = [&](size_t turn) {
      if (paired.passes[turn] == 0) return static_cast<double>(NAN);
      return paired.ns[turn] / static_cast<double>(paired.passes[turn]) / paired.calls_per_pass;
    };
    for (Library library : {kVantrel, kFparser, kMuparser}) {
      paired.result->whole_ns_per_call[library] = per_call(library);
    }
    paired.result->own_ns_per_call = per_call(3);
  }
  for (auto& [name, times] : reported_) {
    const auto target = targets_.find(name);
    if (target == targets_.end() || !target->second.ns_per_call || times.empty()) continue;
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    *target->second.ns_per_call = median / target->second.calls_per_iteration;
  }
}

}  // namespace bench
