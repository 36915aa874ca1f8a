#include "fuzz_host.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "support/float_state.h"
#include "support/values.h"
#include "vantrel.h"

namespace vantrel::fuzz {

namespace {

// What a record means: kind and the payload, of an integer only ival; the other bytes
// of an integer carry nothing and may hold anything.
using Meaning = std::array<uint8_t, 9>;

Meaning MeaningOf(const value_t& v) {
  Meaning meaning{};
  meaning[0] = v.kind;
  const bool integer_only = (v.kind & VT_INT) && !(v.kind & VT_REAL);
  std::memcpy(meaning.data() + 1, &v.rval, integer_only ? 4 : 8);
  return meaning;
}

bool IsName(const value_t& v) { return (v.kind & VT_KIND_NAME) == VT_KIND_NAME; }
bool IsNumber(const value_t& v) { return v.kind == VT_INT || v.kind == VT_REAL; }

constexpr std::string_view kErrorCodes = "!\"#$%&AB";

bool IsLibraryError(const value_t& v) {
  return v.kind == VT_KIND_ERROR && std::memcmp(v.error_text, "Error", 6) == 0 && v.code != 0 &&
         kErrorCodes.find(char(v.code)) != std::string_view::npos;
}
bool IsTextStageError(const value_t& v) { return IsLibraryError(v) && v.code <= '%'; }
bool IsEvaluationError(const value_t& v) { return IsLibraryError(v) && v.code >= 'A'; }

bool IsIn(char c, std::string_view set) {
  return c != '\0' && set.find(c) != std::string_view::npos;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool CanBeginAnything(char c) {
  return IsDigit(c) || IsNameStart(c) || IsIn(c, ".+-*/^\\%= (){}[]");
}

// Whether an error of this code may stand at offset k of the text.
bool FitsAt(uint8_t code, std::string_view text, size_t k) {
  const char c = k < text.size() ? text[k] : '\0';
  const char before = k > 0 ? text[k - 1] : '\0';
  switch (code) {
    case '!': return c != '\0' && !CanBeginAnything(c);
    case '"': return c == '\0' || IsIn(c, "*/^\\%=") || IsIn(before, ")}]");
    case '#': return IsDigit(c) || c == '.' || IsNameStart(c);
    case '$': return c == '\0' || IsIn(c, ")}]");
    case '%': return IsDigit(c) || c == '.' || (k >= 2 && text.substr(k - 2, 2) == "0x");
    case '&': return true;  // memory may run out wherever the reading stands
    default: return false;
  }
}

// A library error must name a place in the text that fits its code; positions are kept
// modulo 256, so every offset with the same low byte is a candidate.
std::string CheckErrorPlace(const value_t& v, std::string_view text) {
  if (v.code >= 'A') return v.position == 0 ? "" : "an evaluation error carries a position";
  for (size_t k = v.position; k <= text.size(); k += 256) {
    if (FitsAt(v.code, text, k)) return "";
  }
  return std::string("error '") + char(v.code) + "' at " + std::to_string(v.position) +
         " fits no place in the text";
}

bool IsTokenizerName(std::string_view name) {
  if (name.empty() || name.size() > 6 || IsDigit(name[0])) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || IsDigit(c) || c == '_')) return false;
  }
  return true;
}

struct HostThrow {
  uint64_t call;
};

constexpr double kSpecialReals[] = {std::numeric_limits<double>::quiet_NaN(),
                                    -std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    0.0,
                                    -0.0,
                                    1.0,
                                    -1.0,
                                    0.5,
                                    -2.5,
                                    90.0,
                                    180.0,
                                    2147483648.0,
                                    -2147483649.0,
                                    0x1p63,
                                    -0x1p63,
                                    1e308,
                                    DBL_MAX,
                                    DBL_MIN,
                                    std::numeric_limits<double>::denorm_min(),
                                    -std::numeric_limits<double>::denorm_min(),
                                    0x1p-1030};

// An empty entry stands for the name being asked, which makes a cycle of one.
constexpr std::string_view kAnswerNames[] = {"",     "x",   "y",      "a",  "b",
                                             "$deg", "sin", "abcdef", "x1", "_"};

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325u;

// Answers lookup from the script and keeps a digest of every callback call (with the
// flags raised before it), so that two runs can be compared without storing calls that
// may run into the millions.
class ScriptedHost {
 public:
  ScriptedHost(const uint8_t* script, size_t size)
      : throw_at_(size ? script[0] : 0),
        answers_(size ? script + 1 : script),
        answer_bytes_(size ? size - 1 : 0) {}

  value_t Lookup(const char* name) {
    MixFlags(testing::ReadExceptionFlags());
    const std::string_view asked(name);
    if (asked != "$deg" && !IsTokenizerName(asked) && !answered_names.count(std::string(asked))) {
      NoteFailure("lookup asked for a name that neither the text nor the host gave: " +
                  std::string(asked));
    }
    Record('L', asked, nullptr);
    value_t answer = NextAnswer(asked);
    answers.insert(MeaningOf(answer));
    if (IsName(answer)) {
      const std::string text(answer.text, strnlen(answer.text, 7));
      if (!IsTokenizerName(text)) answered_names.insert(text);
    }
    return answer;
  }

  void Assign(const char* name, const value_t& value) {
    MixFlags(testing::ReadExceptionFlags());
    const std::string_view assigned(name);
    if (!IsTokenizerName(assigned)) NoteFailure("assign got a malformed name");
    if (IsName(value)) NoteFailure("assign got a variable name as its value");
    if (!IsNumber(value) && !answers.count(MeaningOf(value))) {
      NoteFailure("assign got a value that is neither a number nor a host answer");
    }
    const Meaning meaning = MeaningOf(value);
    Record('A', assigned, &meaning);
  }

  // The next answer of the script, as lookup would give it for asked, without a call: the
  // values bound to a program's names.
  value_t Value(std::string_view asked) {
    value_t answer = NextAnswer(asked);
    if (IsName(answer)) {
      const std::string text(answer.text, strnlen(answer.text, 7));
      if (!IsTokenizerName(text)) answered_names.insert(text);
    }
    answers.insert(MeaningOf(answer));
    return answer;
  }

  uint64_t calls = 0;
  uint64_t digest = kFnvOffset;
  std::set<Meaning> answers;
  std::set<std::string> answered_names;  // those the text could not have given
  std::string failure;
  uint8_t throw_at() const { return throw_at_; }

 private:
  void NoteFailure(const std::string& what) {
    if (failure.empty()) failure = what;
  }

  void Mix(uint8_t byte) { digest = (digest ^ byte) * 0x100000001b3u; }
  void MixFlags(uint16_t flags) {
    Mix(uint8_t(flags));
    Mix(uint8_t(flags >> 8));
  }

  void Record(char kind, std::string_view name, const Meaning* value) {
    Mix(uint8_t(kind));
    for (char c : name) Mix(uint8_t(c));
    Mix(0);
    if (value) {
      for (uint8_t b : *value) Mix(b);
    }
    if (++calls == throw_at_) throw HostThrow{calls};
  }

  uint8_t Next() { return answer_bytes_ ? answers_[cursor_++ % answer_bytes_] : uint8_t{0}; }
  void NextBytes(void* out, size_t n) {
    auto* bytes = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < n; ++i) bytes[i] = Next();
  }

  value_t NextAnswer(std::string_view asked) {
    value_t v;
    std::memset(&v, 0x5a, sizeof v);  // reserved bytes the library must never look at
    if (!answer_bytes_) {
      v.kind = VT_INT;
      v.ival = 0;
      return v;
    }
    switch (Next() % 8) {
      case 0:
        v.kind = VT_INT;
        NextBytes(&v.ival, 4);
        break;
      case 1:
        v.kind = VT_REAL;
        NextBytes(&v.rval, 8);
        break;
      case 2:
        v.kind = VT_REAL;
        v.rval = kSpecialReals[Next() % std::size(kSpecialReals)];
        break;
      case 3: {
        std::string_view name = kAnswerNames[Next() % std::size(kAnswerNames)];
        if (name.empty()) name = asked;
        v.kind = VT_KIND_NAME;
        std::memset(v.text, 0, 7);
        std::memcpy(v.text, name.data(), std::min<size_t>(name.size(), 6));
        v.arity = 1;
        break;
      }
      case 4:  // a name whose text may lack its terminator
        v.kind = VT_KIND_NAME;
        NextBytes(v.text, 8);
        break;
      case 5:
        v.kind = VT_KIND_ERROR;
        std::memcpy(v.error_text, "Error", 6);
        v.code = Next();
        v.position = Next();
        break;
      case 6:  // any kind byte at all
        v.kind = Next();
        NextBytes(&v.rval, 8);
        break;
      default:  // small integers, the usual answers for "$deg"
        v.kind = VT_INT;
        v.ival = Next() % 3;
        break;
    }
    return v;
  }

  uint8_t throw_at_;
  const uint8_t* answers_;
  size_t answer_bytes_;
  size_t cursor_ = 0;
};

thread_local ScriptedHost* current_host = nullptr;

value_t VANTREL_CALLBACK ScriptedLookup(const char* name) { return current_host->Lookup(name); }
void VANTREL_CALLBACK ScriptedAssign(const char* name, value_t value) {
  current_host->Assign(name, value);
}

struct Outcome {
  bool threw = false;
  value_t result{};
  uint64_t calls = 0;
  uint64_t digest = 0;
  uint16_t flags = 0;  // both units' exception flags afterwards
  std::set<Meaning> answers;
  std::string failure;
};

// Runs text through Eval, or the program prepared from it where one is given.
Outcome RunScripted(const char* text, const vantrel_program_t* program, const uint8_t* script,
                    size_t script_size) {
  ScriptedHost host(script, script_size);
  ScriptedHost* const outer = current_host;
  current_host = &host;
  Outcome outcome;
  try {
    testing::ClearExceptionFlags();
    outcome.result = program ? vantrel_run(program, ScriptedLookup, ScriptedAssign)
                             : Eval(text, ScriptedLookup, ScriptedAssign);
    outcome.flags = testing::ReadExceptionFlags();
  } catch (const HostThrow& thrown) {
    outcome.threw = true;
    if (thrown.call != host.throw_at()) outcome.failure = "the host's exception came out changed";
  } catch (...) {
    outcome.failure = "an exception that the host never threw came out of Eval";
  }
  current_host = outer;
  if (outcome.failure.empty()) outcome.failure = host.failure;
  if (host.throw_at() && host.calls >= host.throw_at() && !outcome.threw &&
      outcome.failure.empty()) {
    outcome.failure = "the host threw, but Eval returned normally";
  }
  outcome.calls = host.calls;
  outcome.digest = host.digest;
  outcome.answers = std::move(host.answers);
  return outcome;
}

// A result is a number, an error result of the library, or exactly what the host answered.
std::string CheckResult(const Outcome& outcome, std::string_view text) {
  const value_t& r = outcome.result;
  if (IsName(r)) return "the result is a variable name";
  if (outcome.answers.count(MeaningOf(r))) return "";
  if (IsNumber(r)) return "";
  if (!IsLibraryError(r)) return "the result is neither a number, an error nor a host answer";
  if (IsTextStageError(r) && outcome.calls) return "a text error after callback calls";
  return CheckErrorPlace(r, text);
}

bool SameMeaning(const value_t& a, const value_t& b) { return MeaningOf(a) == MeaningOf(b); }
std::string Hex(const value_t& v) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : MeaningOf(v)) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

bool SameBytes(const value_t& a, const value_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The text prepared once and run like Eval, with the same script: the same 16 bytes, the
// same callback calls, the same exception and the same exception flags; a text that cannot be
// prepared gives Eval's error result.
std::string CheckPrepared(const char* text, const Outcome& evaluated, const uint8_t* script,
                          size_t script_size) {
  vantrel_program_t* program = nullptr;
  const value_t prepared = vantrel_prepare(text, &program);
  if (!program) {
    if (prepared.kind != VT_KIND_ERROR) return "a text failed to prepare without an error result";
    if (!SameBytes(prepared, Eval(text, nullptr, nullptr))) {
      return "preparation failed with another error than Eval's";
    }
    return "";
  }
  std::string failure;
  for (int run = 0; run < 2 && failure.empty(); ++run) {  // a program runs alike every time
    const Outcome outcome = RunScripted(text, program, script, script_size);
    if (!outcome.failure.empty()) {
      failure = "prepared: " + outcome.failure;
    } else if (outcome.threw != evaluated.threw || outcome.calls != evaluated.calls ||
               outcome.digest != evaluated.digest) {
      failure = "the prepared program made other callback calls than Eval";
    } else if (!outcome.threw && !SameBytes(outcome.result, evaluated.result)) {
      failure =
          "the prepared program gave " + Hex(outcome.result) + ", Eval " + Hex(evaluated.result);
    } else if (!outcome.threw && outcome.flags != evaluated.flags) {
      failure = "the prepared program left other exception flags than Eval";
    }
  }
  vantrel_release(program);
  return failure;
}

// --- Runs with bound values -----------------------------------------------------------
// The program's names answered by position from rows of values the script gives, every
// other name by the scripted host: Eval row by row with a lookup that answers the bound
// names, vantrel_run_row for each row, and vantrel_run_table over all of them must give the
// same bytes, the same calls of the host (and exception) and the same flags.

constexpr size_t kBoundRows = 5;

struct BoundRows {
  std::vector<std::string> names;
  std::vector<vantrel_column_t> columns;
  std::vector<std::vector<double>> reals;
  std::vector<std::vector<int32_t>> integers;

  value_t At(size_t i, size_t row) const {
    switch (columns[i].kind) {
      case VANTREL_COLUMN_REALS: return testing::Real(reals[i][row]);
      case VANTREL_COLUMN_INTEGERS: return testing::Integer(integers[i][row]);
      default: return columns[i].value;
    }
  }
};

// A column for each name: the script's value for row 0 decides its kind (reals, integers,
// or that one value for every row); the later rows take reals and integers the script
// gives in turn.
BoundRows MakeBoundRows(const vantrel_program_t* program, ScriptedHost& script) {
  BoundRows rows;
  const char* const* names = nullptr;
  const size_t count = vantrel_names(program, &names);
  rows.reals.resize(count);
  rows.integers.resize(count);
  for (size_t i = 0; i < count; ++i) {
    rows.names.emplace_back(names[i]);
    const value_t first = script.Value(names[i]);
    vantrel_column_t column{VANTREL_COLUMN_VALUE, 0, nullptr, first};
    if (first.kind == VT_REAL || first.kind == VT_INT) {
      for (size_t r = 0; r < kBoundRows; ++r) {
        const value_t v = r == 0 ? first : script.Value(names[i]);
        const bool number = v.kind == VT_REAL || v.kind == VT_INT;
        if (first.kind == VT_REAL)
          rows.reals[i].push_back(number && v.kind == VT_REAL ? v.rval : kSpecialReals[r]);
        else
          rows.integers[i].push_back(number && v.kind == VT_INT ? v.ival : int32_t(r));
      }
      column = first.kind == VT_REAL
                   ? vantrel_column_t{VANTREL_COLUMN_REALS, kBoundRows, rows.reals[i].data(), first}
                   : vantrel_column_t{VANTREL_COLUMN_INTEGERS, kBoundRows, rows.integers[i].data(),
                                      first};
    }
    rows.columns.push_back(column);
  }
  return rows;
}

thread_local const BoundRows* bound_rows = nullptr;
thread_local size_t bound_row = 0;

value_t VANTREL_CALLBACK BoundOrScriptedLookup(const char* name) {
  for (size_t i = 0; i < bound_rows->names.size(); ++i) {
    if (bound_rows->names[i] == name) return bound_rows->At(i, bound_row);
  }
  return current_host->Lookup(name);
}

enum class BoundWay { kEval, kRows, kTable };

// values is the host that gave the rows' values: its answers count as the host's.
Outcome RunBound(const char* text, const vantrel_program_t* program, const BoundRows& rows,
                 const ScriptedHost& values, BoundWay way, const uint8_t* script,
                 size_t script_size, std::vector<value_t>& results) {
  ScriptedHost host(script, script_size);
  host.answered_names = values.answered_names;
  host.answers = values.answers;
  ScriptedHost* const outer = current_host;
  current_host = &host;
  bound_rows = &rows;
  Outcome outcome;
  results.assign(kBoundRows, testing::Error('?', 0));
  try {
    testing::ClearExceptionFlags();
    if (way == BoundWay::kTable) {
      vantrel_run_table(program, rows.columns.data(), rows.columns.size(), results.data(),
                        kBoundRows, ScriptedLookup, ScriptedAssign);
    } else {
      for (bound_row = 0; bound_row < kBoundRows; ++bound_row) {
        if (way == BoundWay::kEval) {
          results[bound_row] = Eval(text, BoundOrScriptedLookup, ScriptedAssign);
        } else {
          std::vector<value_t> row;
          for (size_t i = 0; i < rows.columns.size(); ++i) row.push_back(rows.At(i, bound_row));
          vantrel_run_row(program, row.data(), row.size(), ScriptedLookup, ScriptedAssign,
                          &results[bound_row]);
        }
      }
    }
    outcome.flags = testing::ReadExceptionFlags();
  } catch (const HostThrow& thrown) {
    outcome.threw = true;
    if (thrown.call != host.throw_at()) outcome.failure = "the host's exception came out changed";
  } catch (...) {
    outcome.failure = "an exception that the host never threw came out of a bound run";
  }
  current_host = outer;
  bound_rows = nullptr;
  if (outcome.failure.empty()) outcome.failure = host.failure;
  outcome.calls = host.calls;
  outcome.digest = host.digest;
  return outcome;
}

std::string CheckBound(const char* text, const uint8_t* script, size_t script_size) {
  vantrel_program_t* program = nullptr;
  vantrel_prepare(text, &program);
  if (!program) return "";
  ScriptedHost values(script, script_size);
  const BoundRows rows = MakeBoundRows(program, values);
  std::vector<value_t> expected, got;
  const Outcome evaluated =
      RunBound(text, program, rows, values, BoundWay::kEval, script, script_size, expected);
  std::string failure = evaluated.failure.empty() ? "" : "bound Eval: " + evaluated.failure;
  for (const BoundWay way : {BoundWay::kRows, BoundWay::kTable}) {
    if (!failure.empty()) break;
    const char* const name = way == BoundWay::kRows ? "vantrel_run_row" : "vantrel_run_table";
    const Outcome outcome = RunBound(text, program, rows, values, way, script, script_size, got);
    if (!outcome.failure.empty()) {
      failure = std::string(name) + ": " + outcome.failure;
    } else if (outcome.threw != evaluated.threw || outcome.calls != evaluated.calls ||
               outcome.digest != evaluated.digest) {
      failure = std::string(name) + " made other callback calls than Eval with the values bound";
    } else if (!outcome.threw) {
      for (size_t r = 0; r < kBoundRows && failure.empty(); ++r) {
        if (!SameBytes(got[r], expected[r])) {
          failure = std::string(name) + " gave " + Hex(got[r]) + " in row " + std::to_string(r) +
                    ", Eval " + Hex(expected[r]);
        }
      }
      if (failure.empty() && outcome.flags != evaluated.flags) {
        failure = std::string(name) + " left other exception flags than Eval";
      }
    }
  }
  vantrel_release(program);
  return failure;
}

}  // namespace

std::string CheckEvaluation(const uint8_t* data, size_t size) {
  const uint8_t* const end = data + size;
  const uint8_t* const nul = std::find(data, end, uint8_t{0});
  const size_t length = size_t(nul - data);
  // A buffer of exactly the text's size, so that a read past its NUL hits a redzone.
  const auto text = std::make_unique<char[]>(length + 1);
  std::copy(data, nul, text.get());
  text[length] = '\0';
  const std::string_view view(text.get(), length);
  const uint8_t* script = nul == end ? end : nul + 1;
  const size_t script_size = size_t(end - script);

  const Outcome first = RunScripted(text.get(), nullptr, script, script_size);
  if (!first.failure.empty()) return first.failure;
  if (!first.threw) {
    if (std::string failure = CheckResult(first, view); !failure.empty()) return failure;
  }

  const Outcome second = RunScripted(text.get(), nullptr, script, script_size);
  if (!second.failure.empty()) return "second run: " + second.failure;
  if (first.threw != second.threw || first.calls != second.calls || first.digest != second.digest) {
    return "the same input gave different callback calls";
  }
  if (!first.threw && !SameMeaning(first.result, second.result)) {
    return "the same input gave different results";
  }

  if (std::string failure = CheckPrepared(text.get(), first, script, script_size);
      !failure.empty()) {
    return failure;
  }
  if (std::string failure = CheckBound(text.get(), script, script_size); !failure.empty()) {
    return failure;
  }

  // The built-in callbacks: every name is the integer 0, nothing is assigned.
  const value_t plain = Eval(text.get(), nullptr, nullptr);
  if (IsName(plain) || !(IsNumber(plain) || IsLibraryError(plain))) {
    return "with the built-in callbacks the result is neither a number nor an error";
  }
  if (IsLibraryError(plain)) {
    if (std::string failure = CheckErrorPlace(plain, view); !failure.empty()) return failure;
  }
  // Where the host was never asked, it cannot have changed the result.
  if (!first.threw && first.calls == 0 && !SameMeaning(first.result, plain)) {
    return "a host that was never called changed the result: " + Hex(first.result) + " against " +
           Hex(plain);
  }
  // Text errors come before any callback call, and the evaluation errors depend on the
  // shape of the expression only, never on the answers.
  if (IsTextStageError(plain) && (first.threw || !SameMeaning(first.result, plain))) {
    return "a text error depends on the host";
  }
  if (!first.threw && IsEvaluationError(plain) != IsEvaluationError(first.result) &&
      !first.answers.count(MeaningOf(first.result))) {
    return "an evaluation error depends on the host";
  }
  if (!first.threw && IsEvaluationError(plain) && !SameMeaning(first.result, plain)) {
    return "an evaluation error depends on the host";
  }
  return "";
}

}  // namespace vantrel::fuzz
