/*
 * Wraps fparser, muparser and, when enabled, tinyexpr so that they evaluate expressions over the
 * same variables. The one-shot classes parse anew in each Evaluate, while the prepared ones parse
 * in their constructor. Each object fills its own values_ from kVariables before its parser uses
 * them.
 */
#include "peers.h"

namespace bench {

namespace {

template <typename Values>
void FillValues(Values& values) {
  for (size_t i = 0; i < kVariables.size(); ++i) values[i] = kVariables[i].value;
}

// muparser keeps the address of each value, not a copy, so values must stay in place as long as
// the parser uses it.
template <typename Values>
void DefineVariables(mu::Parser& parser, Values& values) {
  FillValues(values);
  for (size_t i = 0; i < kVariables.size(); ++i) {
    parser.DefineVar(std::string(kVariables[i].name), &values[i]);
  }
}

}  // namespace

FparserOneShot::FparserOneShot() { FillValues(values_); }

bool FparserOneShot::Evaluate(const std::string& expression, double& result) {
  // Parse answers -1 on success, else the position of the error.
  if (parser_.Parse(expression, VariableList()) >= 0) return false;
  result = parser_.Eval(values_.data());
  return true;
}

MuparserOneShot::MuparserOneShot() { DefineVariables(parser_, values_); }

// SetExpr discards the compiled form, so each call pays for parsing again. On an error result is
// left as it was.
bool MuparserOneShot::Evaluate(const std::string& expression, double& result) {
  try {
    parser_.SetExpr(expression);
    result = parser_.Eval();
    return true;
  } catch (const mu::Parser::exception_type&) {
    return false;
  }
}

MuparserPrepared::MuparserPrepared(const std::string& expression) {
  DefineVariables(parser_, values_);
  try {
    parser_.SetExpr(expression);
    parser_.Eval();  // the first Eval compiles; later ones run the compiled form
    parsed_ = true;
  } catch (const mu::Parser::exception_type&) {
    parsed_ = false;
  }
}

FparserPrepared::FparserPrepared(const std::string& expression) {
  FillValues(values_);
  // Optimize runs only on a parsed function, and its cost falls here, outside the later
  // evaluations.
  parsed_ = parser_.Parse(expression, VariableList()) < 0;
  if (parsed_) parser_.Optimize();
}

#if defined(VANTREL_BENCH_TINYEXPR)
TinyexprPrepared::TinyexprPrepared(const std::string& expression) {
  FillValues(values_);
  // Needed only during te_compile: the compiled expression keeps the addresses in values_, not
  // this array. A failed compile leaves expression_ null.
  std::array<te_variable, kVariables.size()> variables{};
  for (size_t i = 0; i < kVariables.size(); ++i) {
    variables[i] = {kVariables[i].name, &values_[i], TE_VARIABLE, nullptr};
  }
  int error = 0;
  expression_ = te_compile(expression.c_str(), variables.data(), int(variables.size()), &error);
}
#endif

}  // namespace bench
