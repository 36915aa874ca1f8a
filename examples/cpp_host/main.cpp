// A C++ host for Vantrel: a session keeps the variables in a map, stores what '='
// assigns, answers "$deg" from its degree-mode switch, and shows errors with their code
// and position. A name the session does not know stops the evaluation with an exception
// thrown from the lookup callback, which comes out of Eval unchanged.
//
//   cpp_host [--deg] [EXPRESSION...]
//
// Evaluates the expressions in turn, sharing one session; with none, reads one
// expression per line from standard input, where ":deg" and ":rad" switch the angle
// unit and ":vars" lists the variables.
#include <charconv>
#include <cstring>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "vantrel.h"

namespace {

class UnknownVariable : public std::runtime_error {
 public:
  explicit UnknownVariable(const std::string& name)
      : std::runtime_error("unknown variable '" + name + "'") {}
};

value_t IntegerValue(int32_t i) {
  value_t v{};
  v.kind = VT_INT;
  v.ival = i;
  return v;
}

std::string FormatValue(const value_t& v) {
  if (v.kind & VT_REAL) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v.rval).ptr;  // shortest form
    return std::string(text, end);
  }
  if (v.kind & VT_INT) return std::to_string(v.ival) + " (integer)";
  return "(value of kind " + std::to_string(v.kind) + ")";
}

const char* DescribeError(uint8_t code) {
  switch (code) {
    case '!': return "character that can begin no token";
    case '"': return "operand expected";
    case '#': return "operator expected";
    case '$': return "bracket mismatch";
    case '%': return "malformed number";
    case '&': return "out of memory";
    case 'A': return "an operator lacks an operand";
    case 'B': return "unknown function or misplaced '='";
    default: return "unknown error";
  }
}

std::string FormatError(const std::string& expression, const value_t& error) {
  std::string shown = expression + "\n";
  // Codes A and B are found while evaluating and carry no place in the text.
  const bool has_place = error.code != 'A' && error.code != 'B';
  if (has_place) shown += std::string(error.position, ' ') + "^\n";
  shown += "error ";
  shown += static_cast<char>(error.code);
  if (has_place) {
    shown += " at position " + std::to_string(error.position);
    if (expression.size() > 255) shown += " (modulo 256)";
  }
  return shown + ": " + DescribeError(error.code);
}

// The callbacks are plain functions without a context argument, so the session that
// is evaluating is found through a per-thread pointer.
class Session {
 public:
  bool degrees = false;

  value_t Evaluate(const std::string& expression) {
    Session* const outer = current_;  // restored also when an exception passes
    current_ = this;
    struct Restore {
      Session* outer;
      ~Restore() { current_ = outer; }
    } restore{outer};
    return Eval(expression.c_str(), &Session::Lookup, &Session::Assign);
  }

  void ListVariables(std::ostream& out) const {
    for (const auto& [name, value] : variables_) out << name << " = " << FormatValue(value) << "\n";
  }

 private:
  // Asked for each name whose value a conversion needs, and for "$deg" once per
  // application of sin, cos, tan, asin, acos and atan.
  static value_t VANTREL_CALLBACK Lookup(const char* name) {
    const std::string_view key(name);
    if (key == "$deg") return IntegerValue(current_->degrees ? 1 : 0);
    const auto found = current_->variables_.find(key);
    if (found == current_->variables_.end()) throw UnknownVariable(name);
    return found->second;
  }

  // Called once per '=' applied, with the right-hand value already resolved.
  static void VANTREL_CALLBACK Assign(const char* name, value_t value) {
    current_->variables_.insert_or_assign(name, value);
  }

  static thread_local Session* current_;
  std::map<std::string, value_t, std::less<>> variables_;  // found by string_view
};

thread_local Session* Session::current_ = nullptr;

// Evaluates one expression and shows its result; false for an error.
bool Run(Session& session, const std::string& expression) {
  std::cout.flush();  // math-error messages go to standard error: keep them in order
  try {
    const value_t result = session.Evaluate(expression);
    if (result.kind == VT_KIND_ERROR) {
      std::cout << FormatError(expression, result) << "\n";
      return false;
    }
    std::cout << FormatValue(result) << "\n";
    return true;
  } catch (const UnknownVariable& unknown) {
    std::cout << expression << "\nerror: " << unknown.what() << "\n";
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Session session;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--deg") == 0) {
    session.degrees = true;
    first = 2;
  }

  bool all_ok = true;
  if (first < argc) {
    for (int i = first; i < argc; ++i) all_ok = Run(session, argv[i]) && all_ok;
    return all_ok ? 0 : 1;
  }

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == ":deg" || line == ":rad") {
      session.degrees = line == ":deg";
      std::cout << (session.degrees ? "angles in degrees\n" : "angles in radians\n");
    } else if (line == ":vars") {
      session.ListVariables(std::cout);
    } else if (!line.empty()) {
      all_ok = Run(session, line) && all_ok;
    }
  }
  return all_ok ? 0 : 1;
}
