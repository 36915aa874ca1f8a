// The two peer libraries, used the way a program that evaluates each expression once
// would use them, plus muparser evaluating an expression it has already parsed.
#pragma once

#include <fparser.hh>
#include <muParser.h>

#include <array>
#include <memory>
#include <string>

#include "host.h"

namespace bench {

// fparser: Parse then Eval on one FunctionParser that is reused for every expression.
class FparserOneShot {
 public:
  FparserOneShot();
  // False when fparser cannot parse the expression.
  bool Evaluate(const std::string& expression, double& result);

 private:
  FunctionParser parser_;
  std::array<double, kVariables.size()> values_;
};

// muparser: SetExpr then Eval on one reused parser whose variables are defined once.
class MuparserOneShot {
 public:
  MuparserOneShot();
  bool Evaluate(const std::string& expression, double& result);

 private:
  mu::Parser parser_;
  std::array<double, kVariables.size()> values_;
};

// muparser with the expression set once: each Eval runs its compiled form only.
class MuparserPrepared {
 public:
  // Parses expression; parsed() tells whether that succeeded.
  explicit MuparserPrepared(const std::string& expression);
  bool parsed() const { return parsed_; }
  double Evaluate() { return parser_.Eval(); }

 private:
  mu::Parser parser_;
  std::array<double, kVariables.size()> values_;
  bool parsed_ = false;
};

}  // namespace bench
