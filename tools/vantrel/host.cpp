#include "host.h"

#include <numbers>
#include <set>

namespace vantrel::calculator {

namespace {

constexpr std::string_view kDegreeMode = "$deg";

}  // namespace

Host::Host() { set_degrees(false); }

std::optional<std::string> Host::CanonicalName(std::string_view name) {
  if (!Variables::is_name(name)) return std::nullopt;
  return Variables::key(name);
}

void Host::SetConstants() {
  Set("pi", vantrel_real(std::numbers::pi));
  Set("e", vantrel_real(std::numbers::e));
}

void Host::Set(std::string_view name, const Value& value) { variables_.set(name, value); }

bool Host::Holds(std::string_view name) const { return variables_.find(name) != nullptr; }

bool Host::degrees() const {
  const Value* mode = variables_.find(kDegreeMode);
  return mode && mode->as_integer() != 0;
}

void Host::set_degrees(bool on) { variables_.set(kDegreeMode, vantrel_int(on ? 1 : 0)); }

Value Host::Evaluate(const std::string& text, std::ostream& warnings) {
  std::set<std::string> warned;  // one warning per unknown name is enough
  // The table holds only numbers (assign never receives a name), so no answer starts a
  // name chain: a name it does not know is simply one it holds no value for.
  const auto lookup = [&](const char* name) -> Value {
    if (const Value* value = variables_.find(name)) return *value;
    if (warned.insert(name).second) {
      warnings << "vantrel: warning: unknown variable '" << name << "' taken as 0\n";
    }
    return Value();
  };
  return evaluate(text, lookup, variables_);
}

std::vector<std::pair<std::string, Value>> Host::NamedVariables() const {
  std::vector<std::pair<std::string, Value>> named;
  for (const auto& [name, value] : variables_) {
    if (Variables::is_name(name)) named.emplace_back(name, value);
  }
  return named;
}

}  // namespace vantrel::calculator
