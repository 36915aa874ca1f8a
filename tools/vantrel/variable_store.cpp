#include "variable_store.h"

namespace vantrel::calculator {

namespace {

// Only the first six characters of a name count, as in the expression language.
constexpr std::size_t kSignificantLength = 6;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> VariableStore::CanonicalName(std::string_view name) {
  if (name.empty() || !IsLetter(name.front())) return std::nullopt;
  std::string canonical;
  for (char c : name) {
    if (!IsLetter(c) && !IsDigit(c)) return std::nullopt;
    if (canonical.size() < kSignificantLength) {
      canonical += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  return canonical;
}

const value_t* VariableStore::Find(std::string_view name) const {
  const auto found = variables_.find(name);
  return found == variables_.end() ? nullptr : &found->second;
}

void VariableStore::Set(std::string_view name, value_t value) {
  variables_.insert_or_assign(std::string(name), value);
}

}  // namespace vantrel::calculator
