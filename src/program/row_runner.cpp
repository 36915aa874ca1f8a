// One row without a call for its names. The steps are those a table takes over blocks of
// rows (reals of reals, program/names.h), here one row at a time: the same operations in
// the same order as RunProgram's, each name read as the real its value reads as, and
// "$deg" answered once for the whole run. Nothing calls the host, so messages and flags
// come in the run's own order; any other program, or a value that is a name, runs
// through RunBoundRow.
#include "program/row_runner.h"

#include <cstring>
#include <iterator>

#include "base/attributes.h"
#include "eval/functions.h"
#include "eval/operators.h"
#include "fpu/exception_flags.h"
#include "program/bound_row.h"
#include "program/names.h"
#include "program/steps.h"
#include "value/conversions.h"

namespace vantrel {

namespace {

struct RowPlaces {
  const char* records;
  const uint32_t* index_of_record;
  const value_t* names;  // each name's value as a real, in its rval
  double* slots;
};

template <Mode mode>
VANTREL_ALWAYS_INLINE double RealAt(const RowPlaces& places, double accumulator, uint32_t offset) {
  if constexpr (mode == Mode::kConstant) {
    return reinterpret_cast<const value_t*>(places.records + offset)->rval;
  } else if constexpr (mode == Mode::kName) {
    return places.names[places.index_of_record[offset / sizeof(value_t)] - 1].rval;
  } else if constexpr (mode == Mode::kReal) {
    return places.slots[offset / sizeof(double)];
  } else {
    return accumulator;
  }
}

// The handlers of each family of steps (VANTREL_STEP_FAMILIES in program/steps.h), one for
// each of its codes, the families of reals as steps.h computes them.
// The families that go through the evaluator's branches never come here (the names' table
// sends their programs to RunBoundRow).
#define VANTREL_OPERAND(mode, offset) RealAt<Mode(mode)>(places, accumulator, step->offset)
#define VANTREL_PUT(real)                                    \
  accumulator = (real);                                      \
  places.slots[step->result / sizeof(double)] = accumulator; \
  VANTREL_NEXT();
#define VANTREL_REAL(name, left_mode, right_mode) \
  VANTREL_REAL_STEP_##name(VANTREL_OPERAND, VANTREL_PUT, left_mode, right_mode)
#define VANTREL_ROW_Add(left_mode, right_mode) VANTREL_REAL(Add, left_mode, right_mode)
#define VANTREL_ROW_Subtract(left_mode, right_mode) VANTREL_REAL(Subtract, left_mode, right_mode)
#define VANTREL_ROW_Multiply(left_mode, right_mode) VANTREL_REAL(Multiply, left_mode, right_mode)
#define VANTREL_ROW_Divide(left_mode, right_mode) VANTREL_REAL(Divide, left_mode, right_mode)
#define VANTREL_ROW_Power(left_mode, right_mode) VANTREL_REAL(Power, left_mode, right_mode)
#define VANTREL_ROW_Negate(left_mode, right_mode) VANTREL_REAL(Negate, left_mode, right_mode)
#define VANTREL_ROW_AngleFunction(left_mode, right_mode) \
  VANTREL_PUT(AngleFunctionInUnit(step->op, degrees, VANTREL_OPERAND(right_mode, right)))
#define VANTREL_ROW_PlainFunction(left_mode, right_mode) \
  VANTREL_REAL(PlainFunction, left_mode, right_mode)
#define VANTREL_ROW_WholePower(left_mode, right_mode) \
  VANTREL_REAL(WholePower, left_mode, right_mode)
#define VANTREL_ROW_UnaryToReal(left_mode, right_mode) __builtin_unreachable();
#define VANTREL_ROW_UnaryToRecord(left_mode, right_mode) __builtin_unreachable();
#define VANTREL_ROW_BinaryToReal(left_mode, right_mode) __builtin_unreachable();
#define VANTREL_ROW_BinaryToRecord(left_mode, right_mode) __builtin_unreachable();
#define VANTREL_ROW_RaiseFlags(left_mode, right_mode) \
  RaiseFlags(ExceptionFlags::Unpacked(step->left));   \
  VANTREL_NEXT();
#define VANTREL_ROW_FoldedAngle(left_mode, right_mode)                             \
  {                                                                                \
    RaiseFlags(ExceptionFlags::Unpacked(degrees ? step->left >> 16 : step->left)); \
    double by_unit[2];                                                             \
    std::memcpy(by_unit, places.records + step->right, sizeof by_unit);            \
    VANTREL_PUT(by_unit[degrees]);                                                 \
  }
#define VANTREL_ROW_End(left_mode, right_mode) goto finished;

#define VANTREL_HANDLER(name, index, left_mode, right_mode) \
  name##_##index : VANTREL_ROW_##name(left_mode, right_mode)
// Each handler jumps to the next step's itself, as the runner's do.
#define VANTREL_NEXT() goto* kHandlers[uint8_t((++step)->code)]

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // the address of a label, a GNU extension

// The run's result, once its steps are done.
VANTREL_ALWAYS_INLINE RecordHalves ResultOf(const Program& program, const RowPlaces& places,
                                            double accumulator, const value_t* values) {
  if (program.failure() != 0) return ErrorRecord({program.failure(), 0});
  const uint32_t offset = program.result();
  const value_t* record = nullptr;
  switch (program.result_mode()) {
    case Mode::kReal: return RealRecord(places.slots[offset / sizeof(double)]);
    case Mode::kAccumulator: return RealRecord(accumulator);
    case Mode::kName: record = &values[program.names().final_name]; break;
    default: record = reinterpret_cast<const value_t*>(places.records + offset); break;
  }
  return {record->kind, PayloadOf(*record)};  // a number, or a record of no name
}

}  // namespace

// The steps' loop itself, with its frame of slots: the entry's one call after the values'
// reading.
VANTREL_OWN_JUMPS void RunReadRow(const Program& program, const value_t* reals, bool degrees,
                                  const value_t* values, value_t* result) {
  static constexpr void* kHandlers[] = {VANTREL_STEP_FAMILIES(VANTREL_STEP_ADDRESSES)};
  static_assert(std::size(kHandlers) == kStepCodes);
  double slots[kFrameSlots];  // deliberately left uninitialised: written before read
  const RowPlaces places{reinterpret_cast<const char*>(program.records()),
                         program.names().index_of_record, reals, slots};
  double accumulator = 0;
  const Step* step = program.begin();
  goto* kHandlers[uint8_t(step->code)];

  VANTREL_STEP_FAMILIES(VANTREL_STEP_HANDLERS)

finished:
  WriteWords(result, ResultOf(program, places, accumulator, values));
}
#pragma GCC diagnostic pop

#undef VANTREL_OPERAND
#undef VANTREL_PUT
#undef VANTREL_REAL
#undef VANTREL_ROW_Add
#undef VANTREL_ROW_Subtract
#undef VANTREL_ROW_Multiply
#undef VANTREL_ROW_Divide
#undef VANTREL_ROW_Power
#undef VANTREL_ROW_Negate
#undef VANTREL_ROW_AngleFunction
#undef VANTREL_ROW_PlainFunction
#undef VANTREL_ROW_WholePower
#undef VANTREL_ROW_UnaryToReal
#undef VANTREL_ROW_UnaryToRecord
#undef VANTREL_ROW_BinaryToReal
#undef VANTREL_ROW_BinaryToRecord
#undef VANTREL_ROW_RaiseFlags
#undef VANTREL_ROW_FoldedAngle
#undef VANTREL_ROW_End
#undef VANTREL_HANDLER
#undef VANTREL_NEXT

namespace {

// Each value as the real a step reads, into reals[i].rval; false where a value needs
// RunBoundRow.
bool ReadRow(const Program& program, const value_t* values, value_t* reals, bool& degrees) {
  const NameTable& names = program.names();
  if (!names.steps_in_row) return false;
  degrees = false;
  for (uint32_t i = 0; i < names.count; ++i) {
    const value_t& value = values[i];
    if (int32_t(i) == names.degree) {
      int32_t unit = 0;
      if (InterpretAsInteger(value.kind, PayloadOf(value), unit) == Meaning::kName) return false;
      degrees = unit != 0;
    } else {
      reals[i].rval = 0;  // what a value of no number reads as
      if (InterpretAsReal(value.kind, PayloadOf(value), reals[i].rval) == Meaning::kName) {
        return false;
      }
    }
  }
  return names.final_name < 0 || !IsName(values[names.final_name]);
}

// A record written by RunReadRow as its two words, every byte kept.
RecordHalves HalvesOf(const value_t& record) {
  RecordHalves halves;
  std::memcpy(&halves.head, &record, sizeof halves.head);
  halves.payload = PayloadOf(record);
  return halves;
}

}  // namespace

RecordHalves RunRow(const EvalContext& host, const Program& program, const value_t* values) {
  bool degrees = false;
  value_t result;
  if (ReadsInPlace(program, values, degrees)) {
    RunReadRow(program, values, degrees, values, &result);
    return HalvesOf(result);
  }
  value_t reals[kRowNames];
  if (!ReadRow(program, values, reals, degrees)) return RunBoundRow(host, program, values);
  RunReadRow(program, reals, degrees, values, &result);
  return HalvesOf(result);
}

}  // namespace vantrel
