// Replays every input the fuzzer ever failed on (fuzz/regressions/) and every seed
// (fuzz/corpus/) through the same checks the fuzzer applies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_host.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;

// Gathers the files of both input folders and makes each one a parameterized test, which hands the
// file's raw bytes to the fuzzer's check and passes when that returns an empty string. A folder
// that does not exist adds no tests.
std::vector<fs::path> FuzzInputs() {
  std::vector<fs::path> inputs;
  for (const char* folder : {"regressions", "corpus"}) {
    const fs::path path = fs::path(VANTREL_FUZZ_DIR) / folder;
    if (!fs::is_directory(path)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
      if (entry.is_regular_file() && entry.path().extension() != ".md") {
        inputs.push_back(entry.path());
      }
    }
  }
  // Directory iteration has no specified order, so sorting keeps the test order stable between
  // runs.
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

class FuzzRegressions : public ::testing::TestWithParam<fs::path> {};

TEST_P(FuzzRegressions, PassesEveryCheck) {
  std::ifstream file(GetParam(), std::ios::binary);
  ASSERT_TRUE(file) << GetParam();
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
  EXPECT_EQ(
      vantrel::fuzz::CheckEvaluation(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
      "");
}

std::string InputName(const ::testing::TestParamInfo<fs::path>& info) {
  std::string name =
      info.param.parent_path().filename().string() + "_" + info.param.filename().string();
  // A gtest parameter name may hold only letters, digits and underscores: corpus/a-1.txt becomes
  // corpus_a_1_txt. The cast matters because isalnum is undefined for negative char values.
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(uint8_t(c)); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegressions, ::testing::ValuesIn(FuzzInputs()), InputName);

}  // namespace
}  // namespace vantrel::testing
