// vantrel::Variables: a host's table under the language's name rules, and as both
// callables of evaluate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantrel.hpp"

namespace {

TEST(CppVariables, KeysFollowTheNameRules) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"x", "x"},           {"X", "x"},           {"Counter1", "counte"}, {"COUNTER2", "counte"},
      {"abcdef", "abcdef"}, {"_Tmp_9", "_tmp_9"}, {"$deg", "$deg"},       {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(vantrel::Variables::key(c.name), c.key) << c.name;
}

TEST(CppVariables, IsNameAcceptsWhatAnExpressionCanWrite) {
  for (const char* name : {"x", "_", "Counter1", "a_b_c_d_e", "Z9"}) {
    EXPECT_TRUE(vantrel::Variables::is_name(name)) << name;
  }
  for (const char* name : {"", "1x", "a-b", "x y", "$deg", "\xc3\xa4"}) {
    EXPECT_FALSE(vantrel::Variables::is_name(name)) << name;
  }
}

TEST(CppVariables, EverySpellingOfANameIsOneVariable) {
  vantrel::Variables variables;
  variables.set("Counter1", vantrel_int(1));
  variables.set("COUNTER2", vantrel_int(2));
  EXPECT_EQ(variables.size(), 1u);
  ASSERT_NE(variables.find("counte"), nullptr);
  EXPECT_EQ(variables.find("cOuNtErXYZ")->as_integer(), 2);
  EXPECT_EQ(variables.find("count"), nullptr);
  EXPECT_TRUE(variables.erase("COUNTE_gone"));
  EXPECT_FALSE(variables.erase("counter"));
  EXPECT_TRUE(variables.empty());
}

TEST(CppVariables, ListsByKeyInOrder) {
  vantrel::Variables variables;
  variables.set("b", vantrel_int(2));
  variables.set("Alpha", vantrel_int(1));
  variables.set("_z", vantrel_int(3));
  std::vector<std::string> keys;
  for (const auto& [key, value] : variables)
    keys.push_back(key + "=" + std::to_string(value.as_integer()));
  EXPECT_EQ(keys, (std::vector<std::string>{"_z=3", "alpha=1", "b=2"}));
  variables.clear();
  EXPECT_EQ(variables.begin(), variables.end());
}

TEST(CppVariables, ServesAsLookupAndAssign) {
  vantrel::Variables variables;
  variables.set("Radius", vantrel_real(2.0));
  EXPECT_EQ(vantrel::evaluate("Area = 3*RADIUS^2", variables, variables).as_double(), 12.0);
  ASSERT_NE(variables.find("AREA"), nullptr);
  EXPECT_EQ(variables.find("area")->as_double(), 12.0);
  // A name never set counts as the integer 0, as with Eval's own lookup.
  const vantrel::Value unknown = vantrel::evaluate("nothing", variables, variables);
  EXPECT_TRUE(unknown.is_integer());
  EXPECT_EQ(unknown.as_integer(), 0);
  EXPECT_EQ(variables.find("nothing"), nullptr);  // looking up adds nothing
}

TEST(CppVariables, HoldsDegreeModeAndAliases) {
  vantrel::Variables variables;
  EXPECT_NEAR(vantrel::evaluate("sin 90", variables).as_double(), 0.8939966636005579, 1e-15);
  variables.set("$deg", vantrel_int(1));
  EXPECT_EQ(vantrel::evaluate("sin 90", variables).as_double(), 1.0);
  variables.set("alias", vantrel_name("Target"));
  variables.set("target", vantrel_real(2.5));
  EXPECT_EQ(vantrel::evaluate("alias*2", variables).as_double(), 5.0);
  EXPECT_EQ(vantrel::evaluate("copy = alias", variables, variables).as_double(), 2.5);
  EXPECT_TRUE(variables.find("copy")->is_real());  // what '=' assigns is never a name
}

TEST(CppVariables, SetsNumbersDirectly) {
  vantrel::Variables variables;
  variables.set("price", 2.5);
  variables.set("count", 4);
  EXPECT_TRUE(variables.find("price")->is_real());
  EXPECT_TRUE(variables.find("count")->is_integer());
  EXPECT_EQ(vantrel::evaluate("price*count", variables).as_double(), 10.0);
  EXPECT_EQ(vantrel::evaluate("count\\3", variables).as_integer(), 1);
}

// Strict mode: a name never set stops the evaluation with an exception that names it as
// the library passes it, lower-cased and cut to six characters.
TEST(CppVariables, StrictModeNamesTheUnknownVariable) {
  vantrel::Variables variables(vantrel::Variables::Mode::kStrict);
  EXPECT_EQ(variables.mode(), vantrel::Variables::Mode::kStrict);
  variables.set("Quantity", 3);
  variables.set("price", 2.0);
  const struct {
    const char* text;
    const char* unknown;
  } cases[] = {
      {"price * quanity", "quanit"},  // the typo
      {"price * Discount", "discou"},
      {"total = price * q", "q"},
      {"x", "x"},  // a final name
  };
  for (const auto& c : cases) {
    try {
      vantrel::evaluate(c.text, variables, variables);
      ADD_FAILURE() << c.text << ": no exception";
    } catch (const vantrel::UnknownVariable& e) {
      EXPECT_EQ(e.name(), c.unknown) << c.text;
      EXPECT_EQ(std::string(e.what()), "unknown variable '" + std::string(c.unknown) + "'");
    }
  }
  EXPECT_EQ(variables.find("total"), nullptr);  // the exception came before the '='
  // Past the sixth character names are one: "quantities" is "Quantity" and no error.
  EXPECT_EQ(vantrel::evaluate("price * quantities", variables).as_double(), 6.0);
  // Degree mode never set means radians, not an unknown name.
  EXPECT_NEAR(vantrel::evaluate("sin 90", variables).as_double(), 0.8939966636005579, 1e-15);
  // The lenient default answers 0.
  EXPECT_EQ(vantrel::evaluate("quanity", vantrel::Variables()).as_integer(), 0);
}

}  // namespace
