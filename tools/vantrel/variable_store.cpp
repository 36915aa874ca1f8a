/*
 * Passes lookups and assignments straight to Variables with the name as given; only CanonicalName
 * tests it first.
 */
#include "variable_store.h"

namespace vantrel::calculator {

std::optional<std::string> VariableStore::CanonicalName(std::string_view name) {
  // Tested before key is called, so "2x" gives nothing, not a key.
  if (!Variables::is_name(name)) return std::nullopt;
  return Variables::key(name);
}

const value_t* VariableStore::Find(std::string_view name) const {
  const Value* value = variables_.find(name);
  return value ? &value->record() : nullptr;
}

void VariableStore::Set(std::string_view name, value_t value) { variables_.set(name, value); }

}  // namespace vantrel::calculator
