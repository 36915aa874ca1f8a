// The calculator as Eval's host: one vantrel::Variables table holds its variables and its
// degree mode, and expressions are evaluated against it. pi, e and ans are ordinary
// variables of this table, which the user may assign; the library knows nothing of them.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vantrel.hpp"

namespace vantrel::calculator {

class Host {
 public:
  // Radians and no variables.
  Host();

  // The name as expressions spell it to the host: ASCII lower case, first six characters.
  // Nothing when name is not a variable name (a letter or '_', then letters, digits, '_').
  static std::optional<std::string> CanonicalName(std::string_view name);

  // Sets pi and e to the doubles nearest to π and e.
  void SetConstants();
  // Any spelling of the name sets the same variable.
  void Set(std::string_view name, const Value& value);

  // Whether the table holds a value for the name, in any spelling.
  bool Holds(std::string_view name) const;

  // Degree mode is the table's "$deg" entry, which the library looks up for the
  // trigonometric functions and which no expression can name or assign.
  bool degrees() const;
  void set_degrees(bool on);

  // Evaluates text; '=' assigns to the table. A name the table does not hold counts as
  // the integer 0, with one warning line per name and evaluation on warnings.
  Value Evaluate(const std::string& text, std::ostream& warnings);

  // The variables an expression can name, ordered by name, as they spell it.
  std::vector<std::pair<std::string, Value>> NamedVariables() const;

 private:
  Variables variables_;
};

}  // namespace vantrel::calculator
