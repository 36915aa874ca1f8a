// Helpers shared by the failure tests: long texts and a comparison of results.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "vantrel.h"

namespace vantrel::testing {

// term, then "+term" until the text has at least length characters.
inline std::string SumOf(std::string_view term, size_t length) {
  std::string text(term);
  while (text.size() < length) {
    text += '+';
    text += term;
  }
  return text;
}

inline std::string Repeat(std::string_view part, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i) text += part;
  return text;
}

// The same kind and payload; of an integer only ival carries meaning.
inline ::testing::AssertionResult SameResult(const value_t& got, const value_t& expected) {
  const size_t payload = (expected.kind == VT_INT) ? 4 : 8;
  if (got.kind == expected.kind && std::memcmp(&got.rval, &expected.rval, payload) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "kind " << int(got.kind) << ", expected kind " << int(expected.kind);
}

}  // namespace vantrel::testing
