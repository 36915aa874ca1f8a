// A C++ host for Vantrel, written with vantrel.hpp: a session keeps the variables in a
// vantrel::Variables, which also stores what '=' assigns, answers "$deg" from its
// degree-mode switch, and shows errors with their code, position and the library's words
// for them. A name the session does not know stops the evaluation with an exception
// thrown from the lookup, which comes out of vantrel::evaluate unchanged.
//
//   cpp_host [--deg] [EXPRESSION...]
//
// Evaluates the expressions in turn, sharing one session; with none, reads one
// expression per line from standard input, where ":deg" and ":rad" switch the angle
// unit and ":vars" lists the variables.
#include <charconv>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "vantrel.hpp"

namespace {

class UnknownVariable : public std::runtime_error {
 public:
  explicit UnknownVariable(std::string_view name)
      : std::runtime_error("unknown variable '" + std::string(name) + "'") {}
};

std::string FormatValue(const vantrel::Value& v) {
  if (v.is_real()) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v.as_double()).ptr;  // shortest form
    return std::string(text, end);
  }
  if (v.is_integer()) return std::to_string(v.as_integer()) + " (integer)";
  return "(value of kind " + std::to_string(v.kind()) + ")";
}

std::string FormatError(const std::string& expression, const vantrel::Value& error) {
  std::string shown = expression + "\n";
  // The codes found while evaluating carry no place in the text.
  const char code = error.error_code();
  const bool has_place =
      code != VANTREL_ERROR_TOO_FEW_OPERANDS && code != VANTREL_ERROR_CANNOT_APPLY;
  if (has_place) shown += std::string(error.error_position(), ' ') + "^\n";
  shown += "error ";
  shown += code;
  if (has_place) {
    shown += " at position " + std::to_string(error.error_position());
    if (expression.size() > 255) shown += " (modulo 256)";
  }
  return shown + ": " + error.error_text();
}

class Session {
 public:
  bool degrees = false;

  // The lookup is a lambda bound to this session; the table itself receives what '='
  // assigns.
  vantrel::Value Evaluate(const std::string& expression) {
    return vantrel::evaluate(
        expression, [this](const char* name) { return Lookup(name); }, variables_);
  }

  void ListVariables(std::ostream& out) const {
    for (const auto& [name, value] : variables_) out << name << " = " << FormatValue(value) << "\n";
  }

 private:
  // Asked for each name whose value a conversion needs, and for "$deg" once per
  // application of sin, cos, tan, asin, acos and atan.
  vantrel::Value Lookup(std::string_view name) const {
    if (name == "$deg") return vantrel_int(degrees ? 1 : 0);
    const vantrel::Value* found = variables_.find(name);
    if (!found) throw UnknownVariable(name);
    return *found;
  }

  vantrel::Variables variables_;
};

// Evaluates one expression and shows its result; false for an error.
bool Run(Session& session, const std::string& expression) {
  std::cout.flush();  // math-error messages go to standard error: keep them in order
  try {
    const vantrel::Value result = session.Evaluate(expression);
    if (result.is_error()) {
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
