// vantrel.dll through its 32-bit binary interface, loaded the way a Windows host loads it:
// the convention at the machine level (call_probe.S) and the one undecorated export.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "call_probe.h"
#include "cases/eval_cases.h"
#include "dll_test.h"

namespace {

// Every case of the table shared with the Linux tests, through the declared function
// type as a compiled host calls it, and through a call made by hand at the machine level.
class SharedCases : public DllTest, public ::testing::WithParamInterface<eval_case_t> {};

TEST_P(SharedCases, GiveTheirResultThroughTheDeclaredFunction) {
  EXPECT_TRUE(HasCaseResult(Eval(GetParam().expression), GetParam()));
}

TEST_P(SharedCases, KeepTheCallingConventionAndTheReservedBytes) {
  value_t result;
  std::memset(&result, 0xA5, sizeof result);
  EvalProbe probe{};
  probe.eval = reinterpret_cast<void*>(eval_);
  probe.result = &result;
  probe.expression = GetParam().expression;
  probe.lookup = FixtureLookup;
  probe.assign = FixtureAssign;
  // Hosts built by other compilers align the stack to 4 bytes only.
  probe.misalign = 4 * static_cast<uint32_t>(std::strlen(GetParam().expression) % 4);
  CallEvalProbed(&probe);

  EXPECT_TRUE(HasCaseResult(result, GetParam()));
  EXPECT_EQ(probe.esp_after, probe.esp_before) << "Eval must remove its 16 bytes of arguments";
  EXPECT_EQ(probe.returned, reinterpret_cast<uint32_t>(&result)) << "EAX must hold the record";
  EXPECT_EQ(probe.ebx, kProbeEbx);
  EXPECT_EQ(probe.esi, kProbeEsi);
  EXPECT_EQ(probe.edi, kProbeEdi);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&result)[i], 0xA5) << "reserved byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SharedCases, ::testing::ValuesIn(kEvalCases));

TEST_F(DllTest, HostAnswerForAFinalNameComesBackUnchanged) {
  value_t odd{};
  odd.kind = 0x11;
  std::memcpy(&odd.rval, "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  SetAnswer("odd", odd);
  value_t result;
  std::memset(&result, 0x5A, sizeof result);
  EvalProbe probe{};
  probe.eval = reinterpret_cast<void*>(eval_);
  probe.result = &result;
  probe.expression = "odd";
  probe.lookup = FixtureLookup;
  probe.assign = FixtureAssign;
  CallEvalProbed(&probe);
  EXPECT_EQ(result.kind, 0x11);
  EXPECT_EQ(std::memcmp(&result.rval, &odd.rval, 8), 0);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&result)[1], 0x5A);
}

// The stack as the host's callbacks find it: C convention, arguments left for the
// library to remove. Every lookup of one name chain comes from the same call, so the
// stack pointer must be the same each time.
// The names are copied on entry: a name pointer is valid only during the call.
struct Frame {
  uint32_t esp;
  std::vector<uint32_t> words;  // the four-byte words above the return address
  std::string name;             // the name argument
};
std::vector<Frame> lookup_frames;
std::vector<Frame> assign_frames;

}  // namespace

extern "C" void RecordLookupEntry(const uint32_t* stack) {
  lookup_frames.push_back({reinterpret_cast<uint32_t>(stack),
                           {stack[1], stack[2]},
                           reinterpret_cast<const char*>(stack[2])});
}

extern "C" void RecordAssignEntry(const uint32_t* stack) {
  assign_frames.push_back({reinterpret_cast<uint32_t>(stack),
                           {stack[1], stack[2], stack[3], stack[4], stack[5]},
                           reinterpret_cast<const char*>(stack[1])});
}

extern "C" value_t VANTREL_CALLBACK ProbedLookup(const char* name) { return FixtureLookup(name); }

extern "C" void VANTREL_CALLBACK ProbedAssign(const char* name, value_t value) {
  FixtureAssign(name, value);
}

namespace {

TEST_F(DllTest, LookupGetsTheRecordAddressThenTheNameAndLeavesThemOnTheStack) {
  SetAnswer("a", Name("b"));
  SetAnswer("b", Name("c"));
  SetAnswer("c", Name("d"));
  SetAnswer("d", Real(1.5));
  lookup_frames.clear();
  const value_t result = eval_("a", LookupProbe, FixtureAssign);
  EXPECT_EQ(result.kind, VT_REAL);
  EXPECT_EQ(result.rval, 1.5);
  ASSERT_EQ(lookup_frames.size(), 4u);
  const char* names[] = {"a", "b", "c", "d"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NE(lookup_frames[i].words[0], 0u) << "hidden record address";
    EXPECT_EQ(lookup_frames[i].name, names[i]);
    EXPECT_EQ(lookup_frames[i].esp, lookup_frames[0].esp) << "call " << i;
  }
}

TEST_F(DllTest, AssignGetsTheNameThenTheWholeRecordAndLeavesThemOnTheStack) {
  assign_frames.clear();
  eval_("a=(b=7)", FixtureLookup, AssignProbe);
  ASSERT_EQ(assign_frames.size(), 2u);
  const char* names[] = {"b", "a"};
  for (size_t i = 0; i < 2; ++i) {
    const Frame& frame = assign_frames[i];
    EXPECT_EQ(frame.name, names[i]);
    value_t passed;
    std::memcpy(&passed, &frame.words[1], sizeof passed);
    EXPECT_EQ(passed.kind, VT_REAL);
    EXPECT_EQ(passed.rval, 7.0);
    EXPECT_EQ(frame.esp, assign_frames[0].esp) << "call " << i;
  }
}

TEST(Exports, OnlyTheUndecoratedEval) {
  const HMODULE module = Vantrel().dll.module();
  ASSERT_NE(module, nullptr);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const BYTE*>(module) +
                                                             dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& exports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* directory = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(
      reinterpret_cast<const BYTE*>(module) + exports.VirtualAddress);
  ASSERT_EQ(directory->NumberOfFunctions, 1u);
  ASSERT_EQ(directory->NumberOfNames, 1u);
  const auto* names = reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(module) +
                                                     directory->AddressOfNames);
  EXPECT_STREQ(reinterpret_cast<const char*>(module) + names[0], "Eval");
  EXPECT_EQ(GetProcAddress(module, "Eval@12"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "_Eval@12"), nullptr);
}

}  // namespace
