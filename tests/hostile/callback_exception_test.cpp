// An exception thrown by a callback comes out of Eval unchanged, of its own type and with
// its own contents, after everything the call had allocated is released; the next call
// works. Each text is walked through every callback call it makes (a sample of them for
// the long texts), with three kinds of exception.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "failure_support.h"
#include "support/recording_host.h"

namespace vantrel::testing {
namespace {

// An exception of the host's own, owning heap memory of its own.
struct HostError {
  size_t call;
  std::string detail;
};

enum class Thrown { kHostError, kRuntimeError, kInteger };

// The host: a few variables, a chain a -> b -> c, degree mode on; throws at one call.
struct ThrowingHost {
  Thrown thrown = Thrown::kHostError;
  size_t throw_at = 0;  // 0: never
  size_t calls = 0;
  std::vector<std::string> assigned;
};
ThrowingHost host;

ThrowingHost ThrowingAt(Thrown thrown, size_t call) {
  ThrowingHost throwing;
  throwing.thrown = thrown;
  throwing.throw_at = call;
  return throwing;
}

std::string Detail(size_t call) { return "the host gave up at call " + std::to_string(call); }

void CountCall() {
  if (++host.calls != host.throw_at) return;
  switch (host.thrown) {
    case Thrown::kHostError: throw HostError{host.calls, Detail(host.calls)};
    case Thrown::kRuntimeError: throw std::runtime_error(Detail(host.calls));
    case Thrown::kInteger: throw int(host.calls);
  }
}

value_t VANTREL_CALLBACK Lookup(const char* name) {
  CountCall();
  const std::string asked(name);
  if (asked == "$deg") return Integer(1);
  if (asked == "a") return Name("b");
  if (asked == "b") return Name("c");
  if (asked == "c") return Real(2.0);
  return Real(0.5);
}

void VANTREL_CALLBACK Assign(const char* name, value_t) {
  CountCall();
  host.assigned.push_back(name);
}

// Whether the exception that came out is the one thrown at call k, unchanged.
template <typename Call>
::testing::AssertionResult ThrowsUnchanged(Call call, Thrown thrown, size_t k) {
  try {
    call();
  } catch (const HostError& e) {
    if (thrown == Thrown::kHostError && e.call == k && e.detail == Detail(k)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "HostError changed: " << e.call << ", " << e.detail;
  } catch (const std::runtime_error& e) {
    if (thrown == Thrown::kRuntimeError && e.what() == Detail(k)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "runtime_error changed: " << e.what();
  } catch (int e) {
    if (thrown == Thrown::kInteger && size_t(e) == k) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "int changed: " << e;
  } catch (...) {
    return ::testing::AssertionFailure() << "an exception of another type";
  }
  return ::testing::AssertionFailure() << "nothing was thrown";
}

struct Case {
  const char* name;
  std::string text;
  bool every_call;  // false: a sample of the calls, for texts that make thousands
};

const std::string kLongSum = SumOf("x", 4200);  // beyond the inline buffer
const Case kCases[] = {
    {"Operands", "x+y*z-w", true},
    {"DegreeMode", "sin x + cos(y) - tan z + asin(0.5)", true},
    {"NameChain", "a*a+b", true},
    {"FinalName", "a", true},
    {"AssignAfterLookup", "v = x + y", true},
    {"SeveralAssignments", "(v=1)+(w=x)+(u=a)", true},
    {"LongSum", kLongSum, false},
    {"LongNesting", Repeat("(", 5000) + "x*y" + Repeat(")", 5000), true},
    {"LongAssignment", "v=" + kLongSum, false},
    {"LongSumThenError", kLongSum + "+foo(1)", false},
};

std::vector<size_t> CallsToFail(size_t total, bool every_call) {
  std::vector<size_t> calls;
  for (size_t k = 1; k <= total; ++k) {
    if (every_call || k <= 3 || k + 3 > total || k == total / 2) calls.push_back(k);
  }
  return calls;
}

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CallbackException : public ::testing::TestWithParam<Case> {};

TEST_P(CallbackException, ComesOutUnchangedAndNothingLeaks) {
  const Case& c = GetParam();
  const char* const text = c.text.c_str();
  host = ThrowingHost{};
  const value_t expected = Eval(text, Lookup, Assign);
  const size_t total = host.calls;
  ASSERT_GE(total, 1u);

  for (const Thrown thrown : {Thrown::kHostError, Thrown::kRuntimeError, Thrown::kInteger}) {
    for (const size_t k : CallsToFail(total, c.every_call)) {
      SCOPED_TRACE("call " + std::to_string(k) + " of " + std::to_string(total) + " throws, kind " +
                   std::to_string(int(thrown)));
      host = ThrowingAt(thrown, k);
      const long live = LiveAllocations();
      EXPECT_TRUE(ThrowsUnchanged([&] { Eval(text, Lookup, Assign); }, thrown, k));
      EXPECT_EQ(host.calls, k) << "the call went on after the exception";
      host = ThrowingHost{};
      EXPECT_EQ(LiveAllocations(), live) << "memory of the abandoned call was not released";
      EXPECT_TRUE(SameResult(Eval(text, Lookup, Assign), expected)) << "the next call";
    }
  }
}

// Assignments made before the exception stay made: the library undoes nothing.
TEST(CallbackExceptionEffects, EarlierAssignmentsStay) {
  host = ThrowingAt(Thrown::kHostError, 3);
  EXPECT_TRUE(
      ThrowsUnchanged([] { Eval("(v=1)+(w=2)+(u=3)", Lookup, Assign); }, Thrown::kHostError, 3));
  EXPECT_EQ(host.assigned, (std::vector<std::string>{"v", "w"}));
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Texts, CallbackException, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace vantrel::testing
