// A call of Eval takes at most 8 KiB of machine stack, whatever the text, and so does a
// run of the program prepared from it: each runs on a thread with a stack of 32 KiB, and
// a callback may evaluate or run 500 levels deep. The bound is
// measured on a thread whose stack is painted before the call, outside sanitizer builds,
// whose frames are larger by design.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hostile/failure_support.h"
#include "support/values.h"
#include "vantrel.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTREL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VANTREL_SANITIZED 1
#endif
#endif

namespace vantrel::testing {
namespace {

constexpr size_t kStackBound = 8 * 1024;
// The small thread's stack: 32 KiB, or the least the system gives a thread where that is
// more (128 KiB on 64-bit ARM, whose pages may be 64 KiB); the bound above is measured
// on the painted stack whatever its size.
const size_t kSmallStack = std::max<size_t>(32 * 1024, PTHREAD_STACK_MIN);

// "x" is 2.5 and "p" the name "x"; "$deg" follows degrees. No arithmetic, no allocation.
bool degrees = false;
value_t VANTREL_CALLBACK Lookup(const char* name) {
  if (std::strcmp(name, "$deg") == 0) return Integer(degrees ? 1 : 0);
  if (std::strcmp(name, "p") == 0) return Name("x");
  return Real(2.5);
}

struct Shape {
  const char* name;
  std::string text;
  bool degrees = false;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

std::string Alternating(size_t depth) {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += "([{"[i % 3];
  text += '1';
  for (size_t i = depth; i-- > 0;) text += ")]}"[i % 3];
  return text;
}

std::vector<Shape> Shapes() {
  return {
      {"Short", "1+2*3"},
      {"NamesAndAssignment", "y=x*x+p/x"},
      {"EveryFunction",
       "sqrt x+curt x+sin x+cos x+tan x+asin 0.5+acos 0.5+atan x+sinh x+cosh x+tanh x+exp x"
       "+ln x+log x+abs x+int x+fix x+frac x"},
      {"TrigonometryInDegrees", "sin 30+cos x+tan x+asin 0.5+acos 0.5+atan x", true},
      {"HugeAngles", "sin 1e15+cos 1e300+tan 1e22"},
      {"Powers", "x^0.5+x^64+1.1^2.5+2^1024+(-8)^(1/3)+x^-x"},
      {"Remainders", "1e308%1e-308+x%0.1"},
      {"MathErrors", "ln 0+sqrt(-1)+exp 710+asin 2"},
      {"HalfwayDecimal", "1.00000000000000011102230246251565404236316680908203125"},
      {"LongDecimal",
       "1.00000000000000011102230246251565404236316680908203125" + std::string(700, '0') + "1"},
      {"TextErrors", "1+(2*3]"},
      {"EvaluationError", "x+foo(1)"},
      {"LongSum", SumOf("x", 10000)},
      {"DeepNestingOfOneKind", Repeat("(", 1000000) + "1" + Repeat(")", 1000000)},
      {"DeepNestingOfEveryKind", Alternating(100000)},
      {"DeepNegations", Repeat("-(", 50000) + "x" + Repeat(")", 50000)},
  };
}

struct Call {
  const char* text;
  value_t result;
  uintptr_t frame;                             // of the function that calls Eval
  const vantrel_program_t* program = nullptr;  // run instead of Eval, where given
};

[[gnu::noinline]] void CallEval(Call& call) {
  call.frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  call.result =
      call.program ? vantrel_run(call.program, Lookup, nullptr) : Eval(call.text, Lookup, nullptr);
  __asm__ __volatile__("" : : : "memory");  // no tail call
}

void* RunCall(void* call) {
  CallEval(*static_cast<Call*>(call));
  return nullptr;
}

// Runs the call on a thread with a stack of size bytes: one that the system allocates,
// with its guard page, or, painted, one of the test's own, whose deepest byte written is
// returned as the distance below the calling frame.
size_t RunOnThread(Call& call, size_t size, bool painted) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  void* stack = nullptr;
  if (painted) {
    stack = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(stack, MAP_FAILED);
    std::memset(stack, 0xA5, size);
    pthread_attr_setstack(&attributes, stack, size);
  } else {
    EXPECT_EQ(pthread_attr_setstacksize(&attributes, size), 0);
  }
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, RunCall, &call);
  EXPECT_EQ(created, 0);
  if (created == 0) pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  if (!painted) return 0;
  const auto* bytes = static_cast<const uint8_t*>(stack);
  size_t untouched = 0;
  while (untouched < size && bytes[untouched] == 0xA5) ++untouched;
  munmap(stack, size);
  return call.frame - reinterpret_cast<uintptr_t>(bytes + untouched);
}

class SmallStack : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    degrees = GetParam().degrees;
    // The host's own first call binds Eval and the callbacks' library functions lazily,
    // on the stack; that is the host's, so it happens here, outside the measurement.
    expected_ = Eval(GetParam().text.c_str(), Lookup, nullptr);
    vantrel_prepare(GetParam().text.c_str(), &program_);
    if (program_) vantrel_run(program_, Lookup, nullptr);
  }
  void TearDown() override { vantrel_release(program_); }

  value_t expected_;
  vantrel_program_t* program_ = nullptr;
};

TEST_P(SmallStack, EvalRunsOnAThreadOf32KiB) {
  Call call{GetParam().text.c_str(), Integer(0), 0};
  RunOnThread(call, kSmallStack, false);
  EXPECT_TRUE(SameResult(call.result, expected_));
}

TEST_P(SmallStack, EvalTakesAtMost8KiB) {
#if defined(VANTREL_SANITIZED)
  // Their frames are larger by design, and ThreadSanitizer takes no stack of the test's own.
  GTEST_SKIP() << "a sanitizer build";
#endif
  Call call{GetParam().text.c_str(), Integer(0), 0};
  const size_t used = RunOnThread(call, 256 * 1024, true);
  EXPECT_TRUE(SameResult(call.result, expected_));
  EXPECT_LE(used, kStackBound) << GetParam().name;
}

TEST_P(SmallStack, PreparedRunRunsOnAThreadOf32KiB) {
  if (!program_) GTEST_SKIP() << "a text that cannot be prepared";
  Call call{GetParam().text.c_str(), Integer(0), 0, program_};
  RunOnThread(call, kSmallStack, false);
  EXPECT_TRUE(SameResult(call.result, expected_));
}

TEST_P(SmallStack, PreparedRunTakesAtMost8KiB) {
#if defined(VANTREL_SANITIZED)
  GTEST_SKIP() << "a sanitizer build";
#endif
  if (!program_) GTEST_SKIP() << "a text that cannot be prepared";
  Call call{GetParam().text.c_str(), Integer(0), 0, program_};
  const size_t used = RunOnThread(call, 256 * 1024, true);
  EXPECT_TRUE(SameResult(call.result, expected_));
  EXPECT_LE(used, kStackBound) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, SmallStack, ::testing::ValuesIn(Shapes()),
                         [](const auto& info) { return std::string(info.param.name); });

// A lookup that evaluates the next level: each level adds one to the level below.
int levels_left = 0;
value_t VANTREL_CALLBACK NestingLookup(const char* name) {
  if (std::strcmp(name, "d") != 0) return Integer(0);  // "$deg"
  if (levels_left-- == 0) return Real(0.0);
  return Eval("d+sin(1)*0+1", NestingLookup, nullptr);
}

TEST(NestedEval, GoesFiveHundredLevelsDeep) {
  levels_left = 500;
  EXPECT_TRUE(SameResult(Eval("d+1", NestingLookup, nullptr), Real(501.0)));
  EXPECT_EQ(levels_left, -1);
}

// The same with one program, run again by its own callback at every level.
const vantrel_program_t* nested_program = nullptr;
value_t VANTREL_CALLBACK NestingRunLookup(const char* name) {
  if (std::strcmp(name, "d") != 0) return Integer(0);  // "$deg"
  if (levels_left-- == 0) return Real(0.0);
  return vantrel_run(nested_program, NestingRunLookup, nullptr);
}

TEST(NestedRun, GoesFiveHundredLevelsDeep) {
  vantrel_program_t* program = nullptr;
  vantrel_prepare("d+sin(1)*0+1", &program);
  ASSERT_NE(program, nullptr);
  nested_program = program;
  levels_left = 500;
  EXPECT_TRUE(SameResult(vantrel_run(program, NestingRunLookup, nullptr), Real(501.0)));
  EXPECT_EQ(levels_left, -1);
  vantrel_release(program);
}

}  // namespace
}  // namespace vantrel::testing
