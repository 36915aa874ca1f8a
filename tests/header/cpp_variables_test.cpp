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

}  // namespace
