#include "error_location.h"

#include <vector>

#include "vantrel.hpp"

namespace vantrel::calculator {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameCharacter(char c) { return IsNameStart(c) || IsDigit(c); }
bool IsOpening(char c) { return c == '(' || c == '{' || c == '['; }
bool IsClosing(char c) { return c == ')' || c == '}' || c == ']'; }

// Whether the library knows name as a function: it applies it instead of answering B.
// The probe's argument is one that no function refuses.
bool IsFunction(std::string_view name) {
  return evaluate(std::string(name) + "(1)").error_code() != VANTREL_ERROR_CANNOT_APPLY;
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

// The library's precedences; a higher one binds more tightly.
constexpr int kFunctionPrecedence = 100;
constexpr int kMinusPrecedence = 80;

int BinaryPrecedence(char c) {
  switch (c) {
    case '^': return 40;
    case '*': case '/': case '%': case '\\': return 30;
    case '+': case '-': return 20;
    default: return 10;  // '='
  }
}

struct Token {
  enum class Kind { kOperand, kPrefix, kBinary };
  Kind kind;
  std::size_t position;
  std::string_view text;
  int precedence = 0;    // of an operator
  bool name = false;     // an operand that is a variable's name
  bool unknown = false;  // a function that the library does not know
};

// An operator on top of a level's stack leaves it, before the incoming token is pushed,
// when it binds at least as tightly; an operand always leaves.
bool ShouldPop(const Token& top, const Token& incoming) {
  if (top.kind == Token::Kind::kOperand) return true;
  if (incoming.kind == Token::Kind::kOperand) return false;
  return top.precedence >= incoming.precedence;
}

// Converts a text that read without fault into postfix order as the library does, one
// stack per bracket level, so that the evaluation can be retraced.
class PostfixConverter {
 public:
  explicit PostfixConverter(std::string_view text) : text_(text) {}

  // One stack per open bracket level, kept on the heap: brackets may nest a million
  // deep, as the library allows.
  std::vector<Token> Convert() {
    std::vector<std::vector<Token>> levels(1);
    while (i_ < text_.size()) {
      const char c = text_[i_];
      if (c == ' ') {
        ++i_;
      } else if (IsOpening(c)) {
        ++i_;
        levels.emplace_back();
        operand_due_ = true;
      } else if (IsClosing(c)) {
        ++i_;
        EndLevel(levels.back());
        if (levels.size() > 1) levels.pop_back();
        operand_due_ = false;
      } else if (const std::optional<Token> token = Read()) {
        std::vector<Token>& stack = levels.back();
        while (!stack.empty() && ShouldPop(stack.back(), *token)) {
          output_.push_back(stack.back());
          stack.pop_back();
        }
        stack.push_back(*token);
      }
    }
    while (!levels.empty()) {
      EndLevel(levels.back());
      levels.pop_back();
    }
    return std::move(output_);
  }

 private:
  // A level's stack goes to the output from the top down.
  void EndLevel(std::vector<Token>& stack) {
    output_.insert(output_.end(), stack.rbegin(), stack.rend());
    stack.clear();
  }

  // The token at the cursor; nothing for a '+' where an operand is due, which counts not.
  std::optional<Token> Read() {
    const std::size_t start = i_;
    const char c = text_[i_];
    if (operand_due_ && c == '+') {
      ++i_;
      return std::nullopt;
    }
    if (operand_due_ && c == '-' && !StartsNumber(i_ + 1)) {
      ++i_;
      return Token{Token::Kind::kPrefix, start, text_.substr(start, 1), kMinusPrecedence};
    }
    if (IsNameStart(c)) return ReadName();
    if (IsDigit(c) || c == '.' || operand_due_) {  // a '-' here signs a number
      SkipNumber();
      if (i_ == start) ++i_;  // no number after all; the library read none either
      operand_due_ = false;
      return Token{Token::Kind::kOperand, start, text_.substr(start, i_ - start)};
    }
    ++i_;
    operand_due_ = true;
    return Token{Token::Kind::kBinary, start, text_.substr(start, 1), BinaryPrecedence(c)};
  }

  // A variable, or a function: called when '(' follows, else a built-in one that takes
  // the operand after it.
  Token ReadName() {
    const std::size_t start = i_;
    while (i_ < text_.size() && IsNameCharacter(text_[i_])) ++i_;
    const std::string_view name = text_.substr(start, i_ - start);
    const std::size_t after = text_.find_first_not_of(' ', i_);
    const bool called = after != std::string_view::npos && text_[after] == '(';
    const bool known = IsFunction(name);
    if (!called && !known) {
      operand_due_ = false;
      return Token{Token::Kind::kOperand, start, name, 0, true};
    }
    operand_due_ = !called;  // a call's argument is the bracket that follows
    return Token{Token::Kind::kPrefix, start, name, kFunctionPrecedence, false, !known};
  }

  bool StartsNumber(std::size_t at) const {
    return at < text_.size() && (IsDigit(text_[at]) || text_[at] == '.');
  }

  void SkipNumber() {
    if (text_[i_] == '-') ++i_;
    if (text_.substr(i_, 2) == "0x") {
      i_ += 2;
      while (i_ < text_.size() && IsHexDigit(text_[i_])) ++i_;
      return;
    }
    while (i_ < text_.size() && (IsDigit(text_[i_]) || text_[i_] == '.')) ++i_;
    // The exponent counts only with a digit, after an optional sign.
    if (i_ < text_.size() && (text_[i_] == 'e' || text_[i_] == 'E')) {
      std::size_t digit = i_ + 1;
      if (digit < text_.size() && (text_[digit] == '+' || text_[digit] == '-')) ++digit;
      if (digit < text_.size() && IsDigit(text_[digit])) {
        i_ = digit;
        while (i_ < text_.size() && IsDigit(text_[i_])) ++i_;
      }
    }
  }

  std::string_view text_;
  std::size_t i_ = 0;
  bool operand_due_ = true;
  std::vector<Token> output_;
};

// Retraces the evaluation of postfix on a stack that records only whether each entry is
// a variable's name, up to the first operation that fails.
std::optional<ErrorCause> FirstFailure(const std::vector<Token>& postfix) {
  std::vector<bool> names;
  for (const Token& token : postfix) {
    if (token.kind == Token::Kind::kOperand) {
      names.push_back(token.name);
      continue;
    }
    const std::size_t arity = token.kind == Token::Kind::kPrefix ? 1 : 2;
    if (names.size() < arity) {
      return ErrorCause{VANTREL_ERROR_TOO_FEW_OPERANDS, token.position,
                        "too few operands for " + Quoted(token.text),
                        arity == 1 ? "put what follows it in brackets" : ""};
    }
    if (token.unknown) {
      return ErrorCause{VANTREL_ERROR_CANNOT_APPLY, token.position,
                        "unknown function " + Quoted(token.text), ""};
    }
    if (token.text == "=" && !names[names.size() - 2]) {
      return ErrorCause{VANTREL_ERROR_CANNOT_APPLY, token.position,
                        "\"=\" without a variable name on its left", ""};
    }
    names.resize(names.size() - arity);
    names.push_back(false);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ErrorCause> FindErrorCause(std::string_view text, char code) {
  if (code != VANTREL_ERROR_TOO_FEW_OPERANDS && code != VANTREL_ERROR_CANNOT_APPLY) return {};
  const std::optional<ErrorCause> cause = FirstFailure(PostfixConverter(text).Convert());
  // The retrace holds only where it fails as the library did.
  return cause && cause->code == code ? cause : std::nullopt;
}

}  // namespace vantrel::calculator
