// The shared library as a host without link-time knowledge of it uses it: loaded at run
// time, Eval found by name, called, and unloaded again, several times over.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure_support.h"
#include "support/values.h"

namespace vantrel::testing {
namespace {

using EvalFunction = value_t(VANTREL_CALL*)(const char*, lookup_t, assign_t);

// Names handed to Assign in call order, emptied at the start of each load.
std::vector<std::string> assigned;
// "p" is answered with another name, which is looked up in turn and gives 0.5, so "p*4" is 2.0.
value_t VANTREL_CALLBACK Lookup(const char* name) {
  const std::string asked(name);
  if (asked == "p") return Name("q");
  return Real(0.5);
}
void VANTREL_CALLBACK Assign(const char* name, value_t) { assigned.push_back(name); }

const std::string kLongSum = SumOf("x", 20000);

struct Case {
  std::string text;
  value_t expected;
};

TEST(LoadedLibrary, LoadCallUnload) {
  // The long sum's value follows from its length: "x+x+x" has 5 characters, hence (5+1)/2 = 3
  // terms and 1.5.
  const Case cases[] = {
      {"x=2+3*4", Real(14.0)},
      {"0x1F\\3", Integer(10)},
      {"p*4", Real(2.0)},
      {"sqrt(16)+abs(-1)", Real(5.0)},
      {"(1+2]", Error('$', 4)},
      {"(x=1)+foo(2)", Error('B', 0)},
      {"", Error('"', 0)},
      {kLongSum, Real(0.5 * double((kLongSum.size() + 1) / 2))},
      {Repeat("{", 9000) + "2" + Repeat("}", 9000), Real(2.0)},
  };
  for (int load = 0; load < 3; ++load) {
    void* library = dlopen(VANTREL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // The pointer is valid only while the library stays loaded, so each round looks it up anew.
    const auto eval = reinterpret_cast<EvalFunction>(dlsym(library, "Eval"));
    ASSERT_NE(eval, nullptr) << dlerror();
    assigned.clear();
    for (const Case& c : cases) {
      EXPECT_TRUE(SameResult(eval(c.text.c_str(), Lookup, Assign), c.expected))
          << c.text.substr(0, 40);
    }
    EXPECT_TRUE(SameResult(eval("y", nullptr, nullptr), Integer(0)));
    // Two cases assign x, "x=2+3*4" and "(x=1)+foo(2)"; the second does so before foo fails, and
    // the error does not undo it.
    EXPECT_EQ(assigned, (std::vector<std::string>{"x", "x"}));
    EXPECT_EQ(dlclose(library), 0);
  }
}

}  // namespace
}  // namespace vantrel::testing
