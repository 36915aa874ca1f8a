// The calculator's variables and its degree-mode switch: everything the host keeps
// between expressions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vantrel.hpp"

namespace vantrel::calculator {

class VariableStore {
 public:
  // The name as expressions spell it to the host: ASCII lower case, first six characters.
  // Nothing when name is not a variable name (a letter or '_', then letters, digits, '_').
  static std::optional<std::string> CanonicalName(std::string_view name);

  // Null when the variable has never been set. Any spelling of the name finds it.
  const value_t* Find(std::string_view name) const;
  void Set(std::string_view name, value_t value);

  bool degrees() const { return degrees_; }
  void set_degrees(bool on) { degrees_ = on; }

  // All variables, ordered by name; also what '=' assigns to.
  const Variables& variables() const { return variables_; }
  Variables& variables() { return variables_; }

 private:
  Variables variables_;
  bool degrees_ = false;
};

}  // namespace vantrel::calculator
