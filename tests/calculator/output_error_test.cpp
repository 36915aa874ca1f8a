// Standard output that cannot be written: a full device is an error, said on standard
// error with exit status 3; a pipe whose reader has gone ends the run without a word.
#include <gtest/gtest.h>

#include <csignal>

#include "support/calculator_process.h"

namespace vantrel::testing {
namespace {

// Tests compare this with all of standard error, so a message printed twice fails too. The part
// after the last colon is the system's text for ENOSPC.
constexpr const char* kFullDeviceMessage =
    "vantrel: cannot write to standard output: No space left on device\n";

TEST(FullOutput, IsAnErrorSaidOnStandardError) {
  const Outcome outcome = RunCalculatorWritingTo(Output::kFullDevice, {"1"});
  EXPECT_EQ(outcome.err, kFullDeviceMessage);
  EXPECT_EQ(outcome.exit_status, 3);
}

TEST(FullOutput, StopsTheRunAtTheFirstFailedResult) {
  // Going on would show the error display of "(".
  const Outcome lines = RunCalculatorWritingTo(Output::kFullDevice, {}, "1\n(\n2\n");
  EXPECT_EQ(lines.err, kFullDeviceMessage);
  EXPECT_EQ(lines.exit_status, 3);
  // The same three inputs as arguments must stop at the same place as piped lines.
  const Outcome arguments = RunCalculatorWritingTo(Output::kFullDevice, {"1", "(", "2"});
  EXPECT_EQ(arguments.err, kFullDeviceMessage);
  EXPECT_EQ(arguments.exit_status, 3);
}

// The bad expression alone would end the run with status 1; the failed write of the later result
// raises it to 3.
TEST(FullOutput, OutranksAnEarlierErrorResult) {
  const Outcome outcome = RunCalculatorWritingTo(Output::kFullDevice, {"(", "1"});
  // Positions count from 0, so position 1 is just past the bracket, where the operand is missing.
  EXPECT_EQ(outcome.err,
            "(\n ^\nerror: operand expected at position 1\n" + std::string(kFullDeviceMessage));
  EXPECT_EQ(outcome.exit_status, 3);
}

TEST(FullOutput, FailsEveryKindOfOutput) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--help"}, {"--version"}, {":vars"}, {":help"}}) {
    const Outcome outcome = RunCalculatorWritingTo(Output::kFullDevice, arguments);
    EXPECT_EQ(outcome.err, kFullDeviceMessage) << arguments[0];
    EXPECT_EQ(outcome.exit_status, 3) << arguments[0];
  }
}

// Mode commands and an empty line print nothing, so no write is there to fail.
TEST(FullOutput, MattersOnlyWhenSomethingIsWritten) {
  const Outcome outcome = RunCalculatorWritingTo(Output::kFullDevice, {}, ":deg\n\n:rad\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_status, 0);
}

TEST(ClosedPipe, EndsTheRunBySigpipeQuietly) {
  const Outcome outcome = RunCalculatorWritingTo(Output::kClosedPipe, {}, "1\n2\n");
  // A run ended by a signal has no exit status of its own to check.
  EXPECT_EQ(outcome.signal, SIGPIPE);
  EXPECT_EQ(outcome.err, "");
}

// With SIGPIPE ignored, the write fails with EPIPE instead of killing the process, so the
// calculator must end the run itself.
TEST(ClosedPipe, EndsTheRunQuietlyWithStatusThreeWhenSigpipeIsIgnored) {
  const Outcome outcome = RunCalculatorWritingTo(Output::kClosedPipeSigpipeIgnored, {}, "1\n2\n");
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_status, 3);
}

}  // namespace
}  // namespace vantrel::testing
