// The fuzzer's dictionary (fuzz/eval.dict) holds every word of the language's tables, so
// that a new function or operator is fuzzed from the start.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "value/operation.h"

namespace vantrel::testing {
namespace {

// The dictionary's entries, as written between their quotes.
std::set<std::string> DictionaryEntries() {
  std::ifstream file(VANTREL_FUZZ_DICTIONARY);
  std::set<std::string> entries;
  for (std::string line; std::getline(file, line);) {
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
      entries.insert(line.substr(1, line.size() - 2));
    }
  }
  return entries;
}

TEST(FuzzDictionary, HoldsEveryFunctionAndOperator) {
  const std::set<std::string> entries = DictionaryEntries();
  ASSERT_FALSE(entries.empty()) << "cannot read " << VANTREL_FUZZ_DICTIONARY;
  for (const FunctionInfo& function : kFunctions) {
    EXPECT_TRUE(entries.count(std::string(function.name))) << function.name;
  }
  for (const BinaryInfo& info : kBinaryOperators) {
    // A backslash stands escaped in the dictionary.
    const std::string written = info.symbol == '\\' ? "\\\\" : std::string(1, info.symbol);
    EXPECT_TRUE(entries.count(written)) << info.symbol;
  }
}

}  // namespace
}  // namespace vantrel::testing
