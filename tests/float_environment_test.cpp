// A host may unmask floating-point exceptions, in the x87 unit and in MXCSR (feenableexcept
// does both), or set other modes. Eval still gives the results it gives by default, never
// traps, and gives the host back its own state; the host's callbacks run in that state.
// (float_modes_test.cpp runs the shared tables under every mode.)
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "cases/float_edge_cases.h"
#include "support/float_state.h"
#include "support/recording_host.h"
#include "support/values.h"
#include "vantrel.h"

namespace vantrel::testing {
namespace {

// Every exception unmasked, extended precision, rounding to nearest.
constexpr uint16_t kX87Unmasked = 0x0340;
constexpr uint32_t kMxcsrUnmasked = 0x0000;
// The defaults, every exception masked.
constexpr uint16_t kX87Default = 0x037F;
constexpr uint32_t kMxcsrDefault = 0x1F80;

// Runs body between setting the host's state and reading it back, then returns to the
// defaults. body must do no floating-point arithmetic of its own: the test's own code would
// trap.
template <typename Body>
FloatState Unmasked(uint16_t x87_control, uint32_t mxcsr, Body body) {
  SetFloatState(x87_control, mxcsr);
  body();
  const FloatState after = StateWithoutConditionCodes();
  SetFloatState(kX87Default, kMxcsrDefault);
  return after;
}

bool degrees = false;

// The fixture host of the shared case tables, in as far as the edge cases use it; answers
// without arithmetic.
value_t VANTREL_CALLBACK FixtureLookup(const char* name) {
  if (std::strcmp(name, "x") == 0) return Real(2.5);
  if (std::strcmp(name, "$deg") == 0) return Integer(degrees ? 1 : 0);
  return Integer(0);
}

value_t Zero() { return Integer(0); }

// Valgrind keeps no exception masks of its own: it reads them back as all masked.
bool MachineKeepsTheMasks() {
  const FloatState unmasked = Unmasked(kX87Unmasked, kMxcsrUnmasked, [] {});
  return unmasked.x87_control == kX87Unmasked && unmasked.mxcsr == kMxcsrUnmasked;
}

class UnmaskedExceptions : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!MachineKeepsTheMasks()) GTEST_SKIP() << "this machine does not keep exception masks";
  }
};

class EdgeCases : public UnmaskedExceptions, public ::testing::WithParamInterface<bool> {};

TEST_P(EdgeCases, GiveTheSameResultsWithEveryExceptionUnmasked) {
  degrees = GetParam();
  std::vector<value_t> expected, got(FLOAT_EDGE_CASE_COUNT, Zero());
  for (const char* text : kFloatEdgeCases) {
    value_t r = Eval(text, FixtureLookup, nullptr);
    // The integer cases leave bytes 12 to 15 unspecified.
    if (r.kind == VT_INT) r = Integer(r.ival);
    expected.push_back(r);
  }
  std::vector<FloatState> states(FLOAT_EDGE_CASE_COUNT);
  for (size_t i = 0; i < FLOAT_EDGE_CASE_COUNT; ++i) {
    states[i] = Unmasked(kX87Unmasked, kMxcsrUnmasked,
                         [&] { got[i] = Eval(kFloatEdgeCases[i], FixtureLookup, nullptr); });
    if (got[i].kind == VT_INT) got[i] = Integer(got[i].ival);
  }
  const FloatState host{kX87Unmasked, 0, kMxcsrUnmasked};
  for (size_t i = 0; i < FLOAT_EDGE_CASE_COUNT; ++i) {
    EXPECT_TRUE(SameRecord(got[i], expected[i])) << kFloatEdgeCases[i];
    // The x87 status word's top bits are the register stack pointer, which must be 0 too.
    EXPECT_EQ(states[i], host) << kFloatEdgeCases[i];
  }
}

INSTANTIATE_TEST_SUITE_P(RadiansAndDegrees, EdgeCases, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Degrees" : "Radians"; });

// Rounding is to nearest whatever either unit was set to, and the host's rounding comes
// back: 1/3 and 2/3 as by default, in both units' settings of upward rounding, with every
// exception unmasked or masked.
TEST_F(UnmaskedExceptions, RoundToNearestWhateverTheHostSet) {
  const value_t third = Eval("1/3", FixtureLookup, nullptr);
  const value_t two_thirds = Eval("2/3", FixtureLookup, nullptr);
  for (const uint16_t x87 : {uint16_t(kX87Unmasked | 0x0800), uint16_t(kX87Default | 0x0800)}) {
    for (const uint32_t mxcsr : {kMxcsrUnmasked | 0x4000, kMxcsrDefault | 0x4000}) {
      value_t up_third = Zero(), up_two_thirds = Zero();
      const FloatState after = Unmasked(x87, mxcsr, [&] {
        up_third = Eval("1/3", FixtureLookup, nullptr);
        up_two_thirds = Eval("2/3", FixtureLookup, nullptr);
      });
      EXPECT_TRUE(SameRecord(up_third, third));
      EXPECT_TRUE(SameRecord(up_two_thirds, two_thirds));
      EXPECT_EQ(after.x87_control, x87);
      EXPECT_EQ(after.mxcsr & ~0x3Fu, mxcsr);
    }
  }
}

// A host that unmasked some exceptions through <fenv.h> gets its own flags back, and none
// of those the call's arithmetic raised; with every exception masked, the call's
// arithmetic raises its flags as any arithmetic does.
TEST_F(UnmaskedExceptions, GiveTheHostItsOwnFlagsBack) {
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_INEXACT);
  feenableexcept(FE_DIVBYZERO);
  const value_t result = Eval("1/0+1e308*10+0/0", FixtureLookup, nullptr);
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  const int unmasked = fedisableexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(BitsOf(result.rval), 0xFFF8000000000000u);  // the default NaN of 0/0
  EXPECT_EQ(raised, FE_INEXACT);
  EXPECT_EQ(unmasked, FE_DIVBYZERO);

  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(BitsOf(Eval("1/0", nullptr, nullptr).rval), 0x7FF0000000000000u);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_DIVBYZERO);
}

// A prepared run does the same, with what its preparation computed: the flags of 1/0 and
// 1e308*10, done at preparation, are raised by the run and dropped for the unmasking host,
// and the flag the host had raised before the run stays raised.
TEST_F(UnmaskedExceptions, GiveTheHostItsOwnFlagsBackAfterAPreparedRun) {
  vantrel_program_t* program = nullptr;
  vantrel_prepare("1/0+1e308*10+0/0", &program);
  ASSERT_NE(program, nullptr);
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_INEXACT);
  feenableexcept(FE_DIVBYZERO);
  const value_t result = vantrel_run(program, FixtureLookup, nullptr);
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  const int unmasked = fedisableexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(BitsOf(result.rval), 0xFFF8000000000000u);
  EXPECT_EQ(raised, FE_INEXACT);
  EXPECT_EQ(unmasked, FE_DIVBYZERO);

  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_UNDERFLOW);
  vantrel_run(program, nullptr, nullptr);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT),
            FE_UNDERFLOW | FE_DIVBYZERO | FE_OVERFLOW | FE_INEXACT | FE_INVALID);
  vantrel_release(program);
}

// The callbacks run in the host's state, with no flag of the library's pending (fwait
// would trap on one), and the library goes on in its own after them.
FloatState seen_by_lookup;
value_t VANTREL_CALLBACK RecordingLookup(const char*) {
  __asm__ __volatile__("fwait");
  seen_by_lookup = StateWithoutConditionCodes();
  return Real(2.5);
}
FloatState seen_by_assign;
void VANTREL_CALLBACK RecordingAssign(const char*, value_t) {
  __asm__ __volatile__("fwait");
  seen_by_assign = StateWithoutConditionCodes();
}

TEST_F(UnmaskedExceptions, CallbacksRunInTheHostsState) {
  seen_by_lookup = seen_by_assign = FloatState{};
  value_t result = Zero();
  const FloatState after = Unmasked(kX87Unmasked, kMxcsrUnmasked, [&] {
    result = Eval("y=sin(1/0)+1/3*x/0", RecordingLookup, RecordingAssign);
  });
  const FloatState host{kX87Unmasked, 0, kMxcsrUnmasked};
  EXPECT_EQ(seen_by_lookup, host);
  EXPECT_EQ(seen_by_assign, host);
  EXPECT_EQ(after, host);
  EXPECT_EQ(result.kind, VT_REAL);
}

// A callback may evaluate under the host's state as well, and the outer call's later
// callbacks still find the host's state.
value_t VANTREL_CALLBACK NestingLookup(const char* name) {
  if (std::strcmp(name, "a") == 0) return Eval("1/0+sqrt(-1)*0", RecordingLookup, nullptr);
  return RecordingLookup(name);
}

TEST_F(UnmaskedExceptions, HoldInACallbacksOwnEval) {
  seen_by_lookup = FloatState{};
  value_t result = Zero();
  const FloatState after = Unmasked(kX87Unmasked, kMxcsrUnmasked,
                                    [&] { result = Eval("a+b/3", NestingLookup, nullptr); });
  const FloatState host{kX87Unmasked, 0, kMxcsrUnmasked};
  EXPECT_EQ(BitsOf(result.rval), 0x7FF8000000000000u) << "inf + nan*0 is nan";
  EXPECT_EQ(seen_by_lookup, host) << "the lookup of b, after the nested call";
  EXPECT_EQ(after, host);
}

// An exception thrown by a callback passes through, and the host has its state back.
value_t VANTREL_CALLBACK ThrowingLookup(const char*) { throw std::runtime_error("unknown"); }

TEST_F(UnmaskedExceptions, AreRestoredWhenACallbacksExceptionPasses) {
  bool thrown = false;
  const FloatState after = Unmasked(kX87Unmasked, kMxcsrUnmasked, [&] {
    try {
      Eval("1/3+x", ThrowingLookup, nullptr);
    } catch (const std::runtime_error&) {
      thrown = true;
    }
  });
  EXPECT_TRUE(thrown);
  EXPECT_EQ(after, (FloatState{kX87Unmasked, 0, kMxcsrUnmasked}));
  value_t result = Zero();
  Unmasked(kX87Unmasked, kMxcsrUnmasked, [&] { result = Eval("a+b/3", NestingLookup, nullptr); });
  EXPECT_EQ(BitsOf(result.rval), 0x7FF8000000000000u) << "a later call";
}

}  // namespace
}  // namespace vantrel::testing
