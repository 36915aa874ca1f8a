// What every test of vantrel.dll through its exports starts from: the DLL loaded once,
// as a Windows host loads it, with its message boxes recorded, and a case of the shared
// table compared with what came back.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <ostream>

#include "cases/eval_cases.h"
#include "dll_host.h"
#include "fixture_host.h"

inline void PrintTo(const eval_case_t& c, std::ostream* os) { *os << '"' << c.expression << '"'; }

// One load for the whole run, with its message boxes recorded rather than shown.
struct DllUnderTest {
  LoadedDll dll{"vantrel.dll"};
  bool boxes_recorded = dll.module() && RecordMessageBoxes(dll.module());
};

inline const DllUnderTest& Vantrel() {
  static const DllUnderTest loaded;
  return loaded;
}

class DllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Vantrel().dll.module(), nullptr) << "LoadLibrary failed: " << GetLastError();
    ASSERT_TRUE(Vantrel().boxes_recorded) << "vantrel.dll imports no MessageBoxW";
    eval_ = Vantrel().dll.Eval();
    ASSERT_NE(eval_, nullptr);
    ResetHost();
  }

  value_t Eval(const char* expression) { return eval_(expression, FixtureLookup, FixtureAssign); }

  EvalFunction eval_ = nullptr;
};

inline ::testing::AssertionResult HasCaseResult(const value_t& result, const eval_case_t& c) {
  if (result.kind != c.kind) {
    return ::testing::AssertionFailure()
           << "kind 0x" << std::hex << int(result.kind) << ", expected 0x" << int(c.kind);
  }
  uint64_t bits = 0;
  switch (c.kind) {
    case VANTREL_VT_INT: bits = static_cast<uint32_t>(result.ival); break;
    case VT_REAL: bits = BitsOf(result.rval); break;
    default:
      if (std::memcmp(result.error_text, "Error", 6) != 0) {
        return ::testing::AssertionFailure() << "error text is not \"Error\"";
      }
      bits = EVAL_CASE_ERROR(result.code, result.position);
  }
  if (bits != c.bits) {
    return ::testing::AssertionFailure()
           << "payload 0x" << std::hex << bits << ", expected 0x" << c.bits;
  }
  return ::testing::AssertionSuccess();
}
