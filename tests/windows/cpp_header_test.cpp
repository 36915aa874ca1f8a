// vantrel.hpp in a Windows host linked against vantrel.dll. An exception cannot pass
// through the DLL, so evaluate holds a callable's exception while Eval runs to its end
// without the host and throws it afterwards.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "vantrel.hpp"

namespace {

// Names match whatever their case: Radius is set and RADIUS read, Area is assigned and area found.
// The expression gives 3 × 2^2 = 12.
TEST(WindowsCppHeader, EvaluatesWithCallablesAndVariables) {
  vantrel::Variables variables;
  variables.set("Radius", vantrel_real(2.0));
  EXPECT_EQ(vantrel::evaluate("Area = 3*RADIUS^2", variables, variables).as_double(), 12.0);
  EXPECT_EQ(variables.find("area")->as_double(), 12.0);
  int calls = 0;
  // The answers are numbered 1 and 2, so the sum of 3 shows that the callable ran once for each
  // name.
  EXPECT_EQ(
      vantrel::evaluate("a+b", [&calls](const char*) { return vantrel_int(++calls); }).as_double(),
      3.0);
  EXPECT_STREQ(vantrel::evaluate("(1+2]").error_text(), "bracket mismatch");
}

// The answer for n comes from an evaluation started inside the outer one's callback: k*3 is 30,
// and 1 + 30*2 + 1 is 62. The outer callable has to be in force again afterwards for b to be
// answered with 1.
TEST(WindowsCppHeader, ACallableMayEvaluateInTurn) {
  const auto inner = [](const char*) { return vantrel_real(10.0); };
  const auto outer = [&inner](const char* name) -> vantrel::Value {
    if (std::string(name) == "n") return vantrel::evaluate("k*3", inner);
    return vantrel_int(1);
  };
  EXPECT_EQ(vantrel::evaluate("a+n*2+b", outer).as_double(), 62.0);
}

struct UnknownName : std::runtime_error {
  using std::runtime_error::runtime_error;
};

TEST(WindowsCppHeader, AnExceptionIsThrownAfterEvalHasReturned) {
  std::vector<std::string> lookups;
  std::vector<std::string> assigned;
  const auto lookup = [&lookups](const char* name) -> vantrel_value_t {
    lookups.emplace_back(name);
    if (std::string(name) == "bad") throw UnknownName(name);
    return vantrel_int(1);
  };
  const auto assign = [&assigned](const char* name, const vantrel::Value&) {
    assigned.emplace_back(name);
  };
  try {
    // x is looked up and a assigned before bad throws; y and b=2 come later and must not reach the
    // host.
    vantrel::evaluate("(a=x)+bad+y+(b=2)", lookup, assign);
    ADD_FAILURE() << "no exception";
  } catch (const UnknownName& e) {
    EXPECT_STREQ(e.what(), "bad");
  }
  // Nothing of the host is called after the exception.
  EXPECT_EQ(lookups, (std::vector<std::string>{"x", "bad"}));
  EXPECT_EQ(assigned, (std::vector<std::string>{"a"}));

  const auto throwing_assign = [](const char*, const vantrel::Value&) {
    throw std::logic_error("full");
  };
  // The same holds for an exception from the assigning callable, here with no lookup at all.
  EXPECT_THROW(vantrel::evaluate("z=1", nullptr, throwing_assign), std::logic_error);
  // The next evaluation has its own callables again.
  lookups.clear();
  // An exception still held from before, or a host still cut off, would show here; c answers 1, so
  // the sum is 2.
  EXPECT_EQ(vantrel::evaluate("c+1", lookup, assign).as_double(), 2.0);
  EXPECT_EQ(lookups, (std::vector<std::string>{"c"}));
}

// The exception ends at the outer callable, which then answers 1 for n. The lookup of m must still
// reach it and add 100; without the inner exception n would be 0 and the sum 100.
TEST(WindowsCppHeader, AnInnerExceptionCaughtByTheOuterCallableLeavesTheOuterCallIntact) {
  const auto failing = [](const char*) -> vantrel_value_t { throw std::runtime_error("inner"); };
  const auto outer = [&failing](const char* name) -> vantrel_value_t {
    if (std::string(name) != "n") return vantrel_int(100);
    try {
      vantrel::evaluate("x", failing);
    } catch (const std::runtime_error&) {
      return vantrel_int(1);
    }
    return vantrel_int(0);
  };
  EXPECT_EQ(vantrel::evaluate("n+m", outer).as_double(), 101.0);
}

}  // namespace
