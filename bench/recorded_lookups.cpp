#include "recorded_lookups.h"

#include <cstring>

#include "host.h"
#include "vantrel.h"

namespace bench {

namespace {

// The lookup that records what it is asked; Eval's callbacks carry no context of their own.
thread_local std::vector<std::array<char, 8>>* recorded = nullptr;

value_t RecordingLookup(const char* name) {
  std::array<char, 8> copy{};
  std::strncpy(copy.data(), name, copy.size() - 1);
  recorded->push_back(copy);
  return LookupVariable(name);
}

}  // namespace

std::vector<std::array<char, 8>> LookupsOf(const std::string& text) {
  std::vector<std::array<char, 8>> names;
  recorded = &names;
  Eval(text.c_str(), RecordingLookup, nullptr);
  recorded = nullptr;
  return names;
}

}  // namespace bench
