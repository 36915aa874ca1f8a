// Which operations of numbers a preparation does itself: those a run would give alike,
// with no message, each leaving a step that raises its flags (merged with the one just
// before) or, for an angle function, a step that asks for "$deg".
#include <gtest/gtest.h>

#include <string>

#include "program/program.h"
#include "support/float_state.h"

namespace vantrel::testing {
namespace {

// The program's steps, one letter each: R raises flags, A is a folded angle function, and
// . any other step; "error" for a text that cannot be prepared.
std::string Steps(const char* text) {
  CompileException error;
  Program* program = Program::Prepare(text, error);
  if (!program) return "error";
  std::string steps;
  if (program->end()->code != StepCode::kEnd) steps = "no end step: ";
  for (const Step& step : *program) {
    steps += step.code == StepCode::kRaiseFlags    ? 'R'
             : step.code == StepCode::kFoldedAngle ? 'A'
                                                   : '.';
  }
  Program::Release(program);
  return steps;
}

struct FoldingCase {
  const char* text;
  const char* steps;
};

const FoldingCase kCases[] = {
    // exact, no flag: nothing left to run
    {"2*3", ""},
    {"2^10", ""},
    {"sqrt(4)", ""},
    {"-2+abs(-3)", ""},
    {"fix(7)\\2", ""},
    {"exp(-1000)", ""},  // an underflow that shows no message: 0, no flag
    // flags raised, consecutive ones in one step
    {"1/3", "R"},
    {"0.1", "R"},
    {"1/3*3+1/7", "R"},
    {"2^0.5", "R"},
    {"1e308*10", "R"},
    {"1/3+a+2/3", "R.R."},
    {"a+0.1", "R."},
    // angle functions of a number: the flags before the lookup, then the lookup's step
    {"sin(0.5)", "A"},
    {"asin(0.5)", "RA"},
    {"asin(0.5)+acos(0.25)", "RARA."},
    {"cos(2.41)/b", "RA."},  // reading 2.41 raises the inexact flag
    // what shows a message, or is too far for sin, cos and tan, stays the run's
    {"asin(2)", "."},
    {"cos(1e300)", "."},
    {"sqrt(-1)", "."},
    {"ln(0)", "."},
    {"0^0", "."},
    {"exp(1000)", "."},
    {"1/3+sqrt(-1)", "R.."},
};

TEST(ProgramFolding, DoesWhatARunWouldGiveAlike) {
  // The steps that raise flags are there only where the machine raised them.
  if (!MachineRaisesFlags()) GTEST_SKIP() << "this machine raises no exception flags";
  for (const FoldingCase& folding : kCases) {
    EXPECT_EQ(Steps(folding.text), folding.steps) << folding.text;
  }
}

}  // namespace
}  // namespace vantrel::testing
