// vantrel.dll as every Windows host finds it, 32-bit or 64-bit: the callbacks, the
// math-error message boxes, the host's floating-point modes, the load-time entry and the
// imports.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "cases/eval_cases.h"
#include "cases/float_edge_cases.h"
#include "dll_test.h"
#include "support/float_state.h"

using vantrel::testing::FloatModes;
using vantrel::testing::FloatState;
using vantrel::testing::kDefaultModes;
using vantrel::testing::kHostModes;
using vantrel::testing::ReadFloatState;
using vantrel::testing::SetFloatState;
using vantrel::testing::StateWithoutConditionCodes;

namespace {

// The callbacks: which names, in which order, and what assign receives.
struct CallbackCase {
  const char* expression;
  std::vector<std::string> calls;
};
void PrintTo(const CallbackCase& c, std::ostream* os) { *os << '"' << c.expression << '"'; }

class CallbackOrder : public DllTest, public ::testing::WithParamInterface<CallbackCase> {};

TEST_P(CallbackOrder, MatchesTheConversions) {
  Eval(GetParam().expression);
  EXPECT_EQ(Log().calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CallbackOrder,
    ::testing::Values(
        CallbackCase{"x*x+n", {"lookup x", "lookup x", "lookup n"}},
        CallbackCase{"p", {"lookup p", "lookup x"}}, CallbackCase{"x^n", {"lookup n", "lookup x"}},
        CallbackCase{"x%n", {"lookup n", "lookup x"}},
        CallbackCase{"x\\n", {"lookup x", "lookup n"}},
        CallbackCase{"sin x", {"lookup x", "lookup $deg"}}, CallbackCase{"atan 1", {"lookup $deg"}},
        CallbackCase{"sqrt 4", {}}, CallbackCase{"a=p", {"lookup p", "lookup x", "assign a"}},
        CallbackCase{"a=(b=1)", {"assign b", "assign a"}},
        CallbackCase{"(x=1)+foo(2)", {"assign x"}}, CallbackCase{"z*1", {"lookup z", "lookup y"}},
        CallbackCase{"-t", {"lookup t", "lookup u", "lookup v"}},
        CallbackCase{"z", {"lookup z", "lookup y", "lookup q9"}},
        CallbackCase{"a=t", {"lookup t", "lookup u", "lookup v", "lookup q9", "assign a"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(DllTest, AssignReceivesTheValueWithItsKind) {
  Eval("a=0x10");
  Eval("b=2+3*4");
  ASSERT_EQ(Log().assigned.size(), 2u);
  EXPECT_EQ(Log().assigned[0].kind, VANTREL_VT_INT);
  EXPECT_EQ(Log().assigned[0].ival, 16);
  EXPECT_EQ(Log().assigned[1].kind, VT_REAL);
  EXPECT_EQ(Log().assigned[1].rval, 14.0);
}

TEST_F(DllTest, NullCallbacksAreTheBuiltInDefaults) {
  const value_t name = eval_("x", nullptr, nullptr);
  EXPECT_EQ(name.kind, VANTREL_VT_INT);
  EXPECT_EQ(name.ival, 0);
  const value_t assigned = eval_("x=5", nullptr, nullptr);
  EXPECT_EQ(assigned.kind, VT_REAL);
  EXPECT_EQ(assigned.rval, 5.0);
}

// The math-error messages: a task-modal error box, brought to the foreground, captioned
// with this executable's file name, shown while the evaluation waits.
struct MessageCase {
  const char* expression;
  const wchar_t* text;  // null: no message
};
void PrintTo(const MessageCase& c, std::ostream* os) { *os << '"' << c.expression << '"'; }

class MathErrorMessages : public DllTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MathErrorMessages, AreTaskModalErrorBoxes) {
  Eval(GetParam().expression);
  if (!GetParam().text) {
    EXPECT_TRUE(Log().message_boxes.empty());
    return;
  }
  ASSERT_EQ(Log().message_boxes.size(), 1u);
  const MessageBoxCall& box = Log().message_boxes[0];
  EXPECT_EQ(box.text, GetParam().text);
  EXPECT_EQ(box.caption, ExecutableFileName());
  EXPECT_EQ(box.style, UINT(MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL));
  EXPECT_EQ(box.owner, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, MathErrorMessages,
                         ::testing::Values(MessageCase{"sqrt(-1)", L"sqrt: DOMAIN error"},
                                           MessageCase{"curt(-8)", L"pow: DOMAIN error"},
                                           MessageCase{"ln 0", L"log: SING error"},
                                           MessageCase{"log(-1)", L"log10: DOMAIN error"},
                                           MessageCase{"exp 710", L"exp: OVERFLOW error"},
                                           MessageCase{"asin 2", L"asin: DOMAIN error"},
                                           MessageCase{"cosh 1000", L"cosh: OVERFLOW error"},
                                           MessageCase{"exp(-1000)", nullptr},
                                           MessageCase{"sin 1e16", nullptr},
                                           MessageCase{"sqrt(-0)", nullptr}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(DllTest, MessageBoxHoldsTheEvaluationUntilDismissed) {
  const value_t result = Eval("sqrt(-1)+x");
  EXPECT_EQ(Log().calls, (std::vector<std::string>{"message sqrt: DOMAIN error", "lookup x"}));
  EXPECT_EQ(result.kind, VT_REAL);
}

TEST_F(DllTest, CaptionIsTheExecutableNameWithoutItsDirectory) {
  Eval("ln 0");
  ASSERT_EQ(Log().message_boxes.size(), 1u);
  EXPECT_EQ(Log().message_boxes[0].caption, L"vantrel_windows_tests.exe");
}

// The x87 unit as a host built with the Microsoft runtime leaves it: rounding to 53 bits.
// The degree conversions still form their products with 64 bits (with tiny angles the
// trigonometric routines return their argument, so the products show through), and the
// host's setting comes back unchanged.
uint16_t ControlWord() {
  uint16_t word;
  __asm__ __volatile__("fnstcw %0" : "=m"(word));
  return word;
}

void SetControlWord(uint16_t word) { __asm__ __volatile__("fldcw %0" : : "m"(word)); }

// The SSE control bits, without the exception flags that any arithmetic may raise.
uint32_t Mxcsr() {
  uint32_t word;
  __asm__ __volatile__("stmxcsr %0" : "=m"(word));
  return word & ~0x3Fu;
}

TEST_F(DllTest, DegreeProductsUseExtendedPrecisionWhateverTheHostsSetting) {
  SetAnswer("$deg", Integer(1));
  const uint16_t host_words[] = {0x027F, 0x037F};
  for (const uint16_t host_word : host_words) {
    const uint16_t saved = ControlWord();
    const uint32_t mxcsr = Mxcsr();
    SetControlWord(host_word);
    const value_t in = Eval("sin(1e-10)");
    const value_t out = Eval("atan(1e-10)");
    const uint16_t after = ControlWord();
    SetControlWord(saved);
    EXPECT_EQ(after, host_word);
    EXPECT_EQ(Mxcsr(), mxcsr);
    EXPECT_EQ(BitsOf(in.rval), 0x3D7EB443A0930A1FULL) << "control word " << std::hex << host_word;
    EXPECT_EQ(BitsOf(out.rval), 0x3E389BBCD20626EDULL) << "control word " << std::hex << host_word;
  }
}

// Values the MinGW-w64 routines got wrong, correctly rounded whatever the host's setting:
// sine and cosine far from 0 and near multiples of π/2 (their x87 instructions reduce
// with a 66-bit π), and pow under a 53-bit x87 unit.
struct RoutineCase {
  const char* expression;
  int degrees;
  uint64_t bits;
};
void PrintTo(const RoutineCase& c, std::ostream* os) { *os << '"' << c.expression << '"'; }

class CorrectlyRounded : public DllTest, public ::testing::WithParamInterface<RoutineCase> {};

TEST_P(CorrectlyRounded, WhateverTheHostsSetting) {
  SetAnswer("$deg", Integer(GetParam().degrees));
  for (const uint16_t host_word : {uint16_t{0x027F}, uint16_t{0x037F}}) {
    const uint16_t saved = ControlWord();
    SetControlWord(host_word);
    const value_t result = Eval(GetParam().expression);
    SetControlWord(saved);
    EXPECT_EQ(BitsOf(result.rval), GetParam().bits) << "control word " << std::hex << host_word;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CorrectlyRounded,
    ::testing::Values(RoutineCase{"sin(9007199254740991)", 0, BitsOf(-0.013949324588032911)},
                      RoutineCase{"cos(0x80000000)", 0, BitsOf(0.23781619457280337)},
                      RoutineCase{"tan(1e15)", 0, BitsOf(-1.672414782127583)},
                      RoutineCase{"tan(1.5707963267948966)", 0, BitsOf(1.633123935319537e16)},
                      RoutineCase{"cos(90)", 1, BitsOf(6.123233995736766e-17)},
                      RoutineCase{"sin(1e17)", 1, BitsOf(-0.9952399997446625)},
                      RoutineCase{"curt(1e308)", 0, 0x55409438D5A385ACULL},
                      RoutineCase{"1e308^0.30000000000000004", 0, 0x531ED3E5029372EEULL}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Hosts that unmask floating-point exceptions, as many Windows programs do, in the x87
// unit and in MXCSR: every edge case of the shared list gives what it gives with every
// exception masked, nothing traps, and the host's state comes back with no flag of the
// call's. The x87 word is a Microsoft-runtime host's (53-bit precision) with every mask
// cleared. Between setting that state and reading it back the test does no arithmetic.
constexpr uint16_t kX87Masked = 0x027F;
constexpr uint16_t kX87Unmasked = 0x0240;
constexpr uint32_t kMxcsrMasked = 0x1F80;
constexpr uint32_t kMxcsrUnmasked = 0x0000;

// Sets the host's state and returns it as the tests compare it.
FloatState SetHostState(uint16_t x87_control, uint32_t mxcsr) {
  SetFloatState(x87_control, mxcsr);
  return StateWithoutConditionCodes();
}

class FloatEdgeCases : public DllTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FloatEdgeCases, GiveTheSameResultsWithEveryExceptionUnmasked) {
  SetAnswer("$deg", Integer(GetParam() ? 1 : 0));
  const FloatState saved = ReadFloatState();
  for (const char* text : kFloatEdgeCases) {
    value_t expected, got;
    SetFloatState(kX87Masked, kMxcsrMasked);
    expected = Eval(text);
    const FloatState host = SetHostState(kX87Unmasked, kMxcsrUnmasked);
    got = Eval(text);
    const FloatState after = StateWithoutConditionCodes();
    SetFloatState(saved.x87_control, saved.mxcsr);
    // The integer cases leave bytes 12 to 15 unspecified.
    if (expected.kind == VANTREL_VT_INT) expected = Integer(expected.ival);
    if (got.kind == VANTREL_VT_INT) got = Integer(got.ival);
    EXPECT_EQ(got.kind, expected.kind) << text;
    EXPECT_EQ(std::memcmp(&got.rval, &expected.rval, 8), 0) << text;
    EXPECT_EQ(after, host) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(RadiansAndDegrees, FloatEdgeCases, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Degrees" : "Radians"; });

// The callbacks run in the host's state, with no flag of the library's pending (fwait
// would trap on one).
FloatState seen_by_lookup;
FloatState seen_by_assign;

value_t VANTREL_CALLBACK StateRecordingLookup(const char*) {
  __asm__ __volatile__("fwait");
  seen_by_lookup = StateWithoutConditionCodes();
  return Integer(3);
}

void VANTREL_CALLBACK StateRecordingAssign(const char*, value_t) {
  __asm__ __volatile__("fwait");
  seen_by_assign = StateWithoutConditionCodes();
}

TEST_F(DllTest, CallbacksRunInTheHostsFloatingPointState) {
  const FloatState saved = ReadFloatState();
  const FloatState host = SetHostState(kX87Unmasked, kMxcsrUnmasked);
  eval_("y=tan(1/0)+1/n/0", StateRecordingLookup, StateRecordingAssign);
  const FloatState after = StateWithoutConditionCodes();
  SetFloatState(saved.x87_control, saved.mxcsr);
  EXPECT_EQ(seen_by_lookup, host);
  EXPECT_EQ(seen_by_assign, host);
  EXPECT_EQ(after, host);
}

// Every mode a host may set, in either unit (another rounding, flush-to-zero,
// denormals-are-zero, another x87 precision, exceptions unmasked): every case of the
// shared table and every edge case gives the bits, the callback calls and the messages it
// gives under the default modes, nothing traps, and the host has its modes back, with no
// flag raised for an exception it unmasked.
struct ModesOutcome {
  std::vector<value_t> results;
  std::vector<FloatState> after;
  std::vector<std::string> log;
};

class HostModes : public DllTest, public ::testing::WithParamInterface<FloatModes> {
 protected:
  // From setting the modes to reading them back nothing but Eval does arithmetic.
  ModesOutcome EvaluateUnder(const FloatModes& modes, const std::vector<const char*>& texts,
                             int degrees) {
    ModesOutcome outcome{
        std::vector<value_t>(texts.size()), std::vector<FloatState>(texts.size()), {}};
    ResetHost();
    if (degrees) SetAnswer("$deg", Integer(1));
    for (size_t i = 0; i < texts.size(); ++i) {
      SetFloatState(modes.x87_control, modes.mxcsr);
      outcome.results[i] = Eval(texts[i]);
      outcome.after[i] = ReadFloatState();
    }
    SetFloatState(kDefaultModes.x87_control, kDefaultModes.mxcsr);
    outcome.log = Log().calls;
    for (value_t& result : outcome.results) {
      if (result.kind == VANTREL_VT_INT)
        result = Integer(result.ival);  // bytes 12 to 15 unspecified
    }
    return outcome;
  }

  void ExpectTheDefaultOutcome(const std::vector<const char*>& texts, int degrees) {
    const ModesOutcome expected = EvaluateUnder(kDefaultModes, texts, degrees);
    const ModesOutcome got = EvaluateUnder(GetParam(), texts, degrees);
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(got.results[i].kind, expected.results[i].kind) << texts[i];
      EXPECT_EQ(std::memcmp(&got.results[i].rval, &expected.results[i].rval, 8), 0)
          << texts[i] << ": 0x" << std::hex << BitsOf(got.results[i].rval) << ", expected 0x"
          << BitsOf(expected.results[i].rval);
      EXPECT_TRUE(vantrel::testing::HostHasItsModesBack(got.after[i], GetParam()))
          << texts[i] << ": " << got.after[i];
    }
    EXPECT_EQ(got.log, expected.log);
  }
};

std::vector<const char*> SharedTableTexts() {
  std::vector<const char*> texts;
  for (const eval_case_t& c : kEvalCases) texts.push_back(c.expression);
  return texts;
}

TEST_P(HostModes, LeaveTheSharedCasesAsTheyAre) { ExpectTheDefaultOutcome(SharedTableTexts(), 0); }

TEST_P(HostModes, LeaveTheEdgeCasesAsTheyAre) {
  const std::vector<const char*> texts(std::begin(kFloatEdgeCases), std::end(kFloatEdgeCases));
  ExpectTheDefaultOutcome(texts, 0);
  ExpectTheDefaultOutcome(texts, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, HostModes, ::testing::ValuesIn(kHostModes),
                         [](const auto& info) { return std::string(info.param.name); });

// Decimals read as the nearest double whatever the host set for the x87 unit: 64 or 53
// bits, any rounding mode; and the host's setting comes back unchanged.
TEST_F(DllTest, DecimalsRoundToNearestWhateverTheHostsSetting) {
  const uint16_t host_words[] = {0x037F, 0x027F, 0x0B7F, 0x077F, 0x0F7F};
  for (const uint16_t host_word : host_words) {
    const uint16_t saved = ControlWord();
    SetControlWord(host_word);
    const value_t twice_rounded = Eval("5287582258159016e19");
    const value_t tenth = Eval("0.1e0");
    const uint16_t after = ControlWord();
    SetControlWord(saved);
    EXPECT_EQ(after, host_word);
    EXPECT_EQ(BitsOf(twice_rounded.rval), 0x47245DF56AA091E7ULL)
        << "control word " << std::hex << host_word;
    EXPECT_EQ(BitsOf(tenth.rval), 0x3FB999999999999AULL)
        << "control word " << std::hex << host_word;
  }
}

// The load-time entry: loads, unloads and thread notifications all succeed and change
// nothing. A private copy of the DLL can be unloaded for real.
DWORD WINAPI EvaluateOnThread(LPVOID eval) {
  const value_t v = reinterpret_cast<EvalFunction>(eval)("1+2", nullptr, nullptr);
  return v.kind == VT_REAL && v.rval == 3.0 ? 0 : 1;
}

std::vector<PIMAGE_TLS_CALLBACK> TlsCallbacks(HMODULE module) {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& tls = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
  std::vector<PIMAGE_TLS_CALLBACK> callbacks;
  if (tls.VirtualAddress == 0) return callbacks;
  const auto* directory = reinterpret_cast<const IMAGE_TLS_DIRECTORY*>(base + tls.VirtualAddress);
  // AddressOfCallBacks holds an address, not an offset, already relocated by the loader.
  for (auto* slot = reinterpret_cast<const PIMAGE_TLS_CALLBACK*>(directory->AddressOfCallBacks);
       slot && *slot; ++slot) {
    callbacks.push_back(*slot);
  }
  return callbacks;
}

TEST(LoadTimeEntry, AnswersEveryNotificationWithSuccess) {
  char directory[MAX_PATH], copy[MAX_PATH];
  ASSERT_NE(GetTempPathA(MAX_PATH, directory), 0u);
  ASSERT_NE(GetTempFileNameA(directory, "vtl", 0, copy), 0u);
  ASSERT_TRUE(CopyFileA("vantrel.dll", copy, FALSE));

  const uint16_t control_word = ControlWord();
  const uint32_t mxcsr = Mxcsr();
  for (int round = 0; round < 2; ++round) {
    HMODULE module = LoadLibraryA(copy);
    ASSERT_NE(module, nullptr) << "process attach refused, round " << round;
    EXPECT_EQ(ControlWord(), control_word);
    EXPECT_EQ(Mxcsr(), mxcsr);

    void* eval = reinterpret_cast<void*>(GetProcAddress(module, "Eval"));
    HANDLE thread = CreateThread(nullptr, 0, EvaluateOnThread, eval, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    DWORD exit_code = 1;
    GetExitCodeThread(thread, &exit_code);
    CloseHandle(thread);
    EXPECT_EQ(exit_code, 0u);

    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        reinterpret_cast<const BYTE*>(module) + dos->e_lfanew);
    using Entry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
    const auto entry = reinterpret_cast<Entry>(reinterpret_cast<const BYTE*>(module) +
                                               nt->OptionalHeader.AddressOfEntryPoint);
    // The thread notifications, called directly on this thread, so that a change they
    // made to the x87 unit (as a C runtime's floating-point reset would) shows here.
    const uint16_t host_word = 0x027F;
    SetControlWord(host_word);
    EXPECT_TRUE(entry(module, DLL_THREAD_ATTACH, nullptr));
    EXPECT_EQ(ControlWord(), host_word) << "entry, thread attach";
    EXPECT_TRUE(entry(module, DLL_THREAD_DETACH, nullptr));
    EXPECT_EQ(ControlWord(), host_word) << "entry, thread detach";
    for (const PIMAGE_TLS_CALLBACK callback : TlsCallbacks(module)) {
      callback(module, DLL_THREAD_ATTACH, nullptr);
      EXPECT_EQ(ControlWord(), host_word) << "TLS callback, thread attach";
      callback(module, DLL_THREAD_DETACH, nullptr);
      EXPECT_EQ(ControlWord(), host_word) << "TLS callback, thread detach";
    }
    SetControlWord(control_word);

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleA(copy), nullptr) << "process detach must unload";
    EXPECT_EQ(ControlWord(), control_word);
  }
  DeleteFileA(copy);
}

TEST(Imports, FromUser32OnlyTheMessageBox) {
  ASSERT_NE(Vantrel().dll.module(), nullptr);
  EXPECT_EQ(ImportedFunctions(Vantrel().dll.module(), "USER32.dll"), "MessageBoxW");
}

}  // namespace
