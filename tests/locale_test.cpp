// Numbers read the same whatever locale the host has set.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "support/recording_host.h"

namespace vantrel::testing {
namespace {

// Switches the whole process to a locale with a decimal comma for each test, skipping where none
// is installed, and restores the earlier locale afterwards.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string, because later setlocale calls may overwrite the returned buffer.
    previous_ = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
      if (std::setlocale(LC_ALL, name)) return;
    }
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

 private:
  std::string previous_;
};

TEST_F(CommaLocale, DecimalPointsStayPoints) {
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_TRUE(IsReal(Eval("1.5+0.25", nullptr, nullptr), 1.75));
  EXPECT_TRUE(IsReal(Eval("1.5E-2", nullptr, nullptr), 0.015));
  // The comma is a bad character at offset 1.
  EXPECT_TRUE(IsError(Eval("1,5", nullptr, nullptr), '!', 1));
}

}  // namespace
}  // namespace vantrel::testing
