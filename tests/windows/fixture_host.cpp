/*
 * Answers lookups from a table and logs callbacks and message boxes in one sequence. The table and
 * the log are globals because the callbacks take no context argument. ResetHost refills the table,
 * so answers from SetAnswer must be added after it.
 */
#include "fixture_host.h"

#include <cstring>
#include <map>

#include "cases/eval_cases.h"
#include "dll_host.h"

namespace {

std::map<std::string, value_t> answers;
HostLog log;

int WINAPI RecordMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
  log.message_boxes.push_back({owner, text, caption, style});
  std::string narrow = "message ";
  // Narrowing character by character keeps plain ASCII text intact; the full wide text is in
  // message_boxes.
  for (const wchar_t* c = text; *c; ++c) narrow += static_cast<char>(*c);
  log.calls.push_back(narrow);
  return IDOK;
}

}  // namespace

void ResetHost() {
  answers.clear();
  for (const eval_fixture_answer_t& answer : kEvalFixtureAnswers) {
    answers[answer.name] = vantrel::testing::Record(answer.kind, answer.payload);
  }
  log = HostLog{};
}

void SetAnswer(const std::string& name, value_t answer) { answers[name] = answer; }

const HostLog& Log() { return log; }

value_t VANTREL_CALLBACK FixtureLookup(const char* name) {
  log.calls.push_back(std::string("lookup ") + name);
  // Searching with find leaves the table unchanged for unknown names, which operator[] would add.
  const auto found = answers.find(name);
  return found == answers.end() ? Integer(0) : found->second;
}

void VANTREL_CALLBACK FixtureAssign(const char* name, value_t value) {
  log.calls.push_back(std::string("assign ") + name);
  log.assigned.push_back(value);
}

bool RecordMessageBoxes(HMODULE module) {
  return ReplaceImport(module, "USER32.dll", "MessageBoxW",
                       reinterpret_cast<void*>(&RecordMessageBox)) != nullptr;
}
