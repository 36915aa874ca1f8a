// Eval works in storage on the caller's stack for every text of up to 256 characters: no
// heap allocation in a call, whatever the shape of the expression and whether or not it
// is valid; and neither does a run of the program prepared from such a text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "performance/allocation_hooks.h"
#include "vantrel.h"

namespace vantrel::testing {
namespace {

constexpr size_t kLimit = 256;

bool degree_mode = false;

// A host that allocates nothing itself: every name is the real 1.5, "$deg" follows
// degree_mode, and assignments are counted.
value_t Lookup(const char* name) {
  value_t v{};
  if (std::strcmp(name, "$deg") == 0) {
    v.kind = VT_INT;
    v.ival = degree_mode ? 1 : 0;
    return v;
  }
  v.kind = VT_REAL;
  v.rval = 1.5;
  return v;
}

int assignments = 0;
void Assign(const char*, value_t) { ++assignments; }

// first, then next as often as it fits, then last, within bytes.
std::string Fill(const std::string& first, const std::string& next, const std::string& last,
                 size_t bytes = kLimit) {
  std::string text = first;
  while (text.size() + next.size() + last.size() <= bytes) text += next;
  return text + last;
}

std::string Nested(const std::string& open, const std::string& inner, const std::string& close,
                   size_t bytes = kLimit) {
  const size_t depth = (bytes - inner.size()) / (open.size() + close.size());
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += open;
  text += inner;
  for (size_t i = 0; i < depth; ++i) text += close;
  return text;
}

// Brackets of all three kinds, each closed by its own.
std::string MixedBrackets() {
  const char* opening = "([{";
  const char* closing = ")]}";
  const size_t depth = (kLimit - 1) / 2;
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += opening[i % 3];
  text += '1';
  for (size_t i = depth; i-- > 0;) text += closing[i % 3];
  return text;
}

struct Case {
  const char* shape;
  std::string text;
  uint8_t kind;      // expected kind of the result
  char code = '\0';  // expected error code, for an error result
  bool degrees = false;
};

std::vector<Case> Cases() {
  const std::string sum = Fill("1", "+1", "", kLimit - 16);
  return {
      // Long sums and products.
      {"sum of numbers", Fill("1", "+1", ""), VT_REAL},
      {"sum with blanks", Fill("1", " + 1", ""), VT_REAL},
      {"sum of names", Fill("alpha", "+beta", ""), VT_REAL},
      {"decimals with exponents", Fill("1.5e3", "*2.25e-1+0.125E+2", ""), VT_REAL},
      {"hexadecimal integer division", Fill("0xFFFFFF", "\\0x1", ""), VT_INT},
      {"product of brackets", Fill("(2-1)", "*(2-1)", ""), VT_REAL},
      {"every operator", Fill("1", "+2-3*4/5^1%7\\2", ""), VT_REAL},
      // Deep brackets.
      {"nested round brackets", Nested("(", "1", ")"), VT_REAL},
      {"nested brackets of every kind", MixedBrackets(), VT_REAL},
      {"nested sums in brackets", Nested("(1+", "1", ")"), VT_REAL},
      // Long names: only six characters count, the rest are read and dropped.
      {"one long name", std::string(kLimit, 'v'), VT_REAL},
      {"many long names", Fill("variable_one", "*variable_two", ""), VT_REAL},
      // Functions.
      {"nested functions", Nested("sin(cos(", "1", "))"), VT_REAL},
      {"functions without brackets", Fill("sin 1", "+cos 2*tan 3", ""), VT_REAL},
      {"every function",
       Fill("0",
            "+sqrt(4)+curt(8)+sin(1)+cos(1)+tan(1)+asin(0.5)+acos(0.5)+atan(1)+sinh(1)"
            "+cosh(1)+tanh(1)+exp(1)+ln(2)+log(3)+abs(-1)+int(1.5)+fix(2.5)+frac(1.5)",
            ""),
       VT_REAL},
      {"trigonometry in degrees", Fill("0", "+sin(30)+acos(0.5)", ""), VT_REAL, '\0', true},
      {"math error in a long text", sum + "+ln(0)", VT_REAL},
      // Assignment.
      {"assignment of a long sum", "x=" + Fill("1", "+1", "", kLimit - 2), VT_REAL},
      // Errors, found at the end of a long text or at its start.
      {"brackets never closed", std::string(kLimit - 1, '(') + "1", VT_KIND_ERROR, '$'},
      {"operand missing in open brackets", std::string(kLimit, '('), VT_KIND_ERROR, '"'},
      {"wrong closing bracket", Fill("(1", "+1", "]"), VT_KIND_ERROR, '$'},
      {"operand missing at the end", sum + "+", VT_KIND_ERROR, '"'},
      {"operand after an operand", sum + " 2", VT_KIND_ERROR, '#'},
      {"bad character", sum + "?", VT_KIND_ERROR, '!'},
      {"malformed number", sum + "+0x", VT_KIND_ERROR, '%'},
      {"unknown function", sum + "+foo(1)", VT_KIND_ERROR, 'B'},
      {"assignment to a number", sum + "=2", VT_KIND_ERROR, 'B'},
      // Each prefix operator moves the one before it to the output without an operand.
      {"chain of unary minus", std::string(kLimit - 2, '-') + " 1", VT_KIND_ERROR, 'A'},
      {"error at the start of a long text", "?" + sum, VT_KIND_ERROR, '!'},
  };
}

class ZeroAllocation : public ::testing::TestWithParam<Case> {};

TEST_P(ZeroAllocation, EvalAllocatesNothing) {
  const Case& c = GetParam();
  ASSERT_LE(c.text.size(), kLimit) << c.shape;
  degree_mode = c.degrees;
  const uint64_t before = AllocationCount();
  const value_t result = Eval(c.text.c_str(), Lookup, Assign);
  const uint64_t allocations = AllocationCount() - before;

  EXPECT_EQ(allocations, 0u) << c.shape << ", " << c.text.size() << " bytes";
  ASSERT_EQ(result.kind, c.kind) << c.shape;  // the case reaches the path it names
  if (c.kind == VT_KIND_ERROR) {
    EXPECT_EQ(static_cast<char>(result.code), c.code) << c.shape;
  }
}

// A run of the program prepared from the same text allocates nothing either (the texts
// that cannot be prepared give their error at preparation instead).
TEST_P(ZeroAllocation, PreparedRunAllocatesNothing) {
  const Case& c = GetParam();
  degree_mode = c.degrees;
  vantrel_program_t* program = nullptr;
  const value_t error = vantrel_prepare(c.text.c_str(), &program);
  if (!program) {
    EXPECT_EQ(error.kind, VT_KIND_ERROR);
    EXPECT_EQ(static_cast<char>(error.code), c.code) << c.shape;
    return;
  }
  const uint64_t before = AllocationCount();
  const value_t result = vantrel_run(program, Lookup, Assign);
  const uint64_t allocations = AllocationCount() - before;
  vantrel_release(program);
  EXPECT_EQ(allocations, 0u) << c.shape << ", " << c.text.size() << " bytes";
  ASSERT_EQ(result.kind, c.kind) << c.shape;
}

INSTANTIATE_TEST_SUITE_P(UpTo256Characters, ZeroAllocation, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.shape; *p; ++p) {
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

// Without this the cases above would pass with a counter that counts nothing.
TEST(AllocationCounter, SeesTheHeapPathOfALongText) {
  const std::string text = Fill("1", "+1", "", 64 * 1024);
  const uint64_t before = AllocationCount();
  const value_t result = Eval(text.c_str(), Lookup, Assign);
  EXPECT_GT(AllocationCount() - before, 0u);
  EXPECT_EQ(result.kind, VT_REAL);
  EXPECT_EQ(result.rval, 32768.0);
}

TEST(AllocationCounter, SeesMallocWhereItCanBeHooked) {
  if (!CountsMalloc()) GTEST_SKIP() << "malloc belongs to the sanitizer in this build";
  const uint64_t before = AllocationCount();
  void* volatile p = std::malloc(16);
  std::free(p);
  EXPECT_EQ(AllocationCount() - before, 1u);
}

}  // namespace
}  // namespace vantrel::testing
