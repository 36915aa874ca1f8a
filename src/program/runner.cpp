// The run of a program. The arithmetic steps, the functions of a real and the powers with
// a whole exponent of the text compute as the evaluator's branches do, on operands whose
// mode the program knows (the same conversions in the same order); every other operation
// goes through the evaluator's own ApplyUnary and ApplyBinary, and what the preparation
// did itself leaves a step that raises its flags (and asks for "$deg" for an angle
// function). The results, the lookups, the math errors and the flags are then the
// evaluator's.
#include <bit>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "base/attributes.h"
#include "eval/angle.h"
#include "eval/functions.h"
#include "eval/operators.h"
#include "fpu/exception_flags.h"
#include "program/program.h"
#include "value/conversions.h"
#include "value/record.h"

namespace vantrel {

namespace {

// The slots a run keeps in its frame, 3 KiB, enough for every text of up to 256
// characters; a program that needs more takes them from the heap.
constexpr size_t kInlineReals = 256;
constexpr size_t kInlineRecords = 64;

// The rest of a name's conversion when the host answered no real, kept out of line: inlined
// into the steps, the chain of lookups slowed every step (docs/performance.md).
VANTREL_COLD double RealAfterAnswer(const EvalContext& context, uint64_t head, uint64_t payload) {
  return RealAtEndOfChain(context, {head, payload});
}

// Where a run finds its operands: the program's records and its two kinds of slots. Made
// in the run's own frame from three arguments in registers, and handed by reference to the
// out-of-line steps; the accumulator stays a local of its own, so that it stays in a
// register (held in an object whose address the generic steps took, it went through memory
// at every step).
struct Places {
  const char* program;
  char* reals;
  char* records;
};

// An operand as a real. A name is converted as ToReal converts it, its kind known: the
// lookup of the name where it lies (a name of the text ends within its record), and the
// chain only when the host answers another.
template <Mode mode>
VANTREL_ALWAYS_INLINE double RealOperand(const EvalContext& context, const Places& places,
                                         double accumulator, uint32_t offset) {
  if constexpr (mode == Mode::kConstant) {
    return reinterpret_cast<const value_t*>(places.program + offset)->rval;
  } else if constexpr (mode == Mode::kName) {
    const auto& name = *reinterpret_cast<const value_t*>(places.program + offset);
    const RecordHalves answer = std::bit_cast<RecordHalves>(context.lookup(name.text));
    // InterpretAsReal's first test, laid out as the likely answer; the rest out of line.
    if (KindOf(answer) & VT_REAL) [[likely]]
      return std::bit_cast<double>(answer.payload);
    return RealAfterAnswer(context, answer.head, answer.payload);
  } else if constexpr (mode == Mode::kReal) {
    return *reinterpret_cast<const double*>(places.reals + offset);
  } else {
    return accumulator;
  }
}

// An operand as the evaluator's ApplyUnary and ApplyBinary take it: a record; a real
// result becomes the record the evaluator would have made of it, in scratch.
const value_t& RecordOperand(const Places& places, double accumulator, Mode mode, uint32_t offset,
                             value_t& scratch) {
  switch (mode) {
    case Mode::kConstant:
    case Mode::kName: return *reinterpret_cast<const value_t*>(places.program + offset);
    case Mode::kReal:
      scratch = MakeReal(*reinterpret_cast<const double*>(places.reals + offset));
      return scratch;
    case Mode::kAccumulator: scratch = MakeReal(accumulator); return scratch;
    case Mode::kRecordSlot: break;
  }
  return *reinterpret_cast<const value_t*>(places.records + offset);
}

// A record that is the result: a name resolved through the host, as Eval resolves it.
RecordHalves ResultOf(const EvalContext& context, const value_t& record) {
  if (IsName(record)) [[unlikely]] {
    const RecordHalves last = FollowNameChain(context, FirstLookup(context, record));
    return {KindOf(last), last.payload};
  }
  return {record.kind, PayloadOf(record)};
}

// The steps of every other op, through the evaluator's own branches. The compiler leaves
// out what ApplyBinary refuses.
VANTREL_OUT_OF_LINE value_t UnaryStep(const EvalContext& context, const Step& step,
                                      const Places& places, double accumulator) {
  value_t scratch, result;
  ApplyUnary<Path::kProgram>(
      context, step.op, RecordOperand(places, accumulator, step.right_mode, step.right, scratch),
      result);
  return result;
}

VANTREL_OUT_OF_LINE value_t BinaryStep(const EvalContext& context, const Step& step,
                                       const Places& places, double accumulator) {
  value_t left, right, result = MakeInteger(0);  // written unless the op cannot apply
  ApplyBinary<Path::kProgram>(
      context, step.op, RecordOperand(places, accumulator, step.left_mode, step.left, left),
      RecordOperand(places, accumulator, step.right_mode, step.right, right), result);
  return result;
}

// An angle function of a number, done at preparation in both units: "$deg" looked up as
// the function looks it up, then the flags the function raised after the lookup in the
// unit answered, and its result in that unit.
VANTREL_OUT_OF_LINE double FoldedAngleStep(const EvalContext& context, const Step& step,
                                           const Places& places) {
  const bool degrees = DegreeMode(context);
  RaiseFlags(ExceptionFlags::Unpacked(degrees ? step.left >> 16 : step.left));
  double results[2];
  std::memcpy(results, places.program + step.right, sizeof results);
  return results[degrees];
}

// The handlers of each family of steps (VANTREL_STEP_FAMILIES in program/steps.h), one for
// each of its codes: VANTREL_RUN_<name>(left mode, right mode) computes the step and jumps
// to the next step's handler; the families of reals as steps.h computes them.
#define VANTREL_OPERAND(mode, offset) \
  RealOperand<Mode(mode)>(context, places, accumulator, step->offset)
#define VANTREL_PUT_REAL(real) put_real(real);
#define VANTREL_REAL(name, left_mode, right_mode) \
  VANTREL_REAL_STEP_##name(VANTREL_OPERAND, VANTREL_PUT_REAL, left_mode, right_mode) VANTREL_NEXT();
#define VANTREL_RUN_Add(left_mode, right_mode) VANTREL_REAL(Add, left_mode, right_mode)
#define VANTREL_RUN_Subtract(left_mode, right_mode) VANTREL_REAL(Subtract, left_mode, right_mode)
#define VANTREL_RUN_Multiply(left_mode, right_mode) VANTREL_REAL(Multiply, left_mode, right_mode)
#define VANTREL_RUN_Divide(left_mode, right_mode) VANTREL_REAL(Divide, left_mode, right_mode)
#define VANTREL_RUN_Power(left_mode, right_mode) VANTREL_REAL(Power, left_mode, right_mode)
#define VANTREL_RUN_Negate(left_mode, right_mode) VANTREL_REAL(Negate, left_mode, right_mode)
#define VANTREL_RUN_AngleFunction(left_mode, right_mode)                                          \
  put_real(AngleFunction<Path::kProgram>(context, step->op, VANTREL_OPERAND(right_mode, right))); \
  VANTREL_NEXT();
#define VANTREL_RUN_PlainFunction(left_mode, right_mode) \
  VANTREL_REAL(PlainFunction, left_mode, right_mode)
#define VANTREL_RUN_WholePower(left_mode, right_mode) \
  VANTREL_REAL(WholePower, left_mode, right_mode)
#define VANTREL_RUN_UnaryToReal(left_mode, right_mode)           \
  put_real(UnaryStep(context, *step, places, accumulator).rval); \
  VANTREL_NEXT();
#define VANTREL_RUN_UnaryToRecord(left_mode, right_mode)      \
  put_record(UnaryStep(context, *step, places, accumulator)); \
  VANTREL_NEXT();
#define VANTREL_RUN_BinaryToReal(left_mode, right_mode)           \
  put_real(BinaryStep(context, *step, places, accumulator).rval); \
  VANTREL_NEXT();
#define VANTREL_RUN_BinaryToRecord(left_mode, right_mode)      \
  put_record(BinaryStep(context, *step, places, accumulator)); \
  VANTREL_NEXT();
#define VANTREL_RUN_RaiseFlags(left_mode, right_mode) \
  RaiseFlags(ExceptionFlags::Unpacked(step->left));   \
  VANTREL_NEXT();
#define VANTREL_RUN_FoldedAngle(left_mode, right_mode) \
  put_real(FoldedAngleStep(context, *step, places));   \
  VANTREL_NEXT();
#define VANTREL_RUN_End(left_mode, right_mode) goto finished;

// A handler is labelled <name>_<index>, the index counted from its family's first code.
#define VANTREL_HANDLER(name, index, left_mode, right_mode) \
  name##_##index : VANTREL_RUN_##name(left_mode, right_mode)
#define VANTREL_CODE(name, index, left_mode, right_mode) \
  CodeOf(StepCode::k##name, Mode(left_mode), Mode(right_mode)),
#define VANTREL_CODES(name, first, coded, meaning) VANTREL_EACH_CODE_##coded(VANTREL_CODE, name)

// The codes in the order of the handlers' table: each at its own place.
constexpr StepCode kCodesOfTheHandlers[] = {VANTREL_STEP_FAMILIES(VANTREL_CODES)};
static_assert(std::size(kCodesOfTheHandlers) == kStepCodes);

constexpr bool EachCodeAtItsPlace() {
  for (size_t i = 0; i < kStepCodes; ++i) {
    if (size_t(kCodesOfTheHandlers[i]) != i) return false;
  }
  return true;
}
static_assert(EachCodeAtItsPlace(), "the handlers' table is not in the order of the codes");

// Each handler jumps to the next one itself, so that every handler's jump is predicted
// from its own history; one shared jump, as a switch in a loop makes, is predicted from
// all of them. The kEnd step after the last ends the run, without a test at every step.
#define VANTREL_NEXT() goto* kHandlers[uint8_t((++step)->code)]

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // the address of a label, a GNU extension

VANTREL_OWN_JUMPS RecordHalves RunSteps(const EvalContext& context, const Program& program,
                                        const char* records, char* reals, char* record_slots) {
  const Places places{records, reals, record_slots};
  static constexpr void* kHandlers[] = {VANTREL_STEP_FAMILIES(VANTREL_STEP_ADDRESSES)};
  static_assert(std::size(kHandlers) == kStepCodes);
  double accumulator = 0;
  const Step* step = program.begin();
  auto put_real = [&](double real) {
    accumulator = real;
    *reinterpret_cast<double*>(places.reals + step->result) = real;
  };
  auto put_record = [&](const value_t& result) {
    *reinterpret_cast<value_t*>(places.records + step->result) = result;
  };
  goto* kHandlers[uint8_t(step->code)];

  VANTREL_STEP_FAMILIES(VANTREL_STEP_HANDLERS)

finished:
  // As Eval ends: a name resolved, and kind and payload of the result, read where they lie
  // and handed back in registers.
  if (program.failure() != 0) [[unlikely]] {
    return ErrorRecord({program.failure(), 0});
  }
  const uint32_t offset = program.result();
  switch (program.result_mode()) {
    case Mode::kReal: return RealRecord(*reinterpret_cast<const double*>(places.reals + offset));
    case Mode::kAccumulator: return RealRecord(accumulator);
    case Mode::kRecordSlot:
      return ResultOf(context, *reinterpret_cast<const value_t*>(places.records + offset));
    default: return ResultOf(context, *reinterpret_cast<const value_t*>(places.program + offset));
  }
}

#pragma GCC diagnostic pop

#undef VANTREL_OPERAND
#undef VANTREL_PUT_REAL
#undef VANTREL_REAL
#undef VANTREL_RUN_Add
#undef VANTREL_RUN_Subtract
#undef VANTREL_RUN_Multiply
#undef VANTREL_RUN_Divide
#undef VANTREL_RUN_Power
#undef VANTREL_RUN_Negate
#undef VANTREL_RUN_AngleFunction
#undef VANTREL_RUN_PlainFunction
#undef VANTREL_RUN_WholePower
#undef VANTREL_RUN_UnaryToReal
#undef VANTREL_RUN_UnaryToRecord
#undef VANTREL_RUN_BinaryToReal
#undef VANTREL_RUN_BinaryToRecord
#undef VANTREL_RUN_RaiseFlags
#undef VANTREL_RUN_FoldedAngle
#undef VANTREL_RUN_End
#undef VANTREL_HANDLER
#undef VANTREL_CODE
#undef VANTREL_CODES
#undef VANTREL_NEXT

// The places of a run, as three arguments in registers: as one object passed by value
// they went through memory, copied with a 16-byte load right after 8-byte stores.
RecordHalves RunIn(const EvalContext& context, const Program& program, double* reals,
                   value_t* records) {
  return RunSteps(context, program, reinterpret_cast<const char*>(program.records()),
                  reinterpret_cast<char*>(reals), reinterpret_cast<char*>(records));
}

// A program whose slots do not fit in the frame; without the memory the run gives the
// out-of-memory error result.
VANTREL_COLD RecordHalves RunWithSlotsOnHeap(const EvalContext& context, const Program& program) {
  const std::unique_ptr<double[]> reals(new (std::nothrow) double[program.real_slots()]);
  const std::unique_ptr<value_t[]> records(new (std::nothrow) value_t[program.record_slots()]);
  if (!reals || !records) return ErrorRecord({error_code::kOutOfMemory, 0});
  return RunIn(context, program, reals.get(), records.get());
}

}  // namespace

RecordHalves ResultWithoutSteps(const EvalContext& context, const Program& program) {
  if (program.failure() != 0) [[unlikely]]
    return ErrorRecord({program.failure(), 0});
  const char* const records = reinterpret_cast<const char*>(program.records());
  return ResultOf(context, *reinterpret_cast<const value_t*>(records + program.result()));
}

RecordHalves RunProgram(const EvalContext& context, const Program& program) {
  if (program.real_slots() > kInlineReals || program.record_slots() > kInlineRecords) [[unlikely]] {
    return RunWithSlotsOnHeap(context, program);
  }
  double reals[kInlineReals];  // deliberately left uninitialised: written before read
  value_t records[kInlineRecords];
  return RunIn(context, program, reals, records);
}

}  // namespace vantrel
