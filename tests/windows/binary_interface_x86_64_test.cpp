// vantrel.dll through its 64-bit binary interface, loaded the way a Windows host loads it:
// Eval's whole record, the exports of the prepared programs and the message channel, and
// what they give beside Eval.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "cases/eval_cases.h"
#include "dll_test.h"
#include "support/float_state.h"

using vantrel::testing::FloatModes;
using vantrel::testing::kDefaultModes;
using vantrel::testing::kHostModes;
using vantrel::testing::SetFloatState;

namespace {

static_assert(sizeof(void*) == 8, "the tests of the 64-bit DLL");

// The exports beside Eval, found by name as a host that loads the DLL finds them.
struct Exports {
  decltype(&vantrel_prepare) prepare;
  decltype(&vantrel_run) run;
  decltype(&vantrel_release) release;
  decltype(&vantrel_set_message_channel) set_message_channel;
};

template <typename Function>
Function Find(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(Vantrel().dll.module(), name)));
}

const Exports& Library() {
  static const Exports exports{
      Find<decltype(&vantrel_prepare)>("vantrel_prepare"),
      Find<decltype(&vantrel_run)>("vantrel_run"),
      Find<decltype(&vantrel_release)>("vantrel_release"),
      Find<decltype(&vantrel_set_message_channel)>("vantrel_set_message_channel")};
  return exports;
}

class Dll64Test : public DllTest {
 protected:
  void SetUp() override {
    DllTest::SetUp();
    ASSERT_NE(Library().prepare, nullptr);
    ASSERT_NE(Library().run, nullptr);
    ASSERT_NE(Library().release, nullptr);
    ASSERT_NE(Library().set_message_channel, nullptr);
  }

  // Prepares text, runs it once with the fixture's callbacks and releases it.
  value_t RunPrepared(const char* text) {
    vantrel_program_t* program = nullptr;
    const value_t checked = Library().prepare(text, &program);
    if (!program) return checked;
    const value_t result = Library().run(program, FixtureLookup, FixtureAssign);
    Library().release(program);
    return result;
  }
};

// The record as the Linux x86-64 library gives it: kind and payload, every reserved byte
// zero (bytes 1 to 7, and 12 to 15 of an integer).
value_t LinuxRecordOf(const eval_case_t& c) {
  value_t record;
  std::memset(&record, 0, sizeof record);
  record.kind = c.kind;
  if (c.kind == VANTREL_VT_INT) {
    record.ival = static_cast<int32_t>(static_cast<uint32_t>(c.bits));
  } else if (c.kind == VT_REAL) {
    std::memcpy(&record.rval, &c.bits, sizeof record.rval);
  } else {
    std::memcpy(record.error_text, "Error", 6);
    record.code = static_cast<char>(c.bits >> 8);
    record.position = static_cast<uint8_t>(c.bits);
  }
  return record;
}

std::string Hex(const value_t& record) {
  std::string text;
  for (size_t i = 0; i < sizeof record; ++i) {
    text += "0123456789ABCDEF"[reinterpret_cast<const uint8_t*>(&record)[i] >> 4];
    text += "0123456789ABCDEF"[reinterpret_cast<const uint8_t*>(&record)[i] & 0xF];
  }
  return text;
}

// Every case of the table shared with the Linux tests: all 16 bytes as Linux gives them,
// from Eval and from a prepared program, with the same callback calls both ways.
class SharedCases : public Dll64Test, public ::testing::WithParamInterface<eval_case_t> {};

TEST_P(SharedCases, GiveLinuxsRecordFromEvalAndFromAPreparedProgram) {
  const value_t expected = LinuxRecordOf(GetParam());
  const value_t evaluated = Eval(GetParam().expression);
  const std::vector<std::string> eval_calls = Log().calls;
  ResetHost();
  const value_t prepared = RunPrepared(GetParam().expression);
  EXPECT_TRUE(HasCaseResult(evaluated, GetParam()));
  EXPECT_EQ(Hex(evaluated), Hex(expected));
  EXPECT_EQ(Hex(prepared), Hex(expected));
  EXPECT_EQ(Log().calls, eval_calls);
}

INSTANTIATE_TEST_SUITE_P(Table, SharedCases, ::testing::ValuesIn(kEvalCases));

TEST_F(Dll64Test, ATextThatCannotBePreparedGivesEvalsErrorAndNoProgram) {
  for (const char* text : {"(1+2]", "", "2 3", "1.e", "x=#"}) {
    vantrel_program_t* program = reinterpret_cast<vantrel_program_t*>(&program);
    const value_t error = Library().prepare(text, &program);
    EXPECT_EQ(program, nullptr) << text;
    EXPECT_EQ(Hex(error), Hex(Eval(text))) << text;
  }
  const value_t null_run = Library().run(nullptr, nullptr, nullptr);
  EXPECT_EQ(Hex(null_run), Hex(Library().prepare(nullptr, nullptr)));
}

// A prepared program under every mode a host may set gives what it gives in the default
// modes, and the host has its modes back.
TEST_F(Dll64Test, PreparedProgramsRunAlikeInEveryHostMode) {
  std::vector<vantrel_program_t*> programs;
  for (const eval_case_t& c : kEvalCases) {
    vantrel_program_t* program = nullptr;
    Library().prepare(c.expression, &program);
    programs.push_back(program);
  }
  for (const FloatModes& modes : kHostModes) {
    for (size_t i = 0; i < programs.size(); ++i) {
      if (!programs[i]) continue;
      SetFloatState(modes.x87_control, modes.mxcsr);
      value_t got = Library().run(programs[i], FixtureLookup, FixtureAssign);
      const auto after = vantrel::testing::ReadFloatState();
      SetFloatState(kDefaultModes.x87_control, kDefaultModes.mxcsr);
      EXPECT_TRUE(HasCaseResult(got, kEvalCases[i]))
          << modes.name << ": " << kEvalCases[i].expression;
      EXPECT_TRUE(vantrel::testing::HostHasItsModesBack(after, modes)) << modes.name;
    }
  }
  for (vantrel_program_t* program : programs) Library().release(program);
}

// The message channel: a host's handler takes the reports of its thread in place of the
// message box, from Eval and from prepared programs; other threads keep the box.
struct Report {
  std::string routine, text;
  int kind;
};

void Collect(void* reports, const vantrel_math_message_t* message) {
  static_cast<std::vector<Report>*>(reports)->push_back(
      {message->routine, message->text, message->kind});
}

DWORD WINAPI EvaluateSqrtOfMinusOne(LPVOID eval) {
  reinterpret_cast<EvalFunction>(eval)("sqrt(-1)", nullptr, nullptr);
  return 0;
}

TEST_F(Dll64Test, AHandlerTakesTheReportsInPlaceOfTheMessageBox) {
  std::vector<Report> reports;
  const vantrel_message_channel_t previous = Library().set_message_channel({Collect, &reports});
  EXPECT_EQ(previous.handler, nullptr) << "each thread starts with the message box";
  Eval("sqrt(-1)+ln 0");
  RunPrepared("exp 710");
  HANDLE thread =
      CreateThread(nullptr, 0, EvaluateSqrtOfMinusOne, reinterpret_cast<void*>(eval_), 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  const vantrel_message_channel_t mine = Library().set_message_channel(previous);
  EXPECT_EQ(mine.handler, &Collect);
  EXPECT_EQ(mine.context, &reports);

  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].text, "sqrt: DOMAIN error");
  EXPECT_EQ(reports[0].routine, "sqrt");
  EXPECT_EQ(reports[0].kind, VANTREL_MATH_DOMAIN);
  EXPECT_EQ(reports[1].text, "log: SING error");
  EXPECT_EQ(reports[1].kind, VANTREL_MATH_SING);
  EXPECT_EQ(reports[2].text, "exp: OVERFLOW error");
  // The other thread had no handler: its report was a box, and this thread's none.
  ASSERT_EQ(Log().message_boxes.size(), 1u);
  EXPECT_EQ(Log().message_boxes[0].text, L"sqrt: DOMAIN error");

  Eval("sqrt(-1)");
  EXPECT_EQ(Log().message_boxes.size(), 2u) << "the box is back with the channel put back";
  EXPECT_EQ(reports.size(), 3u);
}

TEST_F(Dll64Test, TheDiscardingHandlerSilencesTheThread) {
  const vantrel_message_channel_t previous =
      Library().set_message_channel({vantrel_discard_message, nullptr});
  const value_t result = Eval("sqrt(-1)");
  Library().set_message_channel(previous);
  EXPECT_TRUE(Log().message_boxes.empty());
  EXPECT_EQ(result.kind, VT_REAL);
}

TEST(Exports, EvalAndTheDocumentedFunctionsUndecorated) {
  const HMODULE module = Vantrel().dll.module();
  ASSERT_NE(module, nullptr);
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& exports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* directory =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + exports.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + directory->AddressOfNames);
  std::vector<std::string> exported;
  for (DWORD i = 0; i < directory->NumberOfNames; ++i) {
    exported.emplace_back(reinterpret_cast<const char*>(base + names[i]));
  }
  EXPECT_EQ(directory->NumberOfFunctions, directory->NumberOfNames);
  EXPECT_EQ(exported,
            (std::vector<std::string>{"Eval", "vantrel_names", "vantrel_prepare", "vantrel_release",
                                      "vantrel_run", "vantrel_run_row", "vantrel_run_table",
                                      "vantrel_set_message_channel"}));
}

}  // namespace
