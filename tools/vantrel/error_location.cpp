#include "error_location.h"

#include "api/failing_operation.h"
#include "vantrel.hpp"

namespace vantrel::calculator {

namespace {

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

// The operation in words, and how to mend it where the words do not say.
ErrorCause InWords(const FailingOperation& operation) {
  ErrorCause cause{operation.code, operation.position, "", ""};
  if (operation.code == VANTREL_ERROR_TOO_FEW_OPERANDS) {
    cause.words = "too few operands for " + Quoted(operation.token);
    if (operation.unary) cause.advice = "put what follows it in brackets";
  } else if (operation.unary) {
    cause.words = "unknown function " + Quoted(operation.token);
  } else {
    cause.words = Quoted(operation.token) + " without a variable name on its left";
  }
  return cause;
}

}  // namespace

std::optional<ErrorCause> FindErrorCause(std::string_view text, char code) {
  if (code != VANTREL_ERROR_TOO_FEW_OPERANDS && code != VANTREL_ERROR_CANNOT_APPLY) return {};
  // The library reads the text up to its first NUL, as Eval does.
  const std::string terminated(text);
  const std::optional<FailingOperation> operation = FindFailingOperation(terminated.c_str());
  if (!operation || operation->code != code) return std::nullopt;
  return InWords(*operation);
}

}  // namespace vantrel::calculator
