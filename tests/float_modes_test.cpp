// A host may set any floating-point mode (support/float_state.h names them for each
// processor): on x86 in the x87 unit, in MXCSR or in both, another rounding,
// flush-to-zero, denormals-are-zero, another x87 precision, exceptions unmasked; on ARM
// another rounding, flush-to-zero, default NaN, traps enabled. Every case of the shared table and
// every edge case still gives the bits and the messages it gives under the default modes, nothing
// traps, and the host gets its modes back, with no flag raised for an exception it unmasked; so
// does a program prepared and run under those modes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cases/eval_cases.h"
#include "cases/float_edge_cases.h"
#include "support/float_state.h"
#include "support/recording_host.h"
#include "support/values.h"
#include "vantrel.h"

namespace vantrel::testing {
namespace {

// The fixture host of the shared case table, with degrees when asked; no arithmetic.
bool degrees = false;
value_t VANTREL_CALLBACK FixtureLookup(const char* name) {
  if (degrees && std::strcmp(name, "$deg") == 0) return Integer(1);
  for (const eval_fixture_answer_t& answer : kEvalFixtureAnswers) {
    if (std::strcmp(name, answer.name) == 0) return Record(answer.kind, answer.payload);
  }
  return Integer(0);
}
void VANTREL_CALLBACK FixtureAssign(const char*, value_t) {}

// Standard error, where the math-error messages go, into a file of its own meanwhile.
class CapturedMessages {
 public:
  CapturedMessages() : file_(std::tmpfile()), saved_(dup(2)) {
    if (file_) dup2(fileno(file_), 2);
  }
  ~CapturedMessages() {
    dup2(saved_, 2);
    close(saved_);
    if (file_) std::fclose(file_);
  }
  CapturedMessages(const CapturedMessages&) = delete;
  CapturedMessages& operator=(const CapturedMessages&) = delete;

  std::string Text() const {
    std::string text;
    if (!file_) return text;
    char chunk[4096];
    for (off_t at = 0;;) {
      const ssize_t got = pread(fileno(file_), chunk, sizeof chunk, at);
      if (got <= 0) return text;
      text.append(chunk, size_t(got));
      at += got;
    }
  }

 private:
  std::FILE* file_;
  int saved_;
};

struct Outcome {
  std::vector<value_t> results;
  std::vector<FloatState> after;  // the host's state after each call
  std::string messages;
};

// Eval, or a program prepared and run and released, all in the host's modes.
value_t PreparedAndRun(const char* text, lookup_t lookup, assign_t assign) {
  vantrel_program_t* program = nullptr;
  const value_t error = vantrel_prepare(text, &program);
  if (!program) return error;
  const value_t result = vantrel_run(program, lookup, assign);
  vantrel_release(program);
  return result;
}
using Entry = value_t (*)(const char*, lookup_t, assign_t);

// Each text evaluated under modes, set afresh with no flag raised before each call. From
// setting the modes to reading them back nothing but the library does arithmetic.
Outcome EvaluateUnder(const FloatModes& modes, const std::vector<const char*>& texts,
                      Entry evaluate = Eval) {
  Outcome outcome{std::vector<value_t>(texts.size(), Integer(0)),
                  std::vector<FloatState>(texts.size()), ""};
  {
    const CapturedMessages captured;
    for (size_t i = 0; i < texts.size(); ++i) {
      SetFloatState(modes);
      outcome.results[i] = evaluate(texts[i], FixtureLookup, FixtureAssign);
      outcome.after[i] = ReadFloatState();
    }
    SetFloatState(kDefaultModes);
    outcome.messages = captured.Text();
  }
  for (value_t& result : outcome.results) {
    if (result.kind == VT_INT) result = Integer(result.ival);  // bytes 12 to 15 unspecified
  }
  return outcome;
}

std::vector<const char*> SharedTableTexts() {
  std::vector<const char*> texts;
  for (const eval_case_t& c : kEvalCases) texts.push_back(c.expression);
  return texts;
}

std::vector<const char*> EdgeCaseTexts() {
  return std::vector<const char*>(std::begin(kFloatEdgeCases), std::end(kFloatEdgeCases));
}

class HostModes : public ::testing::TestWithParam<FloatModes> {
 protected:
  void SetUp() override {
    if (!MachineKeeps(GetParam())) GTEST_SKIP() << "this machine does not keep these modes";
  }

  // Both tables' texts under the host's modes against the same under the default ones.
  void ExpectTheDefaultOutcome(const std::vector<const char*>& texts) {
    const Outcome expected = EvaluateUnder(kDefaultModes, texts);
    for (const Entry evaluate : {Eval, PreparedAndRun}) {
      const Outcome got = EvaluateUnder(GetParam(), texts, evaluate);
      for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(SameRecord(got.results[i], expected.results[i])) << texts[i];
        EXPECT_TRUE(HostHasItsModesBack(got.after[i], GetParam()))
            << texts[i] << ": " << got.after[i];
      }
      EXPECT_EQ(got.messages, expected.messages);
    }
  }
};

TEST_P(HostModes, LeaveTheSharedCasesAsTheyAre) {
  degrees = false;
  ExpectTheDefaultOutcome(SharedTableTexts());
}

TEST_P(HostModes, LeaveTheEdgeCasesAsTheyAreInRadians) {
  degrees = false;
  ExpectTheDefaultOutcome(EdgeCaseTexts());
}

TEST_P(HostModes, LeaveTheEdgeCasesAsTheyAreInDegrees) {
  degrees = true;
  ExpectTheDefaultOutcome(EdgeCaseTexts());
  degrees = false;
}

// The callbacks are the host's code: they run in the host's modes, and the call goes on
// in the default modes after them.
FloatState seen_by_lookup, seen_by_assign;
value_t VANTREL_CALLBACK RecordingLookup(const char* name) {
  seen_by_lookup = ReadFloatState();
  return FixtureLookup(name);
}
void VANTREL_CALLBACK RecordingAssign(const char*, value_t) { seen_by_assign = ReadFloatState(); }

TEST_P(HostModes, RunTheCallbacksInTheHostsModes) {
  const FloatModes& modes = GetParam();
  const char* const text = "y=sin x+2.675/3*x+1e-320*3";
  const value_t expected = Eval(text, FixtureLookup, FixtureAssign);
  for (const Entry evaluate : {Eval, PreparedAndRun}) {
    seen_by_lookup = seen_by_assign = FloatState{};
    SetFloatState(modes);
    const value_t result = evaluate(text, RecordingLookup, RecordingAssign);
    const FloatState after = ReadFloatState();
    SetFloatState(kDefaultModes);
    EXPECT_TRUE(SameRecord(result, expected));
    EXPECT_TRUE(HostHasItsModesBack(after, modes)) << after;
    for (const FloatState& seen : {seen_by_lookup, seen_by_assign}) {
      EXPECT_TRUE(SeesTheModes(seen, modes)) << seen;
    }
  }
}

// The shared table's own bits under the default modes, which the comparisons above
// rest on.
TEST(DefaultModes, GiveTheSharedTablesBits) {
  const Outcome outcome = EvaluateUnder(kDefaultModes, SharedTableTexts());
  for (size_t i = 0; i < EVAL_CASE_COUNT; ++i) {
    const eval_case_t& c = kEvalCases[i];
    const value_t& r = outcome.results[i];
    const uint64_t bits = r.kind == VT_INT    ? uint64_t(uint32_t(r.ival))
                          : r.kind == VT_REAL ? BitsOf(r.rval)
                                              : EVAL_CASE_ERROR(r.code, r.position);
    EXPECT_EQ(r.kind, c.kind) << c.expression;
    EXPECT_EQ(bits, c.bits) << c.expression;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, HostModes, ::testing::ValuesIn(kHostModes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel::testing
