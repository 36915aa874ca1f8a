// The exception flags that a prepared program records at preparation and raises at each
// run: raised again, they are exactly those the real operation raised, in the unit that
// raised them; and a recording gives the host its own flags back exactly.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ostream>

#include "fpu/exception_flags.h"
#include "support/float_state.h"

namespace vantrel {

// Checks flags as a pair, one set for the double unit and one for the x87, so that a flag raised
// in the wrong unit is a failure. A real operation runs inside a FlagRecording, and what Take
// reads is compared with the table; RaiseFlags then has to produce the same pair inside a second
// recording. Flags stay set until cleared, so the tests isolate their operations by recordings or
// clear the flags themselves. The last test compares the whole floating-point state before and
// after a recording.
std::ostream& operator<<(std::ostream& out, const ExceptionFlags& flags) {
  // The casts print numbers where byte-sized fields would print as characters, and std::dec undoes
  // std::hex, which would otherwise stay set on the caller's stream.
  return out << std::hex << "double unit 0x" << int(flags.double_unit) << ", x87 0x"
             << int(flags.x87) << std::dec;
}

namespace testing {
namespace {

using namespace exception_flag;

// Operands and results in memory the compiler must read and write, so that each
// operation runs where it stands, between the recording's reads.
volatile double sse_left, sse_right, sse_result;
volatile long double x87_left, x87_right, x87_result;

struct RealOperation {
  const char* name;
  void (*compute)();
  ExceptionFlags expected;
};

// An op other than the three signs means the square root of a, and b is then not used.
void SseOperation(double a, double b, char op) {
  sse_left = a;
  sse_right = b;
  const double x = sse_left, y = sse_right;
  sse_result = op == '/' ? x / y : op == '*' ? x * y : op == '+' ? x + y : std::sqrt(x);
}

void X87Operation(long double a, long double b, char op) {
  x87_left = a;
  x87_right = b;
  const long double x = x87_left, y = x87_right;
  // The result is kept as a long double, because storing it as a double would round again and
  // could raise flags of its own.
  x87_result = op == '/' ? x / y : op == '*' ? x * y : x + y;
}

// A tiny result raises underflow only when it is also inexact: 5e-324*3 is exactly three of the
// smallest units and gives the denormal flag alone, while 5e-324*0.5 is half a unit, rounds to 0
// and adds underflow and inexact. 1e-300 is still a normal number, so its row has no denormal
// flag; 1e-308 is not.
const RealOperation kRealOperations[] = {
    {"sse 1/3", [] { SseOperation(1.0, 3.0, '/'); }, {kInexact, 0}},
    {"sse 0/0", [] { SseOperation(0.0, 0.0, '/'); }, {kInvalid, 0}},
    {"sse 1/0", [] { SseOperation(1.0, 0.0, '/'); }, {kZeroDivide, 0}},
    {"sse 1e308*10", [] { SseOperation(1e308, 10.0, '*'); }, {kOverflow | kInexact, 0}},
    {"sse 1e-300/1e10", [] { SseOperation(1e-300, 1e10, '/'); }, {kUnderflow | kInexact, 0}},
    {"sse 1e-308/1e10",
     [] { SseOperation(1e-308, 1e10, '/'); },
     {kDenormal | kUnderflow | kInexact, 0}},
    {"sse 5e-324+1", [] { SseOperation(5e-324, 1.0, '+'); }, {kDenormal | kInexact, 0}},
    {"sse 5e-324*3", [] { SseOperation(5e-324, 3.0, '*'); }, {kDenormal, 0}},
    {"sse 5e-324*0.5",
     [] { SseOperation(5e-324, 0.5, '*'); },
     {kDenormal | kUnderflow | kInexact, 0}},
    {"sse sqrt(-1)", [] { SseOperation(-1.0, 0.0, 's'); }, {kInvalid, 0}},
    {"x87 1/3", [] { X87Operation(1.0L, 3.0L, '/'); }, {0, kInexact}},
    {"x87 0/0", [] { X87Operation(0.0L, 0.0L, '/'); }, {0, kInvalid}},
    {"x87 1/0", [] { X87Operation(1.0L, 0.0L, '/'); }, {0, kZeroDivide}},
    {"x87 max*2", [] { X87Operation(LDBL_MAX, 2.0L, '*'); }, {0, kOverflow | kInexact}},
    {"x87 min*min", [] { X87Operation(LDBL_MIN, LDBL_MIN, '*'); }, {0, kUnderflow | kInexact}},
    {"x87 denormal+1", [] { X87Operation(LDBL_TRUE_MIN, 1.0L, '+'); }, {0, kDenormal | kInexact}},
    {"x87 denormal*4", [] { X87Operation(LDBL_TRUE_MIN, 4.0L, '*'); }, {0, kDenormal}},
};

class ExceptionFlagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test's body from running.
    if (!MachineRaisesFlags()) GTEST_SKIP() << "this machine raises no exception flags";
  }
};

ExceptionFlags RaisedBy(void (*compute)()) {
  FlagRecording recording;
  compute();
  return recording.Take();
}

ExceptionFlags RaisedByRaising(ExceptionFlags flags) {
  FlagRecording recording;
  RaiseFlags(flags);
  return recording.Take();
}

TEST_F(ExceptionFlagsTest, RaisedAgainAreThoseOfTheRealOperation) {
  for (const RealOperation& operation : kRealOperations) {
    const ExceptionFlags real = RaisedBy(operation.compute);
    EXPECT_EQ(real, operation.expected) << operation.name;
    // This compares with the flags measured above and not with the table, so it still tests
    // RaiseFlags when the table's row does not match.
    EXPECT_EQ(RaisedByRaising(real), real) << operation.name;
  }
}

TEST_F(ExceptionFlagsTest, EveryFlagAndEveryMixIsRaisedExactlyInItsUnit) {
  // Every set of the six in which an overflow or underflow comes with the inexact flag,
  // as every masked one does.
  for (uint8_t flags = 0; flags < 64; ++flags) {
    if ((flags & (kOverflow | kUnderflow)) && !(flags & kInexact)) continue;
    // In the mixed case the two units differ in the invalid flag, so swapped or merged units
    // cannot pass.
    const ExceptionFlags sse{flags, 0}, x87{0, flags}, both{flags, uint8_t(flags ^ kInvalid)};
    EXPECT_EQ(RaisedByRaising(sse), sse) << int(flags);
    EXPECT_EQ(RaisedByRaising(x87), x87) << int(flags);
    if (!((both.x87 & (kOverflow | kUnderflow)) && !(both.x87 & kInexact))) {
      EXPECT_EQ(RaisedByRaising(both), both) << int(flags);
    }
  }
}

TEST_F(ExceptionFlagsTest, TakeReadsWhatWasRaisedSinceAndClearsIt) {
  FlagRecording recording;
  SseOperation(1.0, 3.0, '/');
  EXPECT_EQ(recording.Take(), (ExceptionFlags{kInexact, 0}));
  // Nothing ran since the previous Take, so a flag here would mean that reading did not clear it.
  EXPECT_EQ(recording.Take(), ExceptionFlags{});
  X87Operation(1.0L, 0.0L, '/');
  EXPECT_EQ(recording.Take(), (ExceptionFlags{0, kZeroDivide}));
}

TEST_F(ExceptionFlagsTest, ARecordingGivesTheHostItsFlagsBackExactly) {
  // The denormal flags among the host's, which fesetexceptflag would not restore.
  for (const ExceptionFlags host : {ExceptionFlags{}, ExceptionFlags{kDenormal, 0},
                                    ExceptionFlags{kDenormal | kInvalid, kDenormal},
                                    ExceptionFlags{0, kInexact | kUnderflow}}) {
    // Flags left by earlier code would add to the host's set, since raising does not remove
    // others.
    ClearExceptionFlags();
    RaiseFlags(host);
    const FloatState before = ReadFloatState();
    {
      FlagRecording recording;
      SseOperation(1e308, 10.0, '*');
      X87Operation(0.0L, 0.0L, '/');
      EXPECT_EQ(recording.Take(), (ExceptionFlags{kOverflow | kInexact, kInvalid}));
      // Raised after the last Take on purpose: these flags are still set when the recording ends,
      // and its destructor has to remove them.
      SseOperation(5e-324, 0.5, '*');
    }
    const FloatState after = ReadFloatState();
    EXPECT_EQ(after.mxcsr, before.mxcsr) << host;
    // The x87 condition codes are left out, because ordinary x87 instructions change them and they
    // are not exception flags.
    EXPECT_EQ(WithoutConditionCodes(after.x87_status), WithoutConditionCodes(before.x87_status))
        << host;
    EXPECT_EQ(after.x87_control, before.x87_control) << host;
  }
  // The last round leaves the host's x87 flags set, and they would otherwise stay for the code
  // that follows.
  ClearExceptionFlags();
}

}  // namespace
}  // namespace testing
}  // namespace vantrel
