// exprtk, compiled in a file of its own (its header takes a minute): an expression with
// the variables added to its symbol table by reference, value() per row.
#pragma once

#include <memory>
#include <string>

namespace bench {

class ExprtkExpression {
 public:
  // names[i] is bound to values[i], which the caller sets before each value().
  ExprtkExpression(const std::string& text, const char* const* names, double* values, size_t count);
  ~ExprtkExpression();
  bool compiled() const { return compiled_; }
  double value() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  bool compiled_ = false;
};

}  // namespace bench
