#include "suite.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <memory>

#include "allocation_counter.h"
#include "host.h"
#include "recorded_lookups.h"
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
  const size_t first_line = prepared_.size();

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
    auto vantrel = std::make_unique<VantrelPrepared>(text);
    row.by_library[kVantrelPrepared].parses = vantrel->parsed();
    vantrel_prepared_.push_back(std::move(vantrel));
    auto fparser = std::make_unique<FparserPrepared>(text);
    row.by_library[kFparserPrepared].parses = fparser->parsed();
    fparser_prepared_.push_back(std::move(fparser));
#if defined(VANTREL_BENCH_TINYEXPR)
    auto tinyexpr = std::make_unique<TinyexprPrepared>(text);
    row.by_library[kTinyexprPrepared].parses = tinyexpr->parsed();
    tinyexpr_prepared_.push_back(std::move(tinyexpr));
#endif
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
      Register(prefix + "muparser", &m[kMuparser].ns_per_call, 1, [&text](benchmark::State& state) {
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
    for (Library library : {kVantrel, kFparser, kMuparser, kMuparserPrepared}) {
      everywhere = everywhere && m[library].parses;
    }
    if (everywhere) common.push_back(&text);
  }
  AddPrepared(result, first_line);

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
  // three libraries take turns (see RegisterInTurns). A fourth turn runs Vantrel with the
  // host's answers played back from a tape instead of searched for: what remains is
  // Vantrel's own time.
  InTurns& in_turns = in_turns_.emplace_back();
  in_turns.calls_per_pass = calls;
  constexpr std::array<void (*)(const std::string&), 4> kCalls = {
      CallVantrel, CallFparser, CallMuparser, CallVantrelWithTape};
  const std::array<double*, 4> times = {
      &result.whole_ns_per_call[kVantrel], &result.whole_ns_per_call[kFparser],
      &result.whole_ns_per_call[kMuparser], &result.own_ns_per_call};
  for (size_t turn = 0; turn < kCalls.size(); ++turn) {
    in_turns.turns.push_back({times[turn], [common, answers, call = kCalls[turn]] {
                                PlayTape(*answers);
                                for (const std::string* text : common) call(*text);
                              }});
  }
  RegisterInTurns(prefix + "in-turn", in_turns);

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

// The libraries take turns of about two milliseconds each (as many passes over the lines
// as fit), in an order that rotates from one round to the next, and every turn is timed:
// the ratios then compare turns made within milliseconds of each other, whatever the
// machine's speed does meanwhile, and a turn is long enough that the caches and branch
// predictors the other libraries left behind count for little.
void Suite::RegisterInTurns(const std::string& name, InTurns& in_turns) {
  Register(name, nullptr, in_turns.calls_per_pass, [&in_turns](benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto elapsed_ns = [](Clock::time_point start) {
      return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    };
    std::vector<PairedPasses>& turns = in_turns.turns;
    if (turns[0].passes_per_turn == 0) {
      for (PairedPasses& turn : turns) {
        turn.pass();  // warm up, then time one pass
        const Clock::time_point start = Clock::now();
        turn.pass();
        turn.passes_per_turn = std::max<uint64_t>(
            1, static_cast<uint64_t>(kTurnNs / std::max(1.0, elapsed_ns(start))));
      }
    }
    for (auto _ : state) {
      for (size_t i = 0; i < turns.size(); ++i) {
        PairedPasses& turn = turns[(in_turns.rounds + i) % turns.size()];
        const Clock::time_point start = Clock::now();
        for (uint64_t pass = 0; pass < turn.passes_per_turn; ++pass) turn.pass();
        turn.ns += elapsed_ns(start);
        turn.passes += turn.passes_per_turn;
      }
      ++in_turns.rounds;
    }
  });
}

// The prepared forms: one benchmark per line and form, and the whole corpus in turns over
// the lines that every form prepares. Vantrel's run calls the benchmark's lookup for every
// name; the peers read their variables by address.
void Suite::AddPrepared(CorpusResult& result, size_t first_line) {
  std::vector<const VantrelPrepared*> vantrel;
  auto answers = std::make_shared<std::vector<value_t>>();
  std::vector<FparserPrepared*> fparser;
  std::vector<MuparserPrepared*> muparser;
#if defined(VANTREL_BENCH_TINYEXPR)
  std::vector<const TinyexprPrepared*> tinyexpr;
#endif
  for (size_t i = 0; i < result.rows.size(); ++i) {
    const size_t line = first_line + i;
    Measurement* m = result.rows[i].by_library.data();
    const std::string prefix = result.name + "/" + std::to_string(i + 1) + "/";
    const VantrelPrepared* vt = vantrel_prepared_[line].get();
    FparserPrepared* fp = fparser_prepared_[line].get();
    if (m[kVantrelPrepared].parses) {
      m[kVantrelPrepared].allocations = CountAllocations([&] { vt->Evaluate(); });
      Register(prefix + "vantrel-prepared", &m[kVantrelPrepared].ns_per_call, 1,
               [vt](benchmark::State& state) {
                 for (auto _ : state) benchmark::DoNotOptimize(vt->Evaluate());
               });
    }
    if (m[kFparserPrepared].parses) {
      m[kFparserPrepared].allocations = CountAllocations([&] { fp->Evaluate(); });
      Register(prefix + "fparser-prepared", &m[kFparserPrepared].ns_per_call, 1,
               [fp](benchmark::State& state) {
                 for (auto _ : state) benchmark::DoNotOptimize(fp->Evaluate());
               });
    }
    bool everywhere =
        m[kVantrelPrepared].parses && m[kFparserPrepared].parses && m[kMuparserPrepared].parses;
#if defined(VANTREL_BENCH_TINYEXPR)
    const TinyexprPrepared* te = tinyexpr_prepared_[line].get();
    if (m[kTinyexprPrepared].parses) {
      m[kTinyexprPrepared].allocations = CountAllocations([&] { te->Evaluate(); });
      Register(prefix + "tinyexpr-prepared", &m[kTinyexprPrepared].ns_per_call, 1,
               [te](benchmark::State& state) {
                 for (auto _ : state) benchmark::DoNotOptimize(te->Evaluate());
               });
    }
    everywhere = everywhere && m[kTinyexprPrepared].parses;
    if (everywhere) tinyexpr.push_back(te);
#endif
    if (!everywhere) continue;
    for (const auto& name : LookupsOf(result.rows[i].text)) {
      answers->push_back(LookupVariable(name.data()));
    }
    vantrel.push_back(vt);
    fparser.push_back(fp);
    muparser.push_back(prepared_[line].get());
  }
  result.prepared_common_lines = vantrel.size();
  if (vantrel.empty()) return;

  InTurns& in_turns = in_turns_.emplace_back();
  in_turns.calls_per_pass = static_cast<double>(vantrel.size());
  double* const times = result.whole_ns_per_call.data();
  in_turns.turns.push_back({times + kVantrelPrepared, [vantrel] {
                              for (const VantrelPrepared* p : vantrel)
                                benchmark::DoNotOptimize(p->Evaluate());
                            }});
  in_turns.turns.push_back({times + kFparserPrepared, [fparser] {
                              for (FparserPrepared* p : fparser)
                                benchmark::DoNotOptimize(p->Evaluate());
                            }});
  in_turns.turns.push_back({times + kMuparserPrepared, [muparser] {
                              for (MuparserPrepared* p : muparser)
                                benchmark::DoNotOptimize(p->Evaluate());
                            }});
  // A turn with the one-shot turns' searching lookup, and one with the host's answers
  // played back from a tape: Vantrel's own time.
  in_turns.turns.push_back({&result.prepared_searching_ns_per_call, [vantrel] {
                              for (const VantrelPrepared* p : vantrel)
                                benchmark::DoNotOptimize(p->Evaluate(LookupVariable));
                            }});
  in_turns.turns.push_back({&result.prepared_own_ns_per_call, [vantrel, answers] {
                              PlayTape(*answers);
                              for (const VantrelPrepared* p : vantrel)
                                benchmark::DoNotOptimize(p->Evaluate(TapeLookup));
                            }});
#if defined(VANTREL_BENCH_TINYEXPR)
  in_turns.turns.push_back({times + kTinyexprPrepared, [tinyexpr] {
                              for (const TinyexprPrepared* p : tinyexpr)
                                benchmark::DoNotOptimize(p->Evaluate());
                            }});
#endif
  RegisterInTurns(result.name + "/all/prepared-in-turn", in_turns);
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
  for (const InTurns& in_turns : in_turns_) {
    for (const PairedPasses& turn : in_turns.turns) {
      *turn.ns_per_call =
          turn.passes == 0 ? static_cast<double>(NAN)
                           : turn.ns / static_cast<double>(turn.passes) / in_turns.calls_per_pass;
    }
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
