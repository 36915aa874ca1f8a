// A formula over the rows of a table, the way a spreadsheet column or a report computes
// one: the text is prepared once with vantrel::Expression, and each row is one run whose
// lookup answers the row's columns by name. A run gives what vantrel::evaluate would give
// on the text, at a fraction of the cost, since nothing is read again.
//
//   table_host [FORMULA]
//
// Prints the formula's value for each row of a small table of orders, and the total; with
// no formula, "price * quantity * (1 - discount)". A malformed formula is reported with
// the position of its error, before any row is computed.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "vantrel.hpp"

namespace {

struct Order {
  const char* item;
  double price;
  int quantity;
  double discount;
};

const std::vector<Order> kOrders = {
    {"pencils", 0.35, 120, 0.10},
    {"paper", 4.20, 15, 0.00},
    {"ink", 12.75, 4, 0.05},
    {"stapler", 9.90, 2, 0.00},
};

}  // namespace

int main(int argc, char** argv) {
  const char* formula = argc > 1 ? argv[1] : "price * quantity * (1 - discount)";
  const vantrel::Expression expression(formula);
  if (!expression.ok()) {
    const vantrel::Value error = expression.error();
    std::cerr << formula << "\n"
              << std::string(error.error_position(), ' ') << "^ " << error.error_text() << "\n";
    return 1;
  }
  double total = 0;
  for (const Order& order : kOrders) {
    // The row's columns by name; any other name is the integer 0, as Eval's own lookup.
    const auto row = [&order](const char* name) -> vantrel::Value {
      if (std::strcmp(name, "price") == 0) return order.price;
      if (std::strcmp(name, "quanti") == 0) return order.quantity;  // six characters count
      if (std::strcmp(name, "discou") == 0) return order.discount;
      return vantrel_int(0);
    };
    const vantrel::Value value = expression.evaluate(row);
    if (value.is_error()) {
      std::cerr << order.item << ": " << value.error_text() << "\n";
      return 1;
    }
    std::cout << order.item << ": " << value.as_double() << "\n";
    total += value.as_double();
  }
  std::cout << "total: " << total << "\n";
  return 0;
}
