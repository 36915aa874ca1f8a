// vantrel_set_message_channel: the math-error reports of the calling thread go to the
// host's handler instead of standard error; silenced, per thread, reentrant.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "vantrel.h"

namespace {

struct Report {
  int kind;
  std::string kind_name, routine, text;
  bool operator==(const Report& other) const {
    return kind == other.kind && kind_name == other.kind_name && routine == other.routine &&
           text == other.text;
  }
};

void Record(void* context, const vantrel_math_message_t* message) {
  static_cast<std::vector<Report>*>(context)->push_back(
      {message->kind, message->kind_name, message->routine, message->text});
}

// Installs a channel for the test's lifetime, as a host would.
class Channel {
 public:
  explicit Channel(vantrel_message_channel_t channel)
      : previous_(vantrel_set_message_channel(channel)) {}
  ~Channel() { vantrel_set_message_channel(previous_); }

 private:
  vantrel_message_channel_t previous_;
};

std::string StandardErrorOf(const char* text) {
  ::testing::internal::CaptureStderr();
  Eval(text, nullptr, nullptr);
  return ::testing::internal::GetCapturedStderr();
}

// The default outside Windows; on Windows it is a message box, which the DLL's own tests
// record (tests/windows).
#if !defined(_WIN32)
TEST(MessageChannel, StandardErrorIsTheDefault) {
  EXPECT_EQ(StandardErrorOf("sqrt(-1) + ln(0)"), "sqrt: DOMAIN error\nlog: SING error\n");
  EXPECT_EQ(StandardErrorOf("exp(-1000) + sin(1e16)"), "");  // underflow and total loss
}
#endif

TEST(MessageChannel, TheHandlerGetsRoutineKindAndText) {
  const struct {
    const char* text;
    Report report;
  } cases[] = {
      {"sqrt(-1)", {VANTREL_MATH_DOMAIN, "DOMAIN", "sqrt", "sqrt: DOMAIN error"}},
      {"curt(-8)", {VANTREL_MATH_DOMAIN, "DOMAIN", "pow", "pow: DOMAIN error"}},
      {"log(0)", {VANTREL_MATH_SING, "SING", "log10", "log10: SING error"}},
      {"cosh(800)", {VANTREL_MATH_OVERFLOW, "OVERFLOW", "cosh", "cosh: OVERFLOW error"}},
  };
  for (const auto& c : cases) {
    std::vector<Report> reports;
    ::testing::internal::CaptureStderr();
    {
      const Channel channel({Record, &reports});
      Eval(c.text, nullptr, nullptr);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.text;
    EXPECT_EQ(reports, std::vector<Report>{c.report}) << c.text;
  }
#if !defined(_WIN32)
  // Once the previous channel is back, standard error again.
  EXPECT_EQ(StandardErrorOf("sqrt(-1)"), "sqrt: DOMAIN error\n");
#endif
}

TEST(MessageChannel, TheDiscardingHandlerSilences) {
  const Channel channel({vantrel_discard_message, nullptr});
  EXPECT_EQ(StandardErrorOf("sqrt(-1) + ln(0) + exp(710)"), "");
}

TEST(MessageChannel, SettingReturnsTheChannelItReplaces) {
  std::vector<Report> first, second;
  const vantrel_message_channel_t before = vantrel_set_message_channel({Record, &first});
  EXPECT_EQ(before.handler, nullptr);
  const vantrel_message_channel_t replaced = vantrel_set_message_channel({Record, &second});
  EXPECT_EQ(replaced.handler, &Record);
  EXPECT_EQ(replaced.context, &first);
  Eval("ln(-1)", nullptr, nullptr);
  vantrel_set_message_channel(before);
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second.size(), 1u);
}

// Each thread has its own channel: one thread's handler never sees another's reports.
TEST(MessageChannel, EachThreadHasItsOwn) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 500;
  std::vector<std::vector<Report>> reports(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &reports] {
      const Channel channel({Record, &reports[static_cast<size_t>(t)]});
      const char* text = t % 2 == 0 ? "sqrt(-1)" : "ln(0)";
      for (int r = 0; r < kRounds; ++r) Eval(text, nullptr, nullptr);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    const std::vector<Report>& mine = reports[static_cast<size_t>(t)];
    ASSERT_EQ(mine.size(), static_cast<size_t>(kRounds)) << t;
    for (const Report& report : mine) {
      EXPECT_EQ(report.routine, t % 2 == 0 ? "sqrt" : "log") << t;
    }
  }
}

// A handler may evaluate: its own reports come to it, nested, and the outer evaluation
// goes on with its result.
struct Reentrant {
  std::vector<std::string> texts;
  int depth = 0;
};

void Reenter(void* context, const vantrel_math_message_t* message) {
  Reentrant& state = *static_cast<Reentrant*>(context);
  state.texts.emplace_back(message->text);
  if (state.depth++ == 0) Eval("asin(2)", nullptr, nullptr);
}

TEST(MessageChannel, AHandlerMayEvaluate) {
  Reentrant state;
  const Channel channel({Reenter, &state});
  const vantrel_value_t result = Eval("ln(0) * 0 + 5", nullptr, nullptr);
  EXPECT_NE(result.rval, result.rval);  // -inf * 0 is NaN: the outer call went on
  EXPECT_EQ(state.texts, (std::vector<std::string>{"log: SING error", "asin: DOMAIN error"}));
}

// On Linux an exception of the handler passes through Eval, as a callback's does.
void Refuse(void*, const vantrel_math_message_t* message) {
  throw std::domain_error(message->text);
}

TEST(MessageChannel, AHandlersExceptionPassesThrough) {
  const Channel channel({Refuse, nullptr});
  try {
    Eval("1 + sqrt(-2)", nullptr, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const std::domain_error& e) {
    EXPECT_STREQ(e.what(), "sqrt: DOMAIN error");
  }
  EXPECT_EQ(Eval("2*3", nullptr, nullptr).rval, 6.0);
}

}  // namespace
