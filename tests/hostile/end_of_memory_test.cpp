// Texts whose terminating NUL is the last readable byte before a protected page: a read
// of even one byte past the end of the text faults, so every path of the tokenizer and
// the converter that looks ahead must stop at the NUL.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/recording_host.h"

namespace vantrel::testing {
namespace {

// The text copied to the end of a mapping whose next page can be neither read nor written.
class TextBeforeGuardPage {
 public:
  explicit TextBeforeGuardPage(const std::string& text) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t readable = (text.size() + 1 + page - 1) / page * page;
    size_ = readable + page;
    void* mapping =
        mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) return;
    mapping_ = static_cast<char*>(mapping);
    if (mprotect(mapping_ + readable, page, PROT_NONE) != 0) return;
    text_ = mapping_ + readable - (text.size() + 1);
    std::memcpy(text_, text.c_str(), text.size() + 1);
  }
  ~TextBeforeGuardPage() {
    if (mapping_) munmap(mapping_, size_);
  }
  TextBeforeGuardPage(const TextBeforeGuardPage&) = delete;
  TextBeforeGuardPage& operator=(const TextBeforeGuardPage&) = delete;

  const char* text() const { return text_; }

 private:
  char* mapping_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
};

// The same outcome as from an ordinary copy; of an integer only ival carries meaning.
::testing::AssertionResult SameOutcome(const value_t& got, const value_t& expected) {
  const bool integer = got.kind == VT_INT;
  if (got.kind == expected.kind && std::memcmp(&got.rval, &expected.rval, integer ? 4 : 8) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "kind " << int(got.kind) << " against " << int(expected.kind);
}

value_t VANTREL_CALLBACK AnswerTwo(const char*) { return Real(2.0); }

// Texts that end in the middle of every kind of token and in every state.
const char* const kTexts[] = {
    "",       " ",       "   ",  "1",    "12",     "1.",        "1.5",   ".5",
    ".",      "-.",      "1e",   "1E",   "1e+",    "1e-",       "1e5",   "1.5e-3",
    "0",      "0x",      "-0x",  "0x1f", "0X",     "0x1F2e3D",  "1.5.2", "-",
    "+",      "- -",     "+ +",  "x",    "abcdef", "abcdefghi", "_",     "x1",
    "sin",    "sin ",    "sin(", "sinh", "frac x", "foo(",      "x=",    "x=y",
    "(",      "((",      "(1",   "[1]",  "{2}",    "(1]",       ")",     "2*",
    "2^",     "2\\",     "2%",   "x y",  "2 3",    "$",         "\xff",  "1+\t",
    "(1+2)*", "sin(30)", "-x^2", "2 $",  "$deg",   "x=y=",      "2(3)",  "a==b",
};

TEST(EndOfReadableMemory, ShortTextsInEveryState) {
  for (const char* text : kTexts) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    const TextBeforeGuardPage guarded(text);
    ASSERT_NE(guarded.text(), nullptr) << "mmap or mprotect failed";
    EXPECT_TRUE(
        SameOutcome(Eval(guarded.text(), AnswerTwo, nullptr), Eval(text, AnswerTwo, nullptr)));
  }
}

TEST(EndOfReadableMemory, LongTextsThatOutgrowTheInlineBuffer) {
  std::string sum = "1";
  while (sum.size() < 20000) sum += "+1";
  const std::string texts[] = {sum,
                               sum + "+",
                               sum + "*x",
                               std::string(9000, '(') + "1",
                               std::string(20000, 'n'),
                               "0x" + std::string(20000, '7'),
                               std::string(20000, '9') + "."};
  for (const std::string& text : texts) {
    SCOPED_TRACE("text of " + std::to_string(text.size()) + " characters ending in " +
                 text.substr(text.size() - 2));
    const TextBeforeGuardPage guarded(text);
    ASSERT_NE(guarded.text(), nullptr) << "mmap or mprotect failed";
    EXPECT_TRUE(SameOutcome(Eval(guarded.text(), AnswerTwo, nullptr),
                            Eval(text.c_str(), AnswerTwo, nullptr)));
  }
}

// The guard itself: reading the byte after the NUL must fault, or the tests above prove
// nothing.
TEST(EndOfReadableMemory, TheNextByteIsProtected) {
  const TextBeforeGuardPage guarded("1+2");
  ASSERT_NE(guarded.text(), nullptr);
  EXPECT_DEATH(
      {
        volatile const char* after = guarded.text() + 4;
        (void)*after;
      },
      "");
}

}  // namespace
}  // namespace vantrel::testing
