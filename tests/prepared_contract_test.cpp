// A prepared program runs as Eval evaluates its text: for every text and every host, the
// same 16 bytes, the same callback calls with the same names and values in the same order,
// the same math-error messages, the same exceptions, and, with the host in the default
// modes, the same exception flags of both units at each callback and afterwards; a text
// that cannot be prepared gives Eval's error result. Every case here runs both ways and
// compares.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cases/eval_cases.h"
#include "hostile/failure_support.h"
#include "support/float_state.h"
#include "support/message_capture.h"
#include "support/recording_host.h"
#include "value/operation.h"

namespace vantrel::testing {
namespace {

// Answers of every kind a conversion reads differently: reals, integers, special reals,
// names and chains of them, records with both number and name bits, an error record and
// a kind that is none of the library's.
void RichHost(RecordingHost& host) {
  host.Set("a", Real(1.5)).Set("b", Real(-2.25)).Set("c", Real(0.0)).Set("n", Integer(-7));
  host.Set("m", Integer(2147483647)).Set("big", Real(1e300)).Set("tiny", Real(5e-324));
  host.Set("inf", Real(1.0 / 0.0)).Set("neg", Real(-3.5)).Set("p", Name("a"));
  host.Set("chain", Name("p")).Set("loop", Name("loop")).Set("both", Record(0x4A, 0x3971));
  host.Set("err", Error('$', 3)).Set("odd", Record(0x10, 0x1234)).Set("deg", Integer(1));
  // NaNs of both signs and another payload: of two, an operation keeps one, and which
  // one is part of the bits.
  host.Set("nan", Record(VT_REAL, 0x7FF8000000000000))
      .Set("mnan", Record(VT_REAL, 0xFFF8000000000000));
  host.Set("pnan", Record(VT_REAL, 0x7FF8000000001234));
}

void SharedFixture(RecordingHost& host) {
  for (const eval_fixture_answer_t& answer : kEvalFixtureAnswers) {
    host.Set(answer.name, Record(answer.kind, answer.payload));
  }
}

void DegreeHost(RecordingHost& host) {
  RichHost(host);
  host.Set("$deg", Integer(1));
}

using Fixture = void (*)(RecordingHost&);

struct Outcome {
  value_t result;
  std::vector<std::string> calls;
  std::vector<Assignment> assignments;
  std::string messages;
  uint16_t flags = 0;                // both units' exception flags afterwards
  std::vector<uint16_t> flags_seen;  // and at each callback
};

// Evaluates or runs through host, with both units' exception flags cleared before.
template <typename Call>
Outcome Observed(RecordingHost& host, Call call) {
  MessageCapture capture;
  ClearExceptionFlags();
  Outcome outcome{call(), {}, {}, {}, 0, {}};
  outcome.flags = ReadExceptionFlags();
  outcome.messages = capture.Stop();
  outcome.calls = host.calls;
  outcome.assignments = host.assignments;
  outcome.flags_seen = host.flags_seen;
  return outcome;
}

Outcome Evaluated(const std::string& text, Fixture fixture) {
  RecordingHost host;
  fixture(host);
  return Observed(host, [&] { return host.Eval(text.c_str()); });
}

// Prepares text and runs the program twice, each run with a fresh host: the two runs must
// agree, and the first is returned. A text that cannot be prepared gives the error result.
Outcome Prepared(const std::string& text, Fixture fixture) {
  vantrel_program_t* program = nullptr;
  // The preparation shows no message, of what it computes or tries, and leaves the
  // host's flags as they were.
  MessageCapture capture;
  ClearExceptionFlags();  // Eval's own flags would hide those a preparation leaked
  const uint16_t flags_before = ReadExceptionFlags();
  const value_t preparation = vantrel_prepare(text.c_str(), &program);
  EXPECT_EQ(ReadExceptionFlags(), flags_before) << text;
  EXPECT_EQ(capture.Stop(), "") << text;
  if (!program) return Outcome{preparation, {}, {}, {}, 0, {}};
  EXPECT_EQ(preparation.kind, VT_INT) << text;
  std::vector<Outcome> runs;
  for (int run = 0; run < 2; ++run) {
    RecordingHost host;
    fixture(host);
    runs.push_back(Observed(host, [&] { return host.Run(program); }));
  }
  vantrel_release(program);
  EXPECT_EQ(std::memcmp(&runs[0].result, &runs[1].result, sizeof(value_t)), 0) << text;
  EXPECT_EQ(runs[0].calls, runs[1].calls) << text;
  EXPECT_EQ(runs[0].flags, runs[1].flags) << text;
  return runs[0];
}

std::string Hex(const value_t& v) { return HexOf(v); }

// Both units' flags as "x87 0x.. sse 0x..".
std::string Flags(uint16_t flags) {
  const char* const digits = "0123456789abcdef";
  return std::string("x87 0x") + digits[flags >> 12] + digits[flags >> 8 & 15] + " sse 0x" +
         digits[flags >> 4 & 15] + digits[flags & 15];
}

::testing::AssertionResult RunsAsEval(const std::string& text, Fixture fixture) {
  const Outcome evaluated = Evaluated(text, fixture);
  const Outcome prepared = Prepared(text, fixture);
  if (std::memcmp(&evaluated.result, &prepared.result, sizeof(value_t)) != 0) {
    return ::testing::AssertionFailure() << '"' << text << "\": prepared " << Hex(prepared.result)
                                         << ", Eval " << Hex(evaluated.result);
  }
  if (prepared.calls != evaluated.calls) {
    std::string got, expected;
    for (const std::string& call : prepared.calls) got += call + "; ";
    for (const std::string& call : evaluated.calls) expected += call + "; ";
    return ::testing::AssertionFailure()
           << '"' << text << "\": prepared calls " << got << "Eval's " << expected;
  }
  for (size_t i = 0; i < evaluated.assignments.size(); ++i) {
    if (std::memcmp(&prepared.assignments[i].value, &evaluated.assignments[i].value,
                    sizeof(value_t)) != 0) {
      return ::testing::AssertionFailure() << '"' << text << "\": assignment " << i << " got "
                                           << Hex(prepared.assignments[i].value) << ", Eval's "
                                           << Hex(evaluated.assignments[i].value);
    }
  }
  if (prepared.messages != evaluated.messages) {
    return ::testing::AssertionFailure()
           << '"' << text << "\": prepared messages \"" << prepared.messages << "\", Eval's \""
           << evaluated.messages << '"';
  }
  if (prepared.flags_seen != evaluated.flags_seen || prepared.flags != evaluated.flags) {
    std::string got, expected;
    for (const uint16_t flags : prepared.flags_seen) got += Flags(flags) + " ";
    for (const uint16_t flags : evaluated.flags_seen) expected += Flags(flags) + " ";
    return ::testing::AssertionFailure()
           << '"' << text << "\": prepared flags at the calls " << got << "and after "
           << Flags(prepared.flags) << ", Eval's " << expected << "and " << Flags(evaluated.flags);
  }
  return ::testing::AssertionSuccess();
}

// --- The case table shared with the Windows tests -------------------------------------

class SharedCasesPrepared : public ::testing::TestWithParam<eval_case_t> {};

TEST_P(SharedCasesPrepared, RunAsEval) {
  EXPECT_TRUE(RunsAsEval(GetParam().expression, SharedFixture));
}

INSTANTIATE_TEST_SUITE_P(Table, SharedCasesPrepared, ::testing::ValuesIn(kEvalCases));

// --- Every operand an operation may meet ----------------------------------------------
// A number of the text (real and integer), a name (answered with a real, an integer, a
// chain, a record with both bits, an error record, a kind of no meaning, none), a result
// computed just before, one computed earlier, and an integer result, on both sides of
// every operator.

const char* const kOperands[] = {
    "1.5",    "3",     "a",      "n",        "p",  "both", "err",  "odd",  "unset",    "(b*a)",
    "(n\\2)", "(v=n)", "sin(a)", "fix(neg)", "-a", "nan",  "mnan", "pnan", "(inf-inf)"};

TEST(PreparedOperands, EveryPairOnEveryOperator) {
  for (const BinaryInfo& info : kBinaryOperators) {
    const std::string op(1, info.symbol);
    for (const char* left : kOperands) {
      for (const char* right : kOperands) {
        const std::string text = std::string(left) + op + right;
        EXPECT_TRUE(RunsAsEval(text, RichHost));
        // The same with a result computed earlier on the left, one just before on the right.
        EXPECT_TRUE(RunsAsEval("(c*a)" + std::string(op) + "(" + text + ")", RichHost));
        EXPECT_TRUE(RunsAsEval("(" + text + ")" + op + "(a+b)", RichHost));
      }
    }
  }
}

TEST(PreparedOperands, EveryFunctionAndTheMinus) {
  std::vector<std::string> functions = {"-", "foo"};
  for (const FunctionInfo& info : kFunctions) functions.emplace_back(info.name);
  for (const std::string& function : functions) {
    for (const char* operand : kOperands) {
      const std::string call = std::string(function) + "(" + operand + ")";
      EXPECT_TRUE(RunsAsEval(call, RichHost));
      EXPECT_TRUE(RunsAsEval(call, DegreeHost));
      EXPECT_TRUE(RunsAsEval(call + "*" + function + " " + operand + "+a", RichHost));
    }
  }
}

// A whole exponent of the text from 1 to 64 takes the power's multiplying branch without
// the exponent's tests; every base, and the exponents just outside, must still give Eval's.
TEST(PreparedOperands, WholeExponentsOfTheTextOnEveryBase) {
  const char* const exponents[] = {"1", "2", "3", "2.0", "7", "63", "64", "65", "0", "-2", "0.5"};
  const char* const bases[] = {"tiny", "big", "neg", "c", "inf", "1e-200", "1e200", "0.9"};
  for (const char* exponent : exponents) {
    for (const char* const* list : {std::begin(kOperands), std::begin(bases)}) {
      const char* const* end =
          list == std::begin(kOperands) ? std::end(kOperands) : std::end(bases);
      for (const char* const* base = list; base != end; ++base) {
        const std::string power = std::string(*base) + "^" + exponent;
        EXPECT_TRUE(RunsAsEval(power, RichHost));
        EXPECT_TRUE(RunsAsEval("a*" + power + "+b", RichHost));
      }
    }
  }
}

// --- Folded numbers, math errors, assignments and errors --------------------------------

TEST(PreparedTexts, RunAsEval) {
  const char* const texts[] = {
      // numbers alone, some exact and some not, some at the edges of the double range
      "1+2",
      "3*4-5/6",
      "0.1+0.2",
      "1e308*10",
      "1e308+1e308",
      "2^1024",
      "5e-324/2",
      "1-1",
      "-0",
      "0*-1",
      "-(0)",
      "1/3*3",
      "2^0.5",
      "7\\2",
      "-7%3",
      "1e-310*1",
      "((((((((1+2))))))))",
      "1+2+3+4+5+6+7+8+9+10",
      "0x10*0x10",
      "4.5e15+0.5",
      // math errors and their messages, in the order the operands are read
      "sqrt(-a)",
      "ln(c)",
      "log(neg)",
      "neg^0.5",
      "c^-1",
      "inf^2",
      "asin(a)",
      "acos(b)",
      "exp(1000)",
      "exp(-1000)",
      "sinh(big)",
      "cosh(-big)",
      "tan(1e300)",
      "curt(neg)",
      "curt(inf)",
      "sqrt(-a)+ln(c)*log(neg)",
      "a/c",
      "c/c",
      "1/0",
      // assignments, chains, and the final result as a name
      "v=a",
      "v=p",
      "v=chain",
      "v=loop",
      "v=both",
      "v=err",
      "v=odd",
      "(v=a)+1",
      "v=w=n",
      "v=1+a*b",
      "p",
      "chain",
      "loop",
      "both",
      "err",
      "odd",
      "unset",
      "2(3)",
      "(2)(3)",
      "a(b)",
      "2(a)+1",
      // operations that cannot be applied, after the calls before them
      "foo(1)",
      "a*b+foo(c)",
      "1=2",
      "a+b=3",
      "(a*b)=1",
      "sin(a)=2",
      "v=foo(a)",
      // errors of the text
      "",
      " ",
      "1+",
      "(1",
      "1)",
      "(1]",
      "a b",
      "1 2",
      "0x",
      ".",
      "#",
      "a+#",
      "sin",
      "-",
      // degree mode answered by a name, and read as an integer
      "sin(90)+asin(1)",
  };
  for (const char* text : texts) {
    EXPECT_TRUE(RunsAsEval(text, RichHost));
    EXPECT_TRUE(RunsAsEval(text, DegreeHost));
  }
}

// --- Operations of numbers done at preparation -----------------------------------------
// Each raises its flags in the run where Eval computes it, before any later lookup; an
// angle function looks up "$deg" as Eval does, answered here with 0, 1, names and chains.

void DegreesThroughAChain(RecordingHost& host) {
  RichHost(host);
  host.Set("$deg", Name("chain"));  // chain, p, a: 1.5, read as the integer 1
}

void RadiansThroughAName(RecordingHost& host) {
  RichHost(host);
  host.Set("$deg", Name("c"));  // 0.0
}

TEST(PreparedFolding, RunsAsEvalWithTheSameFlags) {
  const char* const texts[] = {
      // the four operators, any result, and what the numbers' reading raises
      "1/3",
      "0.1",
      "0.1+a",
      "1e308*10",
      "1e-308/1e10",
      "1e-300/1e10",
      "0/0",
      "1/0",
      "-1/0",
      "5e-324*3",
      "5e-324+1",
      "5e-324*0.5",
      "1/3*3",
      "1/3+a+2/3",
      "a*b+1/3",
      "(1/3)/b",
      // the power, the remainder and the integer division
      "2^10",
      "2^0.5",
      "2^-2000",
      "0^0",
      "0^-1",
      "(-8)^(1/3)",
      "1e300^2",
      "2^1e10",
      "7%0.5",
      "1e300%1e-300",
      "7%0",
      "5e-324%2",
      "7\\2",
      "1e10\\3",
      "-7\\0",
      // functions of a number, with and without a message
      "sqrt(2)",
      "sqrt(-1)",
      "curt(27)",
      "curt(-8)",
      "exp(1)",
      "exp(1000)",
      "exp(-1000)",
      "ln(2)",
      "ln(0)",
      "log(1000)",
      "log(-1)",
      "sinh(1)",
      "sinh(1000)",
      "cosh(0.5)",
      "tanh(0.5)",
      "abs(-2.5)",
      "int(-2.5)",
      "frac(2.75)",
      "frac(5e-324)",
      "fix(2.5)",
      "fix(1e10)",
      "fix(-1e300)+1",
      "fix(0/0)",
      // angle functions of a number, the lookup between the flags before and after it
      "asin(0.5)",
      "asin(0.5)+acos(0.25)",
      "atan(1e300)",
      "sin(0.5)",
      "sin(5e-324)",
      "tan(1.5)",
      "cos(2.41)/b",
      "cos(1e300)",
      "tan(1e16)",
      "sin(0/0)",
      "asin(2)",
      "acos(-1.5)",
      "a+asin(1/3)",
      "sin(1/3)+a",
      "2/abs(3*4/5)",
      "sin((1+2/2*3)*4^5)+cos(6*pi)",
      "sin(asin(0.5))",
      "v=asin(0.5)",
  };
  for (const char* text : texts) {
    for (const Fixture fixture :
         {RichHost, DegreeHost, DegreesThroughAChain, RadiansThroughAName}) {
      EXPECT_TRUE(RunsAsEval(text, fixture));
    }
  }
}

void CountMessage(void* count, const vantrel_math_message_t*) { ++*static_cast<int*>(count); }

TEST(PreparedFolding, AHostsChannelGetsNoMessageFromThePreparationAndStaysInstalled) {
  int messages = 0;
  const vantrel_message_channel_t host{CountMessage, &messages};
  const vantrel_message_channel_t before = vantrel_set_message_channel(host);
  vantrel_program_t* program = nullptr;
  vantrel_prepare("sqrt(-1)+asin(2)+0^0+1/3+exp(1)", &program);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(messages, 0);
  vantrel_run(program, nullptr, nullptr);
  EXPECT_EQ(messages, 3);  // the run's, as Eval's
  vantrel_release(program);
  const vantrel_message_channel_t installed = vantrel_set_message_channel(before);
  EXPECT_EQ(installed.handler, host.handler);
  EXPECT_EQ(installed.context, host.context);
}

TEST(PreparedTexts, ATextThatCannotBePreparedGivesEvalsErrorAndNoProgram) {
  for (const char* text : {"", "1+", "(1", "a b", "0x", "#", "1+2)", "((1]"}) {
    vantrel_program_t* program = reinterpret_cast<vantrel_program_t*>(&text);  // overwritten
    const value_t result = vantrel_prepare(text, &program);
    const value_t expected = Eval(text, nullptr, nullptr);
    EXPECT_EQ(std::memcmp(&result, &expected, sizeof result), 0) << text;
    EXPECT_EQ(program, nullptr) << text;
  }
}

TEST(PreparedTexts, NullTextsAndProgramsAreEvalsNullText) {
  const value_t null_text = Eval(nullptr, nullptr, nullptr);
  vantrel_program_t* program = nullptr;
  const value_t prepared = vantrel_prepare(nullptr, &program);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(std::memcmp(&prepared, &null_text, sizeof prepared), 0);
  const value_t run = vantrel_run(nullptr, nullptr, nullptr);
  EXPECT_EQ(std::memcmp(&run, &null_text, sizeof run), 0);
  vantrel_release(nullptr);
}

TEST(PreparedTexts, WithoutAProgramToFillPreparationOnlyChecksTheText) {
  EXPECT_TRUE(IsInteger(vantrel_prepare("1+a", nullptr), 0));
  EXPECT_TRUE(IsError(vantrel_prepare("1+", nullptr), '"', 2));
}

TEST(PreparedTexts, TheDefaultCallbacksAreEvals) {
  for (const char* text : {"a+1", "v=2", "sin(a)", "p", "foo(1)"}) {
    vantrel_program_t* program = nullptr;
    vantrel_prepare(text, &program);
    ASSERT_NE(program, nullptr) << text;
    const value_t run = vantrel_run(program, nullptr, nullptr);
    const value_t evaluated = Eval(text, nullptr, nullptr);
    EXPECT_EQ(std::memcmp(&run, &evaluated, sizeof run), 0) << text;
    vantrel_release(program);
  }
}

// --- Long texts ---------------------------------------------------------------------------

TEST(PreparedLongTexts, RunAsEval) {
  constexpr size_t kMiB = 1024 * 1024;
  const std::string sum = Repeat("a+", kMiB / 2) + "1";
  EXPECT_TRUE(RunsAsEval(sum, RichHost));
  EXPECT_TRUE(RunsAsEval(Repeat("(", 1000000) + "a" + Repeat(")", 1000000), RichHost));
  EXPECT_TRUE(RunsAsEval(Repeat("([{", 100000) + "a" + Repeat("}])", 100000), RichHost));
  EXPECT_TRUE(RunsAsEval(Repeat("abs(", 100000) + "b" + Repeat(")", 100000), RichHost));
  // More intermediate results waiting at once than the run keeps in its frame, of both
  // kinds of slot.
  EXPECT_TRUE(RunsAsEval(Repeat("(a*b)+(", 1000) + "c" + Repeat(")", 1000), RichHost));
  EXPECT_TRUE(RunsAsEval(Repeat("(n\\2)+(", 1000) + "c" + Repeat(")", 1000), RichHost));
}

// --- Exceptions ---------------------------------------------------------------------------
// Not from the Windows DLLs, whose own C++ runtime lets no exception of a plain callback
// through (vantrel.hpp carries its callables' exceptions over the DLL instead).
#if !defined(_WIN32)

struct Thrown {
  size_t call;
};

thread_local size_t calls_until_throw = 0;
thread_local std::vector<std::string>* seen = nullptr;

value_t VANTREL_CALLBACK ThrowingLookup(const char* name) {
  seen->push_back(std::string("lookup ") + name);
  if (--calls_until_throw == 0) throw Thrown{seen->size()};
  return Real(0.5);
}

void VANTREL_CALLBACK ThrowingAssign(const char* name, value_t) {
  seen->push_back(std::string("assign ") + name);
  if (--calls_until_throw == 0) throw Thrown{seen->size()};
}

// The calls made until the k-th throws, and the call that came out as the exception.
std::vector<std::string> CallsUntilThrow(const std::function<value_t()>& call, size_t k) {
  std::vector<std::string> calls;
  seen = &calls;
  calls_until_throw = k;
  try {
    call();
    calls.push_back("returned");
  } catch (const Thrown& thrown) {
    calls.push_back("threw at " + std::to_string(thrown.call));
  }
  seen = nullptr;
  return calls;
}

TEST(PreparedExceptions, PassThroughAfterTheSameCalls) {
  for (const char* text : {"a+b*c", "v=sin(a)+w", "x^y+z", "(v=a)*(w=b)", "p=q"}) {
    vantrel_program_t* program = nullptr;
    vantrel_prepare(text, &program);
    ASSERT_NE(program, nullptr) << text;
    for (size_t k = 1; k <= 6; ++k) {
      const auto through_eval =
          CallsUntilThrow([&] { return Eval(text, ThrowingLookup, ThrowingAssign); }, k);
      const auto through_program =
          CallsUntilThrow([&] { return vantrel_run(program, ThrowingLookup, ThrowingAssign); }, k);
      EXPECT_EQ(through_program, through_eval) << text << ", throwing at call " << k;
    }
    vantrel_release(program);
  }
}
#endif

}  // namespace
}  // namespace vantrel::testing
