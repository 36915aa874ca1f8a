// The run of a program. The arithmetic steps, the functions of a real and the powers with
// a whole exponent of the text compute as the evaluator's branches do, on operands whose
// mode the program knows (the same conversions in the same order); every other operation
// goes through the evaluator's own ApplyUnary and ApplyBinary, and what the preparation
// did itself leaves a step that raises its flags (and asks for "$deg" for an angle
// function). The results, the lookups, the math errors and the flags are then the
// evaluator's.
#include <bit>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <new>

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

// The rest of a name's conversion when the host answered no real, kept out of line: its
// chain of lookups, inlined into the steps (as link-time optimisation would), had the
// compiler copy every answer through memory with two 8-byte stores and a 16-byte load,
// a load that waits for both stores.
[[gnu::noinline, gnu::cold]] double RealAfterAnswer(const EvalContext& context, uint64_t head,
                                                    uint64_t payload) {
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
[[gnu::always_inline]] inline double RealOperand(const EvalContext& context, const Places& places,
                                                 double accumulator, uint32_t offset) {
  if constexpr (mode == Mode::kConstant) {
    return reinterpret_cast<const value_t*>(places.program + offset)->rval;
  } else if constexpr (mode == Mode::kName) {
    const auto& name = *reinterpret_cast<const value_t*>(places.program + offset);
    const RecordHalves answer = std::bit_cast<RecordHalves>(context.lookup(name.text));
    // InterpretAsReal's first test, laid out as the likely answer; the rest out of line.
    if (KindOf(answer) & VT_REAL) [[likely]] return std::bit_cast<double>(answer.payload);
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
[[gnu::noinline]] value_t UnaryStep(const EvalContext& context, const Step& step,
                                    const Places& places,
                                    double accumulator) {
  value_t scratch, result;
  ApplyUnaryPrepared(context, step.op,
                     RecordOperand(places, accumulator, step.right_mode, step.right, scratch),
                     result);
  return result;
}

[[gnu::noinline]] value_t BinaryStep(const EvalContext& context, const Step& step,
                                     const Places& places, double accumulator) {
  value_t left, right, result = MakeInteger(0);  // written unless the op cannot apply
  ApplyBinaryPrepared(context, step.op, RecordOperand(places, accumulator, step.left_mode, step.left, left),
              RecordOperand(places, accumulator, step.right_mode, step.right, right), result);
  return result;
}

// An angle function of a number, done at preparation in both units: "$deg" looked up as
// the function looks it up, then the flags the function raised after the lookup in the
// unit answered, and its result in that unit.
[[gnu::noinline]] double FoldedAngleStep(const EvalContext& context, const Step& step,
                                         const Places& places) {
  const bool degrees = DegreeMode(context);
  RaiseFlags(ExceptionFlags::Unpacked(degrees ? step.left >> 16 : step.left));
  double results[2];
  std::memcpy(results, places.program + step.right, sizeof results);
  return results[degrees];
}

// Every step of one arithmetic op, one for each pair of modes: + - * / as Arithmetic in
// eval/operators.cpp (left converted before right), ^ as ApplyBinary (the exponent first).
#define VANTREL_OPERAND(mode, offset) \
  RealOperand<Mode(mode)>(context, places, accumulator, step->offset)
#define VANTREL_ARITHMETIC(modes, operation)                    \
  {                                                             \
    const double a = VANTREL_OPERAND((modes) / 4, left);        \
    put_real(operation(a, VANTREL_OPERAND((modes) % 4, right))); \
  }
#define VANTREL_ADD(modes) VANTREL_ARITHMETIC(modes, Sum)
#define VANTREL_SUBTRACT(modes) VANTREL_ARITHMETIC(modes, Difference)
#define VANTREL_MULTIPLY(modes) VANTREL_ARITHMETIC(modes, Product)
#define VANTREL_DIVIDE(modes) VANTREL_ARITHMETIC(modes, Quotient)
#define VANTREL_POWER(modes)                                \
  {                                                         \
    const double y = VANTREL_OPERAND((modes) % 4, right);   \
    put_real(PowerPrepared(VANTREL_OPERAND((modes) / 4, left), y)); \
  }
#define VANTREL_NEGATE(mode) put_real(-VANTREL_OPERAND((mode) % 4, right));
#define VANTREL_ANGLE_FUNCTION(mode) \
  put_real(AngleFunctionPrepared(context, step->op, VANTREL_OPERAND((mode) % 4, right)));
#define VANTREL_PLAIN_FUNCTION(mode) \
  put_real(PlainFunctionPrepared(step->op, VANTREL_OPERAND((mode) % 4, right)));
#define VANTREL_WHOLE_POWER(mode) \
  put_real(WholePowerPrepared(VANTREL_OPERAND((mode) % 4, left), step->right));

// The handlers of one op for its sixteen pairs of modes (the minus reads the second of
// the pair), each ending in the jump to the next step's handler, and their addresses.
#define VANTREL_SIXTEEN(each, name, body)                                                  \
  each(name, body, 0) each(name, body, 1) each(name, body, 2) each(name, body, 3)          \
  each(name, body, 4) each(name, body, 5) each(name, body, 6) each(name, body, 7)          \
  each(name, body, 8) each(name, body, 9) each(name, body, 10) each(name, body, 11)        \
  each(name, body, 12) each(name, body, 13) each(name, body, 14) each(name, body, 15)
#define VANTREL_HANDLER(name, body, modes) \
  name##_##modes : body(modes) VANTREL_NEXT();
#define VANTREL_ADDRESS(name, body, modes) &&name##_##modes,
#define VANTREL_FOUR_ADDRESSES(name) &&name##_0, &&name##_1, &&name##_2, &&name##_3,

// Each handler jumps to the next one itself, so that every handler's jump is predicted
// from its own history; one shared jump, as a switch in a loop makes, is predicted from
// all of them. The kEnd step after the last ends the run, without a test at every step.
#define VANTREL_NEXT() goto* kHandlers[uint8_t((++step)->code)]

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // the address of a label, a GNU extension

// GCC would otherwise merge the handlers' identical tails, their jumps among them, into one.
#if defined(__clang__)
#define VANTREL_OWN_JUMPS
#else
#define VANTREL_OWN_JUMPS gnu::optimize("no-crossjumping"),
#endif

[[VANTREL_OWN_JUMPS gnu::noinline]] RecordHalves RunSteps(const EvalContext& context, const Program& program,
                            const char* records, char* reals, char* record_slots) {
  const Places places{records, reals, record_slots};
  static constexpr void* kHandlers[] = {
      VANTREL_SIXTEEN(VANTREL_ADDRESS, add, _) VANTREL_SIXTEEN(VANTREL_ADDRESS, subtract, _)
      VANTREL_SIXTEEN(VANTREL_ADDRESS, multiply, _) VANTREL_SIXTEEN(VANTREL_ADDRESS, divide, _)
      VANTREL_SIXTEEN(VANTREL_ADDRESS, power, _) VANTREL_FOUR_ADDRESSES(negate)
      VANTREL_FOUR_ADDRESSES(angle_function) VANTREL_FOUR_ADDRESSES(plain_function)
      VANTREL_FOUR_ADDRESSES(whole_power)
      &&unary_to_real, &&unary_to_record, &&binary_to_real, &&binary_to_record,
      &&raise_flags, &&folded_angle, &&finished};
  static_assert(std::size(kHandlers) == size_t(StepCode::kEnd) + 1);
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

  VANTREL_SIXTEEN(VANTREL_HANDLER, add, VANTREL_ADD)
  VANTREL_SIXTEEN(VANTREL_HANDLER, subtract, VANTREL_SUBTRACT)
  VANTREL_SIXTEEN(VANTREL_HANDLER, multiply, VANTREL_MULTIPLY)
  VANTREL_SIXTEEN(VANTREL_HANDLER, divide, VANTREL_DIVIDE)
  VANTREL_SIXTEEN(VANTREL_HANDLER, power, VANTREL_POWER)
  negate_0 : VANTREL_NEGATE(0) VANTREL_NEXT();
  negate_1 : VANTREL_NEGATE(1) VANTREL_NEXT();
  negate_2 : VANTREL_NEGATE(2) VANTREL_NEXT();
  negate_3 : VANTREL_NEGATE(3) VANTREL_NEXT();
  angle_function_0 : VANTREL_ANGLE_FUNCTION(0) VANTREL_NEXT();
  angle_function_1 : VANTREL_ANGLE_FUNCTION(1) VANTREL_NEXT();
  angle_function_2 : VANTREL_ANGLE_FUNCTION(2) VANTREL_NEXT();
  angle_function_3 : VANTREL_ANGLE_FUNCTION(3) VANTREL_NEXT();
  plain_function_0 : VANTREL_PLAIN_FUNCTION(0) VANTREL_NEXT();
  plain_function_1 : VANTREL_PLAIN_FUNCTION(1) VANTREL_NEXT();
  plain_function_2 : VANTREL_PLAIN_FUNCTION(2) VANTREL_NEXT();
  plain_function_3 : VANTREL_PLAIN_FUNCTION(3) VANTREL_NEXT();
  whole_power_0 : VANTREL_WHOLE_POWER(0) VANTREL_NEXT();
  whole_power_1 : VANTREL_WHOLE_POWER(1) VANTREL_NEXT();
  whole_power_2 : VANTREL_WHOLE_POWER(2) VANTREL_NEXT();
  whole_power_3 : VANTREL_WHOLE_POWER(3) VANTREL_NEXT();
unary_to_real:
  put_real(UnaryStep(context, *step, places, accumulator).rval);
  VANTREL_NEXT();
unary_to_record:
  put_record(UnaryStep(context, *step, places, accumulator));
  VANTREL_NEXT();
binary_to_real:
  put_real(BinaryStep(context, *step, places, accumulator).rval);
  VANTREL_NEXT();
binary_to_record:
  put_record(BinaryStep(context, *step, places, accumulator));
  VANTREL_NEXT();
raise_flags:
  RaiseFlags(ExceptionFlags::Unpacked(step->left));
  VANTREL_NEXT();
folded_angle:
  put_real(FoldedAngleStep(context, *step, places));
  VANTREL_NEXT();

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
    case Mode::kRecordSlot: return ResultOf(context, *reinterpret_cast<const value_t*>(places.records + offset));
    default: return ResultOf(context, *reinterpret_cast<const value_t*>(places.program + offset));
  }
}

#pragma GCC diagnostic pop

#undef VANTREL_OPERAND
#undef VANTREL_ARITHMETIC
#undef VANTREL_ADD
#undef VANTREL_SUBTRACT
#undef VANTREL_MULTIPLY
#undef VANTREL_DIVIDE
#undef VANTREL_POWER
#undef VANTREL_NEGATE
#undef VANTREL_ANGLE_FUNCTION
#undef VANTREL_PLAIN_FUNCTION
#undef VANTREL_WHOLE_POWER
#undef VANTREL_SIXTEEN
#undef VANTREL_HANDLER
#undef VANTREL_ADDRESS
#undef VANTREL_FOUR_ADDRESSES
#undef VANTREL_NEXT
#undef VANTREL_OWN_JUMPS

// The places of a run, as three arguments in registers: as one object passed by value
// they went through memory, copied with a 16-byte load right after 8-byte stores.
RecordHalves RunIn(const EvalContext& context, const Program& program, double* reals,
                   value_t* records) {
  return RunSteps(context, program, reinterpret_cast<const char*>(program.records()),
                  reinterpret_cast<char*>(reals), reinterpret_cast<char*>(records));
}

// A program whose slots do not fit in the frame; without the memory the run gives the
// out-of-memory error result.
[[gnu::noinline, gnu::cold]] RecordHalves RunWithSlotsOnHeap(const EvalContext& context,
                                                             const Program& program) {
  const std::unique_ptr<double[]> reals(new (std::nothrow) double[program.real_slots()]);
  const std::unique_ptr<value_t[]> records(new (std::nothrow) value_t[program.record_slots()]);
  if (!reals || !records) return ErrorRecord({error_code::kOutOfMemory, 0});
  return RunIn(context, program, reals.get(), records.get());
}

}  // namespace

RecordHalves ResultWithoutSteps(const EvalContext& context, const Program& program) {
  if (program.failure() != 0) [[unlikely]] return ErrorRecord({program.failure(), 0});
  const char* const records = reinterpret_cast<const char*>(program.records());
  return ResultOf(context, *reinterpret_cast<const value_t*>(records + program.result()));
}

RecordHalves RunProgram(const EvalContext& context, const Program& program) {
  if (program.real_slots() > kInlineReals || program.record_slots() > kInlineRecords) [[unlikely]] {
    return RunWithSlotsOnHeap(context, program);
  }
  double reals[kInlineReals];         // deliberately left uninitialised: written before read
  value_t records[kInlineRecords];
  return RunIn(context, program, reals, records);
}

}  // namespace vantrel
