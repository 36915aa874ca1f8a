// The peer libraries, used the way a program that evaluates each expression once would
// use them, and each one's compiled form, as a program that evaluates one expression many
// times uses it: fparser after Parse and Optimize, muparser after SetExpr, tinyexpr (when
// the benchmark is built with it) after te_compile, every one with its variables bound by
// address, its fastest way.
#pragma once

#include <fparser.hh>
#include <muParser.h>
#if defined(VANTREL_BENCH_TINYEXPR)
#include <tinyexpr.h>
#endif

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

// fparser with the expression parsed and optimised once: each Eval runs its bytecode.
class FparserPrepared {
 public:
  explicit FparserPrepared(const std::string& expression);
  bool parsed() const { return parsed_; }
  double Evaluate() { return parser_.Eval(values_.data()); }

 private:
  FunctionParser parser_;
  std::array<double, kVariables.size()> values_;
  bool parsed_ = false;
};

#if defined(VANTREL_BENCH_TINYEXPR)
// tinyexpr with the expression compiled once, its variables bound by address.
class TinyexprPrepared {
 public:
  explicit TinyexprPrepared(const std::string& expression);
  ~TinyexprPrepared() { te_free(expression_); }
  TinyexprPrepared(const TinyexprPrepared&) = delete;
  TinyexprPrepared& operator=(const TinyexprPrepared&) = delete;
  bool parsed() const { return expression_ != nullptr; }
  double Evaluate() const { return te_eval(expression_); }

 private:
  std::array<double, kVariables.size()> values_;
  te_expr* expression_ = nullptr;
};
#endif

// Vantrel with the expression prepared once: each run calls the host's lookup for every
// name, as Eval does; by default the lookup of a host bound for speed.
class VantrelPrepared {
 public:
  explicit VantrelPrepared(const std::string& expression) {
    vantrel_prepare(expression.c_str(), &program_);
  }
  ~VantrelPrepared() { vantrel_release(program_); }
  VantrelPrepared(const VantrelPrepared&) = delete;
  VantrelPrepared& operator=(const VantrelPrepared&) = delete;
  bool parsed() const { return program_ != nullptr; }
  value_t Evaluate(lookup_t lookup = AnswerVariable) const {
    return vantrel_run(program_, lookup, nullptr);
  }

 private:
  vantrel_program_t* program_ = nullptr;
};

}  // namespace bench
