// The version: the header's macros, CMake's project version, the pkg-config file and
// `vantrel --version` all say the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "vantrel.h"

namespace {

const std::string kHeaderVersion = VANTREL_VERSION;

TEST(Version, TheHeaderStatesTheProjectVersion) {
  EXPECT_EQ(VANTREL_VERSION_MAJOR, PROJECT_VERSION_MAJOR);
  EXPECT_EQ(VANTREL_VERSION_MINOR, PROJECT_VERSION_MINOR);
  EXPECT_EQ(VANTREL_VERSION_PATCH, PROJECT_VERSION_PATCH);
  EXPECT_EQ(kHeaderVersion, PROJECT_VERSION);
  EXPECT_EQ(kHeaderVersion, std::to_string(VANTREL_VERSION_MAJOR) + "." +
                                std::to_string(VANTREL_VERSION_MINOR) + "." +
                                std::to_string(VANTREL_VERSION_PATCH));
}

TEST(Version, ThePkgConfigFileStatesIt) {
  std::ifstream pc(VANTREL_PC_FILE);
  if (!pc) GTEST_SKIP() << "no pkg-config file in this build (VANTREL_INSTALL is off)";
  std::string line;
  std::string version;
  while (std::getline(pc, line)) {
    if (line.rfind("Version: ", 0) == 0) version = line.substr(9);
  }
  EXPECT_EQ(version, kHeaderVersion);
}

TEST(Version, TheCalculatorReportsIt) {
  const std::string calculator = VANTREL_CALCULATOR;
  if (calculator.empty()) GTEST_SKIP() << "the calculator is not built";
  const std::string emulator = VANTREL_EMULATOR;  // none outside a cross build
  FILE* pipe =
      popen(((emulator.empty() ? "" : emulator + " ") + calculator + " --version").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char output[64] = {};
  const std::size_t size = std::fread(output, 1, sizeof output - 1, pipe);
  EXPECT_EQ(pclose(pipe), 0);
  // The first line is the version; the second names the line editing it was built with.
  const std::string text(output, size);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "vantrel " + kHeaderVersion + "\n");
}

}  // namespace
