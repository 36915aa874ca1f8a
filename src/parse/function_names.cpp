#include "parse/function_names.h"

#include <array>
#include <cstddef>

#include "value/record.h"

namespace vantrel {

namespace {

// The built-in names are spread over 32 slots by one multiplication, so that a name is
// checked against at most one candidate. The multiplier is searched for here, at compile
// time: the first odd multiple of 2^64 / golden ratio (Fibonacci hashing) under which no
// two names share a slot. Adding a function needs no new constant.
constexpr unsigned kSlotBits = 5;
constexpr size_t kSlotCount = size_t{1} << kSlotBits;
constexpr uint64_t kFibonacciMultiplier = 0x9E3779B97F4A7C15;

constexpr size_t SlotOf(uint64_t word, uint64_t multiplier) {
  return static_cast<size_t>((word * multiplier) >> (64 - kSlotBits));
}

constexpr bool SpreadsWithoutCollision(uint64_t multiplier) {
  std::array<bool, kSlotCount> taken{};
  for (const FunctionInfo& function : kFunctions) {
    const size_t slot = SlotOf(PackName(function.name), multiplier);
    if (taken[slot]) return false;
    taken[slot] = true;
  }
  return true;
}

constexpr uint64_t FindMultiplier() {
  for (uint64_t odd = 1; odd < 100000; odd += 2) {
    if (SpreadsWithoutCollision(kFibonacciMultiplier * odd)) return kFibonacciMultiplier * odd;
  }
  return 0;  // none: fails the check below
}

constexpr uint64_t kMultiplier = FindMultiplier();
static_assert(kMultiplier != 0, "no multiplier spreads the function names: use more slots");

struct Slot {
  uint64_t word;  // 0 marks an empty slot: no name packs to 0
  const FunctionInfo* function;
};

inline constexpr auto kSlots = [] {
  std::array<Slot, kSlotCount> slots{};
  for (const FunctionInfo& function : kFunctions) {
    const uint64_t word = PackName(function.name);
    slots[SlotOf(word, kMultiplier)] = {word, &function};
  }
  return slots;
}();

}  // namespace

const FunctionInfo* FindFunction(uint64_t word) {
  const Slot& slot = kSlots[SlotOf(word, kMultiplier)];
  return slot.word == word ? slot.function : nullptr;
}

}  // namespace vantrel
