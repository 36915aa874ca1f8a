// vantrel::Expression's runs with bound values, as a C++20 host writes them: names(),
// evaluate_row and evaluate_table with the three kinds of vantrel::Column, the messages
// of a table with their rows, and the clear errors of a wrong call.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "vantrel.hpp"

namespace {

// Ties the ways of running an expression to one another: the names it lists fix the order in which
// values or columns are given, and a row or table run must then give what evaluate gives with a
// lookup. A row takes one value for each name; a table takes one column for each name and writes
// into a results vector whose size is the number of rows. Wrong counts throw, while a text that
// cannot be prepared gives an error value instead. This helper copies the string views into
// strings so that the whole list can be compared at once.
std::vector<std::string> NamesOf(const vantrel::Expression& expression) {
  std::vector<std::string> names;
  for (const std::string_view name : expression.names()) names.emplace_back(name);
  return names;
}

TEST(ExpressionNames, AreTheNamesAsTheLookupReceivesThemInTheOrderTheyAreAsked) {
  // The sum in brackets applies before the product reads Price.
  const vantrel::Expression expression("Price * (1 + RATE) + sin(Angle) + price");
  // Price is written twice, in two spellings, but listed once, at its first reading. The sine asks
  // for $deg, the degree mode, after its argument's angle.
  EXPECT_EQ(NamesOf(expression), (std::vector<std::string>{"rate", "price", "angle", "$deg"}));
  EXPECT_EQ(expression.names().size(), 4u);
  EXPECT_EQ(expression.names()[1], "price");
  const vantrel::Expression invalid("1 +");
  EXPECT_TRUE(invalid.names().empty());
}

TEST(ExpressionRows, GiveWhatEvaluateGivesWithTheValuesBound) {
  const vantrel::Expression expression("price * (1 + rate) + n \\ 2");
  ASSERT_EQ(NamesOf(expression), (std::vector<std::string>{"rate", "price", "n"}));
  const vantrel::Value bound = expression.evaluate_row({0.25, 100.0, 7});
  const vantrel::Value looked_up = expression.evaluate([](const char* name) -> vantrel::Value {
    const std::string n = name;
    return n == "price"  ? vantrel::Value(100.0)
           : n == "rate" ? vantrel::Value(0.25)
                         : vantrel::Value(7);
  });
  // Comparing the whole record also catches a difference in kind or in unused bytes, which
  // comparing the numbers would miss.
  EXPECT_EQ(std::memcmp(&bound.record(), &looked_up.record(), sizeof(vantrel_value_t)), 0);
  EXPECT_EQ(bound.as_double(), 128.0);
}

TEST(ExpressionRows, PassOtherNamesToTheLookupAndAssignmentsToAssign) {
  // x's value is the name y, which no text name binds: the lookup answers it.
  const vantrel::Expression expression("v = x + 1");
  std::vector<std::string> asked, assigned;
  // One value is enough, since v is only assigned and is not among the names to bind. The lookup
  // is asked for y alone, never for x, and 2.5 + 1 gives 3.5.
  const vantrel::Value result = expression.evaluate_row(
      std::vector<vantrel::Value>{vantrel::Value(vantrel_name("y"))},
      [&](const char* name) {
        asked.emplace_back(name);
        return 2.5;
      },
      [&](const char* name, const vantrel::Value&) { assigned.emplace_back(name); });
  EXPECT_EQ(result.as_double(), 3.5);
  EXPECT_EQ(asked, std::vector<std::string>{"y"});
  EXPECT_EQ(assigned, std::vector<std::string>{"v"});
}

TEST(ExpressionTables, GiveEachRowsResultFromColumnsOfEveryKind) {
  const vantrel::Expression expression("a * b + c");
  const std::vector<double> a = {1.5, -2.0, 0.25};
  const std::vector<std::int32_t> b = {2, 3, -4};
  std::vector<vantrel::Value> results(3);
  // The third column is a single number that serves all three rows. The last row is 0.25 * -4 + 10
  // = 9.
  expression.evaluate_table({vantrel::Column(a), vantrel::Column(b), vantrel::Column(10)}, results);
  for (size_t r = 0; r < results.size(); ++r) {
    const vantrel::Value row = expression.evaluate_row({a[r], b[r], 10});
    EXPECT_EQ(std::memcmp(&results[r].record(), &row.record(), sizeof(vantrel_value_t)), 0) << r;
  }
  EXPECT_EQ(results[2].as_double(), 9.0);
}

TEST(ExpressionTables, CallAssignRowByRowAndMarkEachMessageWithItsRow) {
  const vantrel::Expression expression("v = sqrt(a)");
  const std::vector<double> a = {4.0, -1.0, 9.0, -4.0};
  std::vector<vantrel::Value> results(a.size());
  std::vector<double> assigned;
  std::vector<vantrel::MathMessage> messages;
  // Assign is called for failing rows too, so the index in assigned is the row: 2, NaN, 3, NaN.
  // The messages come only from rows 1 and 3, counted from zero.
  expression.evaluate_table(
      {vantrel::Column(a)}, results, nullptr,
      [&](const char*, const vantrel::Value& value) { assigned.push_back(value.as_double()); },
      messages);
  ASSERT_EQ(assigned.size(), 4u);
  EXPECT_EQ(assigned[2], 3.0);
  EXPECT_TRUE(std::isnan(assigned[1]));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "sqrt: DOMAIN error");
  EXPECT_EQ(messages[0].row, 1u);
  EXPECT_EQ(messages[1].row, 3u);
  // Without a table a message carries row 0.
  std::vector<vantrel::MathMessage> single;
  expression.evaluate_row({-1.0}, nullptr, nullptr, single);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].row, 0u);
}

TEST(ExpressionErrors, AWrongNumberOfValuesOrAShortColumnIsAClearError) {
  const vantrel::Expression expression("a + b");
  EXPECT_THROW(expression.evaluate_row({1.0}), std::invalid_argument);
  EXPECT_THROW(expression.evaluate_row({1.0, 2.0, 3.0}), std::invalid_argument);
  const std::vector<double> short_column = {1.0};
  // The results start at -1 so that a write before the exception would show.
  std::vector<vantrel::Value> results(2, vantrel::Value(-1));
  // One column for two names fails on the count of columns.
  EXPECT_THROW(expression.evaluate_table({vantrel::Column(short_column)}, results),
               std::invalid_argument);
  // Here the count is right, but two results ask for two rows and the first column has only one
  // value. The single number beside it fits any number of rows.
  EXPECT_THROW(
      expression.evaluate_table({vantrel::Column(short_column), vantrel::Column(1.0)}, results),
      std::invalid_argument);
  EXPECT_EQ(results[0].as_integer(), -1);  // nothing written
}

TEST(ExpressionTables, OfNoRowsWriteAndCallNothing) {
  const vantrel::Expression expression("v = a + 1");
  int assigned = 0;
  std::vector<vantrel::Value> results;
  // The empty results vector makes this a table of no rows, so an empty column is long enough. The
  // temporary vector lives until the call ends.
  expression.evaluate_table({vantrel::Column(std::vector<double>{})}, results, nullptr,
                            [&](const char*, const vantrel::Value&) { ++assigned; });
  EXPECT_EQ(assigned, 0);
}

// A moved expression keeps its names and runs; the one it came from has none.
TEST(ExpressionMoves, TakeTheNamesAndTheRunsAlong) {
  vantrel::Expression from("a + b");
  // The target starts with a program of its own, so the assignment has to replace both its names
  // and its runs.
  vantrel::Expression to("1");
  to = std::move(from);
  EXPECT_EQ(NamesOf(to), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(to.evaluate_row({1.0, 2.0}).as_double(), 3.0);
  const vantrel::Expression constructed(std::move(to));
  EXPECT_EQ(constructed.evaluate_row({2.0, 2.0}).as_double(), 4.0);
  // With no names left, two values are too many, so the call fails on the count.
  EXPECT_THROW(to.evaluate_row({1.0, 2.0}), std::invalid_argument);  // NOLINT: moved from
}

TEST(ExpressionErrors, ATextThatCannotBePreparedGivesItsErrorInEveryRow) {
  const vantrel::Expression expression("(1");
  // A failed text has no names, so an empty row is the matching call. The error comes back as a
  // value and nothing is thrown.
  EXPECT_EQ(expression.evaluate_row({}).error_code(), '$');
  std::vector<vantrel::Value> results(3);
  expression.evaluate_table({}, results);
  for (const vantrel::Value& result : results) EXPECT_EQ(result.error_code(), '$');
}

}  // namespace
