// With VANTREL_NO_SHORT_NAMES the header declares only prefixed names: a host is free
// to use every short name for its own things.
#define VANTREL_NO_SHORT_NAMES
#include <gtest/gtest.h>

#include "vantrel.h"
#include "vantrel.hpp"

// Each of these would clash with a declaration or be rewritten by a macro of the header.
struct value_t {
  int own;
};
using lookup_t = int;
using assign_t = double;
enum HostKinds { VT_INT = 22, VT_REAL, VT_TEXT, VT_OP, VT_NAME, VT_ERROR = 10 };
enum HostKindSets { VT_KIND_TOKEN = 1, VT_KIND_NAME, VT_KIND_ERROR };

namespace {

TEST(NoShortNames, TheHostsOwnShortNamesStand) {
  const value_t own{7};
  EXPECT_EQ(own.own, 7);
  EXPECT_EQ(VT_INT, 22);
  EXPECT_EQ(VT_ERROR, 10);
  EXPECT_EQ(VT_KIND_ERROR, 3);
}

TEST(NoShortNames, ThePrefixedInterfaceWorks) {
  const vantrel_lookup_t lookup = [](const char*) { return vantrel_int(4); };
  const vantrel_value_t result = Eval("x\\3", lookup, nullptr);
  EXPECT_EQ(result.kind, VANTREL_VT_INT);
  EXPECT_EQ(result.ival, 1);
  EXPECT_STREQ(vantrel::evaluate("1+").error_text(), "operand expected");
}

}  // namespace
