// One row without a call for its names. The steps are those a table takes over blocks of
// rows (reals of reals, program/names.h), here one row at a time: the same operations in
// the same order as RunProgram's, each name read as the real its value reads as, and
// "$deg" answered once for the whole run. Nothing calls the host, so messages and flags
// come in the run's own order; any other program, or a value that is a name, runs
// through RunBoundRow.
#include "program/row_runner.h"

#include <cstring>
#include <iterator>

#include "eval/functions.h"
#include "eval/operators.h"
#include "fpu/exception_flags.h"
#include "program/bound_row.h"
#include "program/names.h"
#include "value/conversions.h"

namespace vantrel {

namespace {

// The names and slots a run keeps in its frame; a program with more runs through
// RunBoundRow.
constexpr size_t kFrameNames = 64;
constexpr size_t kFrameSlots = 256;

struct RowPlaces {
  const char* records;
  const uint32_t* index_of_record;
  const double* names;  // each name's value as a real
  double* slots;
};

template <Mode mode>
[[gnu::always_inline]] inline double RealAt(const RowPlaces& places, double accumulator,
                                            uint32_t offset) {
  if constexpr (mode == Mode::kConstant) {
    return reinterpret_cast<const value_t*>(places.records + offset)->rval;
  } else if constexpr (mode == Mode::kName) {
    return places.names[places.index_of_record[offset / sizeof(value_t)] - 1];
  } else if constexpr (mode == Mode::kReal) {
    return places.slots[offset / sizeof(double)];
  } else {
    return accumulator;
  }
}

// The step of code kCode (StepCode's arithmetic, minus, function and whole power codes),
// as runner.cpp applies it: + - * / left before right, ^ the exponent first.
template <uint8_t kCode>
[[gnu::always_inline]] inline double Apply(const RowPlaces& places, double accumulator,
                                           const Step& step, bool degrees) {
  if constexpr (kCode < uint8_t(StepCode::kNegate)) {
    constexpr Mode left = Mode(kCode % 16 / 4), right = Mode(kCode % 4);
    constexpr int family = kCode / 16;
    if constexpr (family == 4) {
      const double y = RealAt<right>(places, accumulator, step.right);
      return PowerPrepared(RealAt<left>(places, accumulator, step.left), y);
    } else {
      const double a = RealAt<left>(places, accumulator, step.left);
      const double b = RealAt<right>(places, accumulator, step.right);
      if constexpr (family == 0) return Sum(a, b);
      if constexpr (family == 1) return a - b;
      if constexpr (family == 2) return Product(a, b);
      return a / b;
    }
  } else if constexpr (kCode < uint8_t(StepCode::kAngleFunction)) {
    return -RealAt<Mode(kCode % 4)>(places, accumulator, step.right);
  } else if constexpr (kCode < uint8_t(StepCode::kWholePower)) {
    const double x = RealAt<Mode(kCode % 4)>(places, accumulator, step.right);
    double result;
    FunctionOverRows(step.op, degrees, &x, &result, 1);
    return result;
  } else {
    return WholePowerPrepared(RealAt<Mode(kCode % 4)>(places, accumulator, step.left), step.right);
  }
}

// The code of the step of one family (the four arithmetic operators and the power, then
// the minus, the angle functions, the other functions and the whole powers) with modes.
constexpr uint8_t CodeOf(int family, int modes) {
  return uint8_t(family < 5 ? family * 16 + modes : 80 + 4 * (family - 5) + modes);
}

#define VANTREL_ADDRESS(family, modes) &&step_##family##_##modes,
#define VANTREL_HANDLER(family, modes)                                                   \
  step_##family##_##modes : accumulator =                                                \
      Apply<CodeOf(family, modes)>(places, accumulator, *step, degrees);                 \
  places.slots[step->result / sizeof(double)] = accumulator;                             \
  VANTREL_NEXT();
#define VANTREL_FOUR(each, family) each(family, 0) each(family, 1) each(family, 2) each(family, 3)
#define VANTREL_SIXTEEN(each, family)                                                         \
  VANTREL_FOUR(each, family) each(family, 4) each(family, 5) each(family, 6) each(family, 7)  \
  each(family, 8) each(family, 9) each(family, 10) each(family, 11) each(family, 12)          \
  each(family, 13) each(family, 14) each(family, 15)
#define VANTREL_ALL(each)                                                                   \
  VANTREL_SIXTEEN(each, 0) VANTREL_SIXTEEN(each, 1) VANTREL_SIXTEEN(each, 2)                \
  VANTREL_SIXTEEN(each, 3) VANTREL_SIXTEEN(each, 4) VANTREL_FOUR(each, 5)                  \
  VANTREL_FOUR(each, 6) VANTREL_FOUR(each, 7) VANTREL_FOUR(each, 8)
// Each handler jumps to the next step's itself, as the runner's do (runner.cpp).
#define VANTREL_NEXT() goto* kHandlers[uint8_t((++step)->code)]

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // the address of a label, a GNU extension

#if defined(__clang__)
#define VANTREL_OWN_JUMPS
#else
#define VANTREL_OWN_JUMPS gnu::optimize("no-crossjumping"),
#endif

[[VANTREL_OWN_JUMPS gnu::noinline]] RecordHalves RunSteps(const Program& program,
                                                        const RowPlaces& places,
                                                        const value_t* values, bool degrees) {
  static constexpr void* kHandlers[] = {
      VANTREL_ALL(VANTREL_ADDRESS)
      // The steps through the evaluator's branches, which a run of bound reals has not.
      &&finished, &&finished, &&finished, &&finished,
      &&raise_flags, &&folded_angle, &&finished};
  static_assert(std::size(kHandlers) == size_t(StepCode::kEnd) + 1);
  double accumulator = 0;
  const Step* step = program.begin();
  goto* kHandlers[uint8_t(step->code)];

  VANTREL_ALL(VANTREL_HANDLER)
raise_flags:
  RaiseFlags(ExceptionFlags::Unpacked(step->left));
  VANTREL_NEXT();
folded_angle : {
  RaiseFlags(ExceptionFlags::Unpacked(degrees ? step->left >> 16 : step->left));
  double by_unit[2];
  std::memcpy(by_unit, places.records + step->right, sizeof by_unit);
  accumulator = by_unit[degrees];
  places.slots[step->result / sizeof(double)] = accumulator;
  VANTREL_NEXT();
}

finished:
  if (program.failure() != 0) return ErrorRecord({program.failure(), 0});
  const uint32_t offset = program.result();
  const value_t* record = nullptr;
  switch (program.result_mode()) {
    case Mode::kReal: return RealRecord(places.slots[offset / sizeof(double)]);
    case Mode::kAccumulator: return RealRecord(accumulator);
    case Mode::kName: record = &values[places.index_of_record[offset / sizeof(value_t)] - 1]; break;
    default: record = reinterpret_cast<const value_t*>(places.records + offset); break;
  }
  return {record->kind, PayloadOf(*record)};  // a number, or a record of no name
}

#pragma GCC diagnostic pop

#undef VANTREL_ADDRESS
#undef VANTREL_HANDLER
#undef VANTREL_FOUR
#undef VANTREL_SIXTEEN
#undef VANTREL_ALL
#undef VANTREL_NEXT
#undef VANTREL_OWN_JUMPS

}  // namespace

RecordHalves RunRow(const EvalContext& host, const Program& program, const value_t* values) {
  const NameTable& names = program.names();
  if (!names.steps_in_bulk || names.count > kFrameNames || program.real_slots() > kFrameSlots ||
      program.result_mode() == Mode::kRecordSlot) {
    return RunBoundRow(host, program, values);
  }
  double reals[kFrameNames];
  bool degrees = false;
  for (uint32_t i = 0; i < names.count; ++i) {
    const value_t& value = values[i];
    if (int32_t(i) == names.degree) {
      int32_t unit = 0;
      if (InterpretAsInteger(value.kind, PayloadOf(value), unit) == Meaning::kName) {
        return RunBoundRow(host, program, values);
      }
      degrees = unit != 0;
    } else {
      reals[i] = 0;  // what a value of no number reads as
      if (InterpretAsReal(value.kind, PayloadOf(value), reals[i]) == Meaning::kName) {
        return RunBoundRow(host, program, values);
      }
    }
  }
  // A final name is followed while it is a name, also one with number bits.
  if (program.failure() == 0 && program.result_mode() == Mode::kName &&
      IsName(values[names.index_of_record[program.result() / sizeof(value_t)] - 1])) {
    return RunBoundRow(host, program, values);
  }
  double slots[kFrameSlots];  // deliberately left uninitialised: written before read
  const RowPlaces places{reinterpret_cast<const char*>(program.records()), names.index_of_record,
                         reals, slots};
  return RunSteps(program, places, values, degrees);
}

}  // namespace vantrel
