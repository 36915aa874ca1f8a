// An allocation that fails inside Eval gives the error result '&' at the place the
// reading had reached, never an exception: everything the call had allocated is released,
// no callback has run, and the next call works. Texts long enough to leave the inline
// buffer are walked through every allocation they make. The lengths count buffer entries
// (a token or an open bracket level each), chosen to need one to four growths of the
// buffer of 257 entries, each to four times its size.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "counting_allocator.h"
#include "failure_support.h"
#include "support/counting_callbacks.h"
#include "support/recording_host.h"

namespace vantrel::testing {
namespace {

const size_t kLengths[] = {500, 2000, 8000, 30000};

bool IsOutOfMemory(const value_t& v) {
  return v.kind == VT_KIND_ERROR && std::memcmp(v.error_text, "Error", 6) == 0 && v.code == '&';
}

struct LongText {
  std::string text;
  value_t expected;
};

struct TextKind {
  const char* name;
  std::function<LongText(size_t length)> make;
};

size_t Terms(const std::string& sum) { return (sum.size() + 1) / 2; }

const TextKind kKinds[] = {
    {"Sum",
     [](size_t n) {
       const std::string s = SumOf("1", n);
       return LongText{s, Real(Terms(s))};
     }},
    {"NamesLookedUp",
     [](size_t n) {
       return LongText{SumOf("x", n), Real(Terms(SumOf("x", n)))};
     }},
    {"NestedBracketsOfEveryKind",
     [](size_t n) {
       // One entry for each level.
       const size_t depth = n / 3;
       return LongText{Repeat("([{", depth) + "1" + Repeat("}])", depth), Real(1.0)};
     }},
    {"NestedNegations",
     [](size_t n) {
       const size_t depth = n / 2 / 2 * 2;  // even: the result is 1
       return LongText{Repeat("-(", depth) + "1" + Repeat(")", depth), Real(1.0)};
     }},
    {"NestedFunctions",
     [](size_t n) {
       const size_t depth = n / 2;
       return LongText{Repeat("abs(", depth) + "-2" + Repeat(")", depth), Real(2.0)};
     }},
    {"Assignment",
     [](size_t n) {
       const std::string s = SumOf("1", n);
       return LongText{"v=" + s, Real(Terms(s))};
     }},
    {"TextErrorAtTheEnd",
     [](size_t n) {
       const std::string s = SumOf("1", n) + "*";
       return LongText{s, Error('"', uint8_t(s.size() % 256))};
     }},
    {"BracketErrorAtTheEnd",
     [](size_t n) {
       const std::string s = std::string("(").append(SumOf("1", n)).append("]");
       return LongText{s, Error('$', uint8_t((s.size() - 1) % 256))};
     }},
    {"EvaluationErrorAtTheEnd",
     [](size_t n) {
       return LongText{SumOf("1", n) + "+foo(1)", Error('B', 0)};
     }},
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const TextKind& c, std::ostream* out) { *out << c.name; }

class AllocationFailure : public ::testing::TestWithParam<TextKind> {};

TEST_P(AllocationFailure, EveryAllocationOfTheCallMayFail) {
  for (const size_t length : kLengths) {
    const LongText long_text = GetParam().make(length);
    const char* const text = long_text.text.c_str();
    SCOPED_TRACE(std::to_string(long_text.text.size()) + " characters");

    ArmAllocationFailure(0);
    ASSERT_TRUE(SameResult(Eval(text, CountingLookup, CountingAssign), long_text.expected));
    const size_t reached = AllocationsSinceArmed();
    ASSERT_GE(reached, 1u) << "the text never left the inline buffer";

    for (size_t n = 1; n <= reached + 1; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(reached) + " fails");
      const long live = LiveAllocations();
      value_t result{};
      callback_calls = 0;
      {
        const AllocationFailureScope failing(n);
        result = Eval(text, CountingLookup, CountingAssign);
      }
      EXPECT_EQ(LiveAllocations(), live) << "memory of the failed call was not released";
      if (n <= reached) {
        EXPECT_TRUE(IsOutOfMemory(result))
            << "kind " << int(result.kind) << ", code " << result.code;
        EXPECT_EQ(callback_calls, 0) << "the text is read before anything is evaluated";
      } else {
        EXPECT_TRUE(SameResult(result, long_text.expected));
      }
      EXPECT_TRUE(SameResult(Eval(text, CountingLookup, CountingAssign), long_text.expected))
          << "the next call after the failure";
    }
  }
}

// The position is where the reading stood when it needed more room, counted modulo 256 as
// for every error. In a sum of ones each character takes one entry, so the first growth
// is needed for the last character of the shortest prefix that leaves the inline buffer,
// a number, after which the reading stands.
TEST(OutOfMemory, GivesThePositionTheReadingHadReached) {
  const std::string sum = SumOf("1", 5000);
  size_t prefix = 1;
  for (;; ++prefix) {
    ASSERT_LT(prefix, sum.size()) << "no prefix left the inline buffer";
    const std::string text = sum.substr(0, prefix);
    ArmAllocationFailure(0);
    Eval(text.c_str(), nullptr, nullptr);
    if (AllocationsSinceArmed() > 0) break;
  }
  ASSERT_EQ(sum[prefix - 1], '1');
  const AllocationFailureScope failing(1);
  EXPECT_TRUE(SameResult(Eval(sum.c_str(), nullptr, nullptr), Error('&', uint8_t(prefix))))
      << "the first growth is needed before offset " << prefix;
}

// A callback's own std::bad_alloc is no failure of the library's: it passes through.
TEST(OutOfMemory, OfTheHostPassesThrough) {
  const auto throwing = [](const char*) -> value_t { throw std::bad_alloc(); };
  EXPECT_THROW(Eval("1+x", throwing, nullptr), std::bad_alloc);
  EXPECT_TRUE(SameResult(Eval("1+1", nullptr, nullptr), Real(2.0)));
}

// The growths are what make the walk above meaningful: the longest text reaches several.
TEST(AllocationCount, LongerTextsAllocateMoreOften) {
  size_t previous = 0;
  for (const size_t length : kLengths) {
    const std::string text = SumOf("1", length);
    ArmAllocationFailure(0);
    Eval(text.c_str(), nullptr, nullptr);
    const size_t reached = AllocationsSinceArmed();
    EXPECT_GT(reached, previous) << length << " characters";
    previous = reached;
  }
}

// Nesting takes memory in proportion to the text, one entry a level: no more growths of
// the buffer than a sum of the same length, for each kind of bracket.
TEST(AllocationCount, NestingTakesMemoryInProportionToTheText) {
  for (const char* pair : {"()", "[]", "{}"}) {
    const std::string text =
        Repeat(std::string(1, pair[0]), 1000000) + "1+2" + Repeat(std::string(1, pair[1]), 1000000);
    const std::string sum = SumOf("1", text.size());
    ArmAllocationFailure(0);
    Eval(sum.c_str(), nullptr, nullptr);
    const size_t for_the_sum = AllocationsSinceArmed();
    ArmAllocationFailure(0);
    EXPECT_TRUE(SameResult(Eval(text.c_str(), nullptr, nullptr), Real(3.0))) << pair;
    EXPECT_GE(AllocationsSinceArmed(), 1u) << pair;
    EXPECT_LE(AllocationsSinceArmed(), for_the_sum) << pair;
  }
}

TEST(AllocationCount, ShortTextsDoNotAllocate) {
  for (const char* text : {"1+2*3", "x=sin(30)^2", "((((1))))", "(1+2]", "foo(1)"}) {
    ArmAllocationFailure(0);
    Eval(text, CountingLookup, CountingAssign);
    EXPECT_EQ(AllocationsSinceArmed(), 0u) << text;
  }
}

std::string KindName(const ::testing::TestParamInfo<TextKind>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(LongTexts, AllocationFailure, ::testing::ValuesIn(kKinds), KindName);

}  // namespace
}  // namespace vantrel::testing
