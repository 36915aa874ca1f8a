// The host the Windows tests evaluate with: the callbacks of the shared case table
// (tests/cases/eval_cases.h) plus answers a test adds, with every callback call and every
// message box logged in the order they happen.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/values.h"
#include "vantrel.h"

using vantrel::testing::BitsOf;
using vantrel::testing::Integer;
using vantrel::testing::Name;
using vantrel::testing::Real;

struct MessageBoxCall {
  HWND owner;
  std::wstring text;
  std::wstring caption;
  UINT style;
};

struct HostLog {
  std::vector<std::string> calls;  // "lookup x", "assign x", "message sqrt: DOMAIN error"
  std::vector<value_t> assigned;   // the value of each assign call
  std::vector<MessageBoxCall> message_boxes;
};

// Forgets every added answer and clears the log. The fixture answers the names of the
// shared case table's kEvalFixtureAnswers and every other name with the integer 0.
void ResetHost();
void SetAnswer(const std::string& name, value_t answer);
const HostLog& Log();

value_t VANTREL_CALLBACK FixtureLookup(const char* name);
void VANTREL_CALLBACK FixtureAssign(const char* name, value_t value);

// Makes module's message boxes land in the log instead of on a screen; each answers OK.
// False when the module imports no MessageBoxW.
bool RecordMessageBoxes(HMODULE module);
