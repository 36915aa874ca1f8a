// Memory and prepared expressions: an allocation that fails while a text is prepared gives
// the error result '&' and no program, with everything released and no callback called;
// a program holds memory in proportion to its text; a run allocates nothing unless more
// intermediate results wait at once than its frame holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "counting_allocator.h"
#include "failure_support.h"
#include "support/counting_callbacks.h"
#include "support/values.h"
#include "vantrel.h"

namespace vantrel::testing {
namespace {

const char* const kShortTexts[] = {"1+2*3",       "x=sin(30)^2", "((((1))))",
                                   "a*b+c/d-e^f", "foo(1)",      "v=n\\2+fix(m)"};

std::string LongTexts(size_t i) {
  switch (i) {
    case 0: return SumOf("x", 30000);
    case 1: return Repeat("([{", 3000) + "1" + Repeat("}])", 3000);
    case 2: return Repeat("(x*x)+(", 2000) + "1" + Repeat(")", 2000);
    default: return "v=" + SumOf("1", 8000);
  }
}

TEST(PreparedOutOfMemory, EveryAllocationOfAPreparationMayFail) {
  std::vector<std::string> texts(std::begin(kShortTexts), std::end(kShortTexts));
  for (size_t i = 0; i < 4; ++i) texts.push_back(LongTexts(i));
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    ArmAllocationFailure(0);
    vantrel_program_t* program = nullptr;
    vantrel_prepare(text.c_str(), &program);
    const size_t reached = AllocationsSinceArmed();
    ASSERT_NE(program, nullptr);
    ASSERT_GT(reached, 0u);  // else the failures below would try nothing
    const value_t expected = vantrel_run(program, CountingLookup, CountingAssign);
    vantrel_release(program);
    for (size_t n = 1; n <= reached; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(reached));
      const long live = LiveAllocations();
      callback_calls = 0;
      value_t result;
      {
        const AllocationFailureScope failing(n);
        program = reinterpret_cast<vantrel_program_t*>(&result);  // to be overwritten
        result = vantrel_prepare(text.c_str(), &program);
      }
      EXPECT_EQ(program, nullptr);
      EXPECT_EQ(LiveAllocations(), live) << "memory of the failed preparation was kept";
      EXPECT_TRUE(result.kind == VT_KIND_ERROR && result.code == '&' &&
                  std::memcmp(result.error_text, "Error", 6) == 0);
      EXPECT_EQ(callback_calls, 0);
    }
    vantrel_prepare(text.c_str(), &program);  // and the next one works
    EXPECT_TRUE(SameResult(vantrel_run(program, CountingLookup, CountingAssign), expected));
    vantrel_release(program);
  }
}

TEST(PreparedMemory, AProgramHoldsMemoryInProportionToItsText) {
  // At most this many bytes a character, besides the allocator's own rounding.
  constexpr long kBytesPerCharacter = 40;
  for (const size_t length : {1000u, 100000u, 1000000u}) {
    for (const std::string& text :
         {SumOf("x", length), SumOf("(1.5*x)", length), Repeat("-", length) + "1",
          Repeat("(", length / 2) + "x" + Repeat(")", length / 2)}) {
      const long before = LiveBytes();
      vantrel_program_t* program = nullptr;
      vantrel_prepare(text.c_str(), &program);
      ASSERT_NE(program, nullptr);
      const long held = LiveBytes() - before;
      EXPECT_LE(held, kBytesPerCharacter * long(text.size()) + 256) << text.substr(0, 20);
      vantrel_release(program);
      EXPECT_EQ(LiveBytes(), before);
    }
  }
}

TEST(PreparedMemory, ARunAllocatesNothing) {
  std::vector<std::string> texts(std::begin(kShortTexts), std::end(kShortTexts));
  texts.push_back(SumOf("x", 100000));  // long, but one result waiting at a time
  texts.push_back(Repeat("(x*x)+(", 250) + "1" + Repeat(")", 250));
  for (const std::string& text : texts) {
    vantrel_program_t* program = nullptr;
    vantrel_prepare(text.c_str(), &program);
    ASSERT_NE(program, nullptr);
    ArmAllocationFailure(0);
    vantrel_run(program, CountingLookup, CountingAssign);
    EXPECT_EQ(AllocationsSinceArmed(), 0u) << text.substr(0, 40);
    vantrel_release(program);
  }
}

// Beyond the frame's slots, a run takes them from the heap; without it, the error result.
TEST(PreparedOutOfMemory, ARunWhoseSlotsCannotBeHadGivesTheErrorResult) {
  const std::string text = Repeat("(x*x)+(", 2000) + "1" + Repeat(")", 2000);
  vantrel_program_t* program = nullptr;
  vantrel_prepare(text.c_str(), &program);
  ASSERT_NE(program, nullptr);
  const value_t expected = vantrel_run(program, CountingLookup, nullptr);
  EXPECT_TRUE(SameResult(expected, Real(2001.0)));
  for (size_t n = 1; n <= 2; ++n) {
    const long live = LiveAllocations();
    value_t result;
    {
      const AllocationFailureScope failing(n);
      result = vantrel_run(program, CountingLookup, nullptr);
    }
    EXPECT_TRUE(SameResult(result, Error('&', 0))) << n;
    EXPECT_EQ(LiveAllocations(), live);
  }
  EXPECT_TRUE(SameResult(vantrel_run(program, CountingLookup, nullptr), expected));
  vantrel_release(program);
}

}  // namespace
}  // namespace vantrel::testing
