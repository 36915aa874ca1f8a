// A formula over every row of a CSV file, the way a spreadsheet adds a computed column:
// the file's columns are read once, the formula is prepared once, and one call of
// evaluate_table computes it for all rows, each column bound to the formula's name of the
// same spelling without a call per name or per row.
//
//   csv_host FILE.csv [FORMULA]
//
// The first line of the file names the columns (a name counts by its first six characters,
// in any case); every other line holds one number for each. Prints each row's result, one
// a line, then the sum; with no formula, "price * quantity * (1 - discount)". A name of
// the formula that no column has counts as 0 (and "$deg" too: radians). A malformed
// formula is reported with the position of its error; a math-error message (sqrt of a
// negative number, ...) is shown with its row.
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "vantrel.hpp"

namespace {

struct Table {
  std::vector<std::string> names;            // as the library keeps them: vantrel::Variables::key
  std::vector<std::vector<double>> columns;  // one for each name
  size_t rows = 0;
};

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream stream(line);
  std::string cell;
  while (std::getline(stream, cell, ',')) cells.push_back(cell);
  return cells;
}

bool ReadTable(const char* path, Table& table) {
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line)) return false;
  for (const std::string& name : Cells(line)) table.names.push_back(vantrel::Variables::key(name));
  table.columns.resize(table.names.size());
  while (std::getline(file, line)) {
    if (line.empty()) continue;
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() != table.names.size()) return false;
    for (size_t c = 0; c < cells.size(); ++c)
      table.columns[c].push_back(std::strtod(cells[c].c_str(), nullptr));
    ++table.rows;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: csv_host FILE.csv [FORMULA]\n";
    return 2;
  }
  Table table;
  if (!ReadTable(argv[1], table)) {
    std::cerr << argv[1] << ": not a table of numbers with a line of names\n";
    return 2;
  }
  const char* formula = argc > 2 ? argv[2] : "price * quantity * (1 - discount)";
  const vantrel::Expression expression(formula);
  if (!expression.ok()) {
    const vantrel::Value error = expression.error();
    std::cerr << formula << "\n"
              << std::string(error.error_position(), ' ') << "^ " << error.error_text() << "\n";
    return 1;
  }
  // A column for each of the formula's names, in the order names() gives them.
  std::vector<vantrel::Column> columns;
  for (const std::string_view name : expression.names()) {
    size_t c = 0;
    while (c < table.names.size() && table.names[c] != name) ++c;
    if (c < table.names.size()) {
      columns.emplace_back(std::span<const double>(table.columns[c]));
    } else {
      columns.emplace_back(vantrel::Value(0));  // the same for every row
    }
  }
  std::vector<vantrel::Value> results(table.rows);
  std::vector<vantrel::MathMessage> messages;
  expression.evaluate_table(columns, results, nullptr, nullptr, messages);
  for (const vantrel::MathMessage& message : messages) {
    std::cerr << "row " << message.row + 1 << ": " << message.text << "\n";
  }
  double sum = 0;
  for (const vantrel::Value& result : results) {
    std::cout << result << "\n";
    if (!result.is_error()) sum += result.as_double();
  }
  std::cout << "sum: " << sum << "\n";
  return 0;
}
