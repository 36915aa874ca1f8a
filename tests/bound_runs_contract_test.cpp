// A run with bound values gives what Eval gives with a lookup that answers the program's
// names with those values: for one row (vantrel_run_row) and for tables of rows
// (vantrel_run_table), the same 16 bytes for every row, the same assign calls and
// lookups of the names left to the host, the same math-error messages in row order, each
// with its row, and the same exception flags at each callback and afterwards. Every text
// of the shared case table and of the fuzz corpus runs all three ways.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "cases/eval_cases.h"
#include "hostile/failure_support.h"
#include "support/float_state.h"
#include "support/recording_host.h"

namespace vantrel::testing {
namespace {

// --- The values of the rows -------------------------------------------------------------

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double FromBits(uint64_t bits) {
  double r;
  std::memcpy(&r, &bits, sizeof r);
  return r;
}

// Reals whose bits an operation may keep or change: both zeros and both NaNs (and a
// payload), infinities, subnormals, the edges of the range, whole numbers and angles.
const double kReals[] = {1.5,
                         -2.25,
                         0.0,
                         -0.0,
                         FromBits(0x7FF8000000000000),
                         FromBits(0xFFF8000000000000),
                         FromBits(0x7FF8000000001234),
                         kInfinity,
                         -kInfinity,
                         5e-324,
                         -5e-324,
                         1e-310,
                         1e300,
                         -1e300,
                         90,
                         3,
                         0.5,
                         -8,
                         709.9,
                         2147483648.0,
                         1e-5};
const int32_t kIntegers[] = {0, 1, -1, 7, -7, 16, 2147483647, -2147483647 - 1, 2, 1000};

// Records for a column of one value and for single rows: numbers, names the fixture
// answers (chains among them), a record with number and name bits, an error record and a
// kind of no meaning.
std::vector<value_t> Records() {
  return {Real(1.5),
          Integer(-7),
          Real(FromBits(0xFFF8000000000000)),
          Real(-0.0),
          Real(5e-324),
          Integer(0),
          Name("x"),
          Name("p"),
          Name("z"),
          Record(0x4A, 0x3971),
          Error('$', 3),
          Record(0x10, 0x1234),
          Real(kInfinity),
          Name("$deg")};
}

// The units "$deg" is answered with: a constant, or a column that varies row by row.
const double kDegreeReals[] = {0.0, 1.0, 0.5, -1.0, 4294967296.0, FromBits(0x7FF8000000000000),
                               2.0};
const int32_t kDegreeIntegers[] = {0, 1, 0, 2, -1};

// Every text of the shared table and the fixture's answers for the names left to the host.
void SharedFixture(RecordingHost& host) {
  for (const eval_fixture_answer_t& answer : kEvalFixtureAnswers) {
    host.Set(answer.name, Record(answer.kind, answer.payload));
  }
}

// --- What a host sees -------------------------------------------------------------------

struct Message {
  size_t row;
  std::string text;
  bool operator==(const Message&) const = default;
};

thread_local std::vector<Message>* messages_seen = nullptr;
thread_local size_t reference_row = 0;

void CollectReference(void*, const vantrel_math_message_t* message) {
  messages_seen->push_back({reference_row, message->text});
}
void CollectWithRow(void*, const vantrel_math_message_t* message) {
  messages_seen->push_back({message->row, message->text});
}

class MessageCollector {
 public:
  MessageCollector(vantrel_message_handler_t handler)
      : enclosing_(vantrel_set_message_channel({handler, nullptr})) {
    messages_seen = &messages;
  }
  ~MessageCollector() {
    vantrel_set_message_channel(enclosing_);
    messages_seen = nullptr;
  }
  std::vector<Message> messages;

 private:
  vantrel_message_channel_t enclosing_;
};

struct Observed {
  std::vector<value_t> results;
  std::vector<std::string> calls;
  std::vector<Assignment> assignments;
  std::vector<uint16_t> flags_seen;
  std::vector<Message> messages;
  uint16_t flags = 0;
};

std::string Hex(const value_t& v) { return HexOf(v); }

::testing::AssertionResult Same(const Observed& got, const Observed& expected) {
  if (got.results.size() != expected.results.size() ||
      got.assignments.size() != expected.assignments.size()) {
    return ::testing::AssertionFailure()
           << got.results.size() << " results and " << got.assignments.size()
           << " assignments, Eval " << expected.results.size() << " and "
           << expected.assignments.size();
  }
  for (size_t r = 0; r < expected.results.size(); ++r) {
    if (std::memcmp(&got.results[r], &expected.results[r], sizeof(value_t)) != 0) {
      return ::testing::AssertionFailure()
             << "row " << r << ": " << Hex(got.results[r]) << ", Eval " << Hex(expected.results[r]);
    }
  }
  if (got.calls != expected.calls) {
    std::string a, b;
    for (const auto& c : got.calls) a += c + "; ";
    for (const auto& c : expected.calls) b += c + "; ";
    return ::testing::AssertionFailure() << "calls " << a << "Eval's " << b;
  }
  for (size_t i = 0; i < expected.assignments.size(); ++i) {
    if (got.assignments[i].name != expected.assignments[i].name ||
        std::memcmp(&got.assignments[i].value, &expected.assignments[i].value, sizeof(value_t)) !=
            0) {
      return ::testing::AssertionFailure() << "assignment " << i;
    }
  }
  if (got.messages != expected.messages) {
    std::string a, b;
    for (const auto& m : got.messages) a += std::to_string(m.row) + ":" + m.text + "; ";
    for (const auto& m : expected.messages) b += std::to_string(m.row) + ":" + m.text + "; ";
    return ::testing::AssertionFailure() << "messages " << a << "Eval's " << b;
  }
  if (got.flags_seen != expected.flags_seen || got.flags != expected.flags) {
    return ::testing::AssertionFailure() << "flags " << got.flags << ", Eval's " << expected.flags;
  }
  return ::testing::AssertionSuccess();
}

// --- The three ways ---------------------------------------------------------------------

using Fixture = void (*)(RecordingHost&);

std::vector<std::string> NamesOf(const vantrel_program_t* program) {
  const char* const* texts = nullptr;
  const size_t count = vantrel_names(program, &texts);
  return std::vector<std::string>(texts, texts + count);
}

// A column's value in a row, as the record a lookup would answer.
value_t ValueAt(const vantrel_column_t& column, size_t row) {
  switch (column.kind) {
    case VANTREL_COLUMN_REALS: return Real(static_cast<const double*>(column.data)[row]);
    case VANTREL_COLUMN_INTEGERS: return Integer(static_cast<const int32_t*>(column.data)[row]);
    default: return column.value;
  }
}

// Eval row by row, the names answered with each row's values; the lookups of the names
// themselves are not the host's to see in a bound run, so they are left out.
Observed ThroughEval(const std::string& text, Fixture fixture,
                     const std::vector<std::string>& names,
                     const std::vector<vantrel_column_t>& columns, size_t rows) {
  RecordingHost host;
  fixture(host);
  Observed observed;
  const MessageCollector collector(CollectReference);
  ClearExceptionFlags();
  for (size_t r = 0; r < rows; ++r) {
    for (size_t i = 0; i < names.size(); ++i) host.Set(names[i], ValueAt(columns[i], r));
    reference_row = r;
    observed.results.push_back(host.Eval(text.c_str()));
  }
  observed.flags = ReadExceptionFlags();
  const std::set<std::string> bound(names.begin(), names.end());
  for (size_t c = 0; c < host.calls.size(); ++c) {
    const std::string& call = host.calls[c];
    if (call.rfind("lookup ", 0) == 0 && bound.count(call.substr(7))) continue;
    observed.calls.push_back(call);
    observed.flags_seen.push_back(host.flags_seen[c]);
  }
  observed.assignments = host.assignments;
  observed.messages = collector.messages;
  return observed;
}

// What the host and the channel saw of a bound run, into observed.
void TakeWhatTheHostSaw(const RecordingHost& host, const MessageCollector& collector,
                        Observed& observed) {
  observed.flags = ReadExceptionFlags();
  observed.calls = host.calls;
  observed.flags_seen = host.flags_seen;
  observed.assignments = host.assignments;
  observed.messages = collector.messages;
}

Observed ThroughTable(const vantrel_program_t* program, Fixture fixture,
                      const std::vector<vantrel_column_t>& columns, size_t rows) {
  RecordingHost host;
  fixture(host);
  Observed observed;
  observed.results.assign(rows, Error('?', 0));
  const MessageCollector collector(CollectWithRow);
  ClearExceptionFlags();
  const int status =
      host.RunTable(program, columns.data(), columns.size(), observed.results.data(), rows);
  TakeWhatTheHostSaw(host, collector, observed);
  EXPECT_EQ(status, VANTREL_RUN_DONE);
  return observed;
}

// Each row on its own through vantrel_run_row, the flags cleared before each as the
// reference clears them.
Observed ThroughRows(const vantrel_program_t* program, Fixture fixture,
                     const std::vector<vantrel_column_t>& columns, size_t rows) {
  RecordingHost host;
  fixture(host);
  Observed observed;
  const MessageCollector collector(CollectReference);
  ClearExceptionFlags();
  for (size_t r = 0; r < rows; ++r) {
    std::vector<value_t> values;
    for (const vantrel_column_t& column : columns) values.push_back(ValueAt(column, r));
    value_t result = Error('?', 0);
    reference_row = r;
    EXPECT_EQ(host.RunRow(program, values.data(), values.size(), result), VANTREL_RUN_DONE);
    observed.results.push_back(result);
  }
  TakeWhatTheHostSaw(host, collector, observed);
  return observed;
}

// The columns of one table: for the variant, each name a column of reals, of integers or
// of one value, its rows taken from the pools at a stride of its own; "$deg" one value or
// a column of units.
struct Table {
  std::vector<vantrel_column_t> columns;
  std::vector<std::vector<double>> reals;
  std::vector<std::vector<int32_t>> integers;
};

Table MakeTable(const std::vector<std::string>& names, size_t rows, size_t variant) {
  Table table;
  table.reals.resize(names.size());
  table.integers.resize(names.size());
  const std::vector<value_t> records = Records();
  for (size_t i = 0; i < names.size(); ++i) {
    vantrel_column_t column{VANTREL_COLUMN_VALUE, 0, nullptr, Integer(0)};
    const size_t pick = (i + variant) % 3;
    const bool degree = names[i] == "$deg";
    if (pick == 0) {
      for (size_t r = 0; r < rows; ++r) {
        table.reals[i].push_back(degree ? kDegreeReals[(r + variant) % std::size(kDegreeReals)]
                                        : kReals[(r * (2 * i + 3) + variant) % std::size(kReals)]);
      }
      column = {VANTREL_COLUMN_REALS, rows, table.reals[i].data(), Integer(0)};
    } else if (pick == 1) {
      for (size_t r = 0; r < rows; ++r) {
        table.integers[i].push_back(
            degree ? kDegreeIntegers[r % std::size(kDegreeIntegers)]
                   : kIntegers[(r * (i + 1) + variant) % std::size(kIntegers)]);
      }
      column = {VANTREL_COLUMN_INTEGERS, rows, table.integers[i].data(), Integer(0)};
    } else {
      column.value =
          degree ? Integer(int32_t(variant % 2)) : records[(i + variant) % records.size()];
    }
    table.columns.push_back(column);
  }
  return table;
}

// Whether text prepares: a text of the cases below that did not would be compared with
// nothing.
bool Prepares(const std::string& text) {
  vantrel_program_t* program = nullptr;
  vantrel_prepare(text.c_str(), &program);
  vantrel_release(program);
  return program != nullptr;
}

::testing::AssertionResult RunsAsEvalEveryWay(const std::string& text, Fixture fixture,
                                              std::initializer_list<size_t> row_counts = {1, 7,
                                                                                          1000}) {
  vantrel_program_t* program = nullptr;
  vantrel_prepare(text.c_str(), &program);
  if (!program) return ::testing::AssertionSuccess();  // nothing to run
  const std::vector<std::string> names = NamesOf(program);
  ::testing::AssertionResult outcome = ::testing::AssertionSuccess();
  for (const size_t rows : row_counts) {
    for (size_t variant = 0; variant < 3 && outcome; ++variant) {
      const Table table = MakeTable(names, rows, variant);
      const Observed expected = ThroughEval(text, fixture, names, table.columns, rows);
      outcome = Same(ThroughTable(program, fixture, table.columns, rows), expected);
      if (outcome && rows <= 7) {
        outcome = Same(ThroughRows(program, fixture, table.columns, rows), expected);
      }
      if (!outcome) {
        outcome << " (\"" << text << "\", " << rows << " rows, variant " << variant << ")";
      }
    }
  }
  vantrel_release(program);
  return outcome;
}

// Bound values of every kind in one row: what a table column cannot hold (names, chains,
// an error record) reaches a run through vantrel_run_row.
::testing::AssertionResult RowsOfEveryRecordRunAsEval(const std::string& text, Fixture fixture) {
  vantrel_program_t* program = nullptr;
  vantrel_prepare(text.c_str(), &program);
  if (!program) return ::testing::AssertionSuccess();
  const std::vector<std::string> names = NamesOf(program);
  const std::vector<value_t> records = Records();
  ::testing::AssertionResult outcome = ::testing::AssertionSuccess();
  for (size_t shift = 0; shift < records.size() && outcome; ++shift) {
    std::vector<vantrel_column_t> columns;
    for (size_t i = 0; i < names.size(); ++i) {
      columns.push_back({VANTREL_COLUMN_VALUE, 0, nullptr, records[(i + shift) % records.size()]});
    }
    const Observed expected = ThroughEval(text, fixture, names, columns, 1);
    outcome = Same(ThroughRows(program, fixture, columns, 1), expected);
    if (outcome)
      outcome = Same(ThroughTable(program, fixture, columns, 3),
                     ThroughEval(text, fixture, names, columns, 3));
    if (!outcome) outcome << " (\"" << text << "\", records from " << shift << ")";
  }
  vantrel_release(program);
  return outcome;
}

// --- The shared case table and the fuzz corpus ------------------------------------------

class SharedCasesBound : public ::testing::TestWithParam<eval_case_t> {};

TEST_P(SharedCasesBound, RunAsEvalRowByRowAndAsATable) {
  EXPECT_TRUE(RunsAsEvalEveryWay(GetParam().expression, SharedFixture));
  EXPECT_TRUE(RowsOfEveryRecordRunAsEval(GetParam().expression, SharedFixture));
}

INSTANTIATE_TEST_SUITE_P(Table, SharedCasesBound, ::testing::ValuesIn(kEvalCases));

std::vector<std::string> FuzzCorpusTexts() {
  std::vector<std::string> texts;
  const std::filesystem::path folder = std::filesystem::path(VANTREL_FUZZ_DIR) / "corpus";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream file(entry.path(), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), {}};
    texts.push_back(bytes.substr(0, bytes.find('\0')));  // the text, before the host's script
  }
  return texts;
}

TEST(FuzzCorpusBound, RunsAsEvalRowByRowAndAsATable) {
  const std::vector<std::string> texts = FuzzCorpusTexts();
  ASSERT_FALSE(texts.empty());
  for (const std::string& text : texts) {
    EXPECT_TRUE(RunsAsEvalEveryWay(text, SharedFixture));
    EXPECT_TRUE(RowsOfEveryRecordRunAsEval(text, SharedFixture));
  }
}

// Every step a table may take over a block, and those it leaves to the rows, with
// messages in some rows only and "$deg" varying.
TEST(BoundTexts, RunAsEvalRowByRowAndAsATable) {
  const char* const texts[] = {
      "a+b",
      "a-b",
      "a*b",
      "a/b",
      "a^b",
      "-a",
      "a^2",
      "a^3+b^7",
      "2^a",
      "a+1/3",
      "1/3+a",
      "(a+b)*(a-b)/(a*b)",
      "a*(b+(a*(b-a)))",
      "sqrt(a)",
      "ln(a)+log(b)",
      "exp(a)*sinh(b)",
      "curt(a)-cosh(b)",
      "tanh(a)+abs(b)+int(a)+frac(b)",
      "sin(a)",
      "cos(a)+tan(b)",
      "asin(a)+acos(b)+atan(a)",
      "sin(30)+a",
      "asin(0.5)*b",
      "cos(1e300)+a",
      "fix(a)",
      "a%b",
      "a\\b",
      "v=a+b",
      "(v=a)*b",
      "a",
      "b+(c=a)",
      "foo(a)",
      "a+b+c+d+e+f+g",
      "sin(a)+sqrt(b)+a^0.5",
      "x+p",
      "y*z",
      "0^a",
      "a^-1",
      "sqrt(-a)+b",
      "a+b=3",
  };
  for (const char* text : texts) {
    EXPECT_TRUE(Prepares(text)) << text;
    EXPECT_TRUE(RunsAsEvalEveryWay(text, SharedFixture));
    EXPECT_TRUE(RowsOfEveryRecordRunAsEval(text, SharedFixture));
  }
}

// --- The names --------------------------------------------------------------------------

TEST(BoundNames, AreTheFirstAsksOfEvalInOrderAndAsTheLookupReceivesThem) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"b+a*b", {"a", "b"}},  // + reads its left operand when it applies
      {"Alpha+ALPHA2+alphabet+alphab", {"alpha", "alpha2", "alphab"}},
      {"a^b", {"b", "a"}},
      {"a%b", {"b", "a"}},
      {"a\\b", {"a", "b"}},
      {"v=w", {"w"}},
      {"sin(x)+y", {"x", "$deg", "y"}},
      {"sin(30)", {"$deg"}},
      {"asin(0.5)+cos(t)", {"$deg", "t"}},
      {"fix(q)", {"q"}},
      {"x", {"x"}},
      {"1+2", {}},
      {"a*b+foo(c)", {"a", "b"}},  // the run stops at foo
      {"a+(b c)", {}},
  };
  for (const Case& c : cases) {
    vantrel_program_t* program = nullptr;
    vantrel_prepare(c.text, &program);
    if (!program) {
      EXPECT_TRUE(c.names.empty()) << c.text;
      EXPECT_EQ(vantrel_names(nullptr, nullptr), 0u);
      continue;
    }
    EXPECT_EQ(NamesOf(program), c.names) << c.text;
    // Eval asks for them in that order, each first time.
    RecordingHost host;
    host.Eval(c.text);
    std::vector<std::string> first;
    for (const std::string& name : host.lookups) {
      if (std::find(first.begin(), first.end(), name) == first.end()) first.push_back(name);
    }
    EXPECT_EQ(first, c.names) << c.text;
    vantrel_release(program);
  }
}

// --- Wrong calls ------------------------------------------------------------------------

TEST(BoundErrors, AWrongCountOrAShortColumnWritesNothing) {
  vantrel_program_t* program = nullptr;
  vantrel_prepare("a+b", &program);
  ASSERT_NE(program, nullptr);
  const value_t values[3] = {Real(1), Real(2), Real(3)};
  value_t result = Error('?', 0);
  const value_t untouched = result;
  EXPECT_EQ(vantrel_run_row(program, values, 1, nullptr, nullptr, &result),
            VANTREL_RUN_WRONG_COUNT);
  EXPECT_EQ(vantrel_run_row(program, values, 3, nullptr, nullptr, &result),
            VANTREL_RUN_WRONG_COUNT);
  EXPECT_EQ(std::memcmp(&result, &untouched, sizeof result), 0);

  const double reals[2] = {1, 2};
  value_t results[3] = {untouched, untouched, untouched};
  vantrel_column_t columns[2] = {{VANTREL_COLUMN_REALS, 2, reals, Integer(0)},
                                 {VANTREL_COLUMN_VALUE, 0, nullptr, Real(1)}};
  EXPECT_EQ(vantrel_run_table(program, columns, 1, results, 2, nullptr, nullptr),
            VANTREL_RUN_WRONG_COUNT);
  EXPECT_EQ(vantrel_run_table(program, columns, 2, results, 3, nullptr, nullptr),
            VANTREL_RUN_BAD_COLUMN);
  columns[1].kind = 7;
  EXPECT_EQ(vantrel_run_table(program, columns, 2, results, 2, nullptr, nullptr),
            VANTREL_RUN_BAD_COLUMN);
  for (const value_t& r : results) EXPECT_EQ(std::memcmp(&r, &untouched, sizeof r), 0);
  columns[1].kind = VANTREL_COLUMN_VALUE;
  EXPECT_EQ(vantrel_run_table(program, columns, 2, results, 2, nullptr, nullptr), VANTREL_RUN_DONE);
  EXPECT_TRUE(IsReal(results[0], 2.0));
  EXPECT_TRUE(IsReal(results[1], 3.0));
  EXPECT_EQ(std::memcmp(&results[2], &untouched, sizeof(value_t)), 0);  // past the rows
  vantrel_release(program);

  // A null program, as vantrel_run: no names, the error of a null text.
  const value_t null_text = Eval(nullptr, nullptr, nullptr);
  EXPECT_EQ(vantrel_run_row(nullptr, nullptr, 0, nullptr, nullptr, &result), VANTREL_RUN_DONE);
  EXPECT_EQ(std::memcmp(&result, &null_text, sizeof result), 0);
  EXPECT_EQ(vantrel_run_table(nullptr, nullptr, 0, results, 2, nullptr, nullptr), VANTREL_RUN_DONE);
  EXPECT_EQ(std::memcmp(&results[1], &null_text, sizeof result), 0);
}

// --- Modes, size ------------------------------------------------------------------------

// In any mode of the host the table and each row compute in the default modes and leave
// the host's; so does a program that computes nothing (a number, a name, a folded result).
TEST(BoundModes, AnyHostModeGivesTheDefaultModesResultsAndIsRestored) {
  const char* const texts[] = {
      "a/3+b*0.1", "sin(a)+sqrt(b)", "a^0.5*exp(b)", "1e-310*a+b/7", "1+2", "a", "1/3", "sin(30)"};
  for (const char* text : texts) {
    vantrel_program_t* program = nullptr;
    vantrel_prepare(text, &program);
    ASSERT_NE(program, nullptr);
    const size_t count = vantrel_names(program, nullptr);
    std::vector<double> a(100), b(100);
    for (size_t r = 0; r < a.size(); ++r) {
      a[r] = 0.1 * double(r) + 1e-309;
      b[r] = 1.0 / (1.0 + double(r));
    }
    std::vector<vantrel_column_t> columns;
    for (size_t i = 0; i < count; ++i) {
      columns.push_back({VANTREL_COLUMN_REALS, a.size(), i % 2 ? b.data() : a.data(), Integer(0)});
    }
    std::vector<value_t> expected(a.size()), got(a.size());
    ASSERT_EQ(vantrel_run_table(program, columns.data(), count, expected.data(), a.size(), nullptr,
                                nullptr),
              0);
    for (const FloatModes& modes : kHostModes) {
      if (!MachineKeeps(modes)) continue;  // an emulator may keep no traps
      SetFloatState(modes);
      vantrel_run_table(program, columns.data(), count, got.data(), got.size(), nullptr, nullptr);
      const FloatState after = ReadFloatState();
      SetFloatState(kDefaultModes);
      EXPECT_TRUE(HostHasItsModesBack(after, modes)) << modes.name << ": " << after;
      EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(value_t)), 0)
          << text << " in " << modes.name;

      for (size_t r = 0; r < a.size(); ++r) {
        std::vector<value_t> row;
        for (size_t i = 0; i < count; ++i) row.push_back(Real(i % 2 ? b[r] : a[r]));
        SetFloatState(modes);
        vantrel_run_row(program, row.data(), count, nullptr, nullptr, &got[r]);
        const FloatState after_row = ReadFloatState();
        SetFloatState(kDefaultModes);
        EXPECT_TRUE(HostHasItsModesBack(after_row, modes)) << modes.name << ": " << after_row;
      }
      EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(value_t)), 0)
          << text << " row by row in " << modes.name;
    }
    vantrel_release(program);
  }
}

TEST(BoundSize, AMillionRowsAreEachRowsEval) {
  vantrel_program_t* program = nullptr;
  vantrel_prepare("a*b+sqrt(a)-b/3", &program);
  ASSERT_NE(program, nullptr);
  constexpr size_t kRows = 1000000;
  std::vector<double> a(kRows);
  std::vector<int32_t> b(kRows);
  for (size_t r = 0; r < kRows; ++r) {
    a[r] = double(r) * 0.37 - 1000.0;  // some negative: messages in those rows
    b[r] = int32_t(r % 1013) - 500;
  }
  const vantrel_column_t columns[2] = {{VANTREL_COLUMN_REALS, kRows, a.data(), Integer(0)},
                                       {VANTREL_COLUMN_INTEGERS, kRows, b.data(), Integer(0)}};
  std::vector<value_t> results(kRows);
  std::vector<Message> messages;
  {
    const MessageCollector collector(CollectWithRow);
    ASSERT_EQ(vantrel_run_table(program, columns, 2, results.data(), kRows, nullptr, nullptr), 0);
    messages = collector.messages;
  }
  size_t next_message = 0;
  for (size_t r = 0; r < kRows; r += 1) {
    // Each operation rounded on its own, as the library computes it (no fused product).
    const volatile double product = a[r] * b[r];
    const volatile double sum = product + (a[r] < 0 ? std::nan("") : std::sqrt(a[r]));
    const double expected = sum - b[r] / 3.0;
    if (a[r] < 0) {
      ASSERT_LT(next_message, messages.size());
      EXPECT_EQ(messages[next_message], (Message{r, "sqrt: DOMAIN error"}));
      ++next_message;
      ASSERT_TRUE(std::isnan(results[r].rval)) << r;
    } else {
      ASSERT_TRUE(IsReal(results[r], expected)) << r;
    }
  }
  EXPECT_EQ(next_message, messages.size());
  vantrel_release(program);
}

TEST(BoundSize, AProgramOfTenThousandStepsRunsAsEval) {
  // Sums and products waiting at once, both slot kinds, and names by the thousand.
  std::string sum;
  for (int i = 0; i < 10000; ++i) {
    sum += 'a';
    sum += std::to_string(i % 1500);
    sum += i % 3 ? '+' : '*';
  }
  sum += "1";
  // Rows beyond one block of a program with this many slots.
  const std::string texts[] = {sum, Repeat("(a*b)+(", 5000) + "c" + Repeat(")", 5000),
                               Repeat("(a\\b)+(", 3000) + "c" + Repeat(")", 3000)};
  for (const std::string& text : texts) {
    ASSERT_TRUE(Prepares(text)) << text.substr(0, 30);
    EXPECT_TRUE(RunsAsEvalEveryWay(text, SharedFixture, {1, 30}));
  }
}

}  // namespace
}  // namespace vantrel::testing
