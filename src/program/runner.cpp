// The run of a program. The arithmetic steps compute as the evaluator's operators do, on
// operands whose mode the program knows (the same conversions in the same order); every
// other step goes through the evaluator's own ApplyUnary and ApplyBinary. The results, the
// lookups and the math errors are then the evaluator's.
#include <bit>
#include <memory>
#include <new>

#include "eval/functions.h"
#include "eval/operators.h"
#include "program/program.h"
#include "value/conversions.h"
#include "value/record.h"

namespace vantrel {

namespace {

// The slots a run keeps in its frame, 3 KiB, enough for every text of up to 256
// characters; a program that needs more takes them from the heap.
constexpr size_t kInlineReals = 256;
constexpr size_t kInlineRecords = 64;

// The rest of a name's conversion when the host answered no number, kept out of line: its
// chain of lookups, inlined into the steps (as link-time optimisation would), had the
// compiler copy every answer through memory with two 8-byte stores and a 16-byte load,
// a load that waits for both stores.
[[gnu::noinline, gnu::cold]] double RealAfterAnswer(const EvalContext& context, uint64_t head,
                                                    uint64_t payload) {
  return RealAtEndOfChain(context, {head, payload});
}

// Where a run finds its operands: the program's records, its two kinds of slots, and the
// accumulator. Passed by value and kept in locals, so that the bases and the accumulator
// stay in registers; held in an object whose address the generic steps took, they went
// through memory at every step.
struct Places {
  const char* program;
  char* reals;
  char* records;
};

// An operand as a real. A name is converted as ToReal converts it, its kind known: the
// lookup of the name where it lies (a name of the text ends within its record), and the
// chain only when the host answers another.
template <Mode mode>
[[gnu::always_inline]] inline double RealOperand(const EvalContext& context, Places places,
                                                 double accumulator, uint32_t offset) {
  if constexpr (mode == Mode::kConstant) {
    return reinterpret_cast<const value_t*>(places.program + offset)->rval;
  } else if constexpr (mode == Mode::kName) {
    const auto& name = *reinterpret_cast<const value_t*>(places.program + offset);
    const RecordHalves answer = std::bit_cast<RecordHalves>(context.lookup(name.text));
    double real;
    if (ReadAsReal(KindOf(answer), answer.payload, real) == Reading::kNumber) return real;
    return RealAfterAnswer(context, answer.head, answer.payload);
  } else if constexpr (mode == Mode::kReal) {
    return *reinterpret_cast<const double*>(places.reals + offset);
  } else {
    return accumulator;
  }
}

// An operand as the evaluator's ApplyUnary and ApplyBinary take it: a record; a real
// result becomes the record the evaluator would have made of it, in scratch.
const value_t& RecordOperand(Places places, double accumulator, Mode mode, uint32_t offset,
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

// The steps of every other op, through the evaluator's own branches. The compiler leaves
// out what ApplyBinary refuses.
[[gnu::noinline]] value_t UnaryStep(const EvalContext& context, const Step& step, Places places,
                                    double accumulator) {
  value_t scratch;
  return ApplyUnary(context, step.op,
                    RecordOperand(places, accumulator, step.right_mode, step.right, scratch));
}

[[gnu::noinline]] value_t BinaryStep(const EvalContext& context, const Step& step,
                                     Places places, double accumulator) {
  value_t left, right, result;
  ApplyBinary(context, step.op, RecordOperand(places, accumulator, step.left_mode, step.left, left),
              RecordOperand(places, accumulator, step.right_mode, step.right, right), result);
  return result;
}

// Every step of one arithmetic op, one for each pair of modes: + - * / as Arithmetic in
// eval/operators.cpp (left converted before right), ^ as ApplyBinary (the exponent first).
#define VANTREL_OPERAND(mode, offset) \
  RealOperand<Mode(mode)>(context, places, accumulator, step.offset)
#define VANTREL_ARITHMETIC(modes, operation)                   \
  {                                                            \
    const double a = VANTREL_OPERAND((modes) / 4, left);       \
    put_real(a operation VANTREL_OPERAND((modes) % 4, right)); \
  }
#define VANTREL_POWER(modes)                              \
  {                                                       \
    const double y = VANTREL_OPERAND((modes) % 4, right); \
    put_real(Power(VANTREL_OPERAND((modes) / 4, left), y)); \
  }
#define VANTREL_CASE(code, modes, step_of) \
  case uint8_t(StepCode::code) + (modes): step_of(modes) break;
#define VANTREL_FOUR_CASES(code, left, step_of)     \
  VANTREL_CASE(code, 4 * (left), step_of)           \
  VANTREL_CASE(code, 4 * (left) + 1, step_of)       \
  VANTREL_CASE(code, 4 * (left) + 2, step_of)       \
  VANTREL_CASE(code, 4 * (left) + 3, step_of)
#define VANTREL_SIXTEEN_CASES(code, step_of) \
  VANTREL_FOUR_CASES(code, 0, step_of)       \
  VANTREL_FOUR_CASES(code, 1, step_of)       \
  VANTREL_FOUR_CASES(code, 2, step_of)       \
  VANTREL_FOUR_CASES(code, 3, step_of)
#define VANTREL_ADD(modes) VANTREL_ARITHMETIC(modes, +)
#define VANTREL_SUBTRACT(modes) VANTREL_ARITHMETIC(modes, -)
#define VANTREL_MULTIPLY(modes) VANTREL_ARITHMETIC(modes, *)
#define VANTREL_DIVIDE(modes) VANTREL_ARITHMETIC(modes, /)
#define VANTREL_NEGATE(mode) put_real(-VANTREL_OPERAND(mode, right));

[[gnu::always_inline]] inline value_t RunSteps(const EvalContext& context, const Program& program,
                                               const Places places) {
  double accumulator = 0;
  for (const Step& step : program) {
    auto put_real = [&](double real) {
      accumulator = real;
      *reinterpret_cast<double*>(places.reals + step.result) = real;
    };
    auto put = [&](const value_t& result, bool real) {
      if (real) {
        put_real(result.rval);
      } else {
        *reinterpret_cast<value_t*>(places.records + step.result) = result;
      }
    };
    switch (uint8_t(step.code)) {
      VANTREL_SIXTEEN_CASES(kAdd, VANTREL_ADD)
      VANTREL_SIXTEEN_CASES(kSubtract, VANTREL_SUBTRACT)
      VANTREL_SIXTEEN_CASES(kMultiply, VANTREL_MULTIPLY)
      VANTREL_SIXTEEN_CASES(kDivide, VANTREL_DIVIDE)
      VANTREL_SIXTEEN_CASES(kPower, VANTREL_POWER)
      VANTREL_CASE(kNegate, 1, VANTREL_NEGATE)
      VANTREL_CASE(kNegate, 2, VANTREL_NEGATE)
      VANTREL_CASE(kNegate, 3, VANTREL_NEGATE)
      case uint8_t(StepCode::kUnaryToReal):
      case uint8_t(StepCode::kUnaryToRecord):
        put(UnaryStep(context, step, places, accumulator), step.code == StepCode::kUnaryToReal);
        break;
      default:
        put(BinaryStep(context, step, places, accumulator), step.code == StepCode::kBinaryToReal);
        break;
    }
  }
  if (program.failure() != 0) return ErrorResult({program.failure(), 0});
  value_t scratch;
  value_t value =
      RecordOperand(places, accumulator, program.result_mode(), program.result(), scratch);
  if (IsName(value)) [[unlikely]] value = ResolveName(context, value);
  return MakeValue({value.kind, PayloadOf(value)});
}

#undef VANTREL_OPERAND
#undef VANTREL_ARITHMETIC
#undef VANTREL_POWER
#undef VANTREL_CASE
#undef VANTREL_FOUR_CASES
#undef VANTREL_SIXTEEN_CASES
#undef VANTREL_ADD
#undef VANTREL_SUBTRACT
#undef VANTREL_MULTIPLY
#undef VANTREL_DIVIDE
#undef VANTREL_NEGATE

Places PlacesOf(const Program& program, double* reals, value_t* records) {
  return {reinterpret_cast<const char*>(program.records()), reinterpret_cast<char*>(reals),
          reinterpret_cast<char*>(records)};
}

// A program whose slots do not fit in the frame; without the memory the run gives the
// out-of-memory error result.
[[gnu::noinline, gnu::cold]] value_t RunWithSlotsOnHeap(const EvalContext& context,
                                                        const Program& program) {
  const std::unique_ptr<double[]> reals(new (std::nothrow) double[program.real_slots()]);
  const std::unique_ptr<value_t[]> records(new (std::nothrow) value_t[program.record_slots()]);
  if (!reals || !records) return ErrorResult({error_code::kOutOfMemory, 0});
  return RunSteps(context, program, PlacesOf(program, reals.get(), records.get()));
}

}  // namespace

value_t RunProgram(const EvalContext& context, const Program& program) {
  if (program.real_slots() > kInlineReals || program.record_slots() > kInlineRecords) [[unlikely]] {
    return RunWithSlotsOnHeap(context, program);
  }
  double reals[kInlineReals];         // deliberately left uninitialised: written before read
  value_t records[kInlineRecords];
  return RunSteps(context, program, PlacesOf(program, reals, records));
}

}  // namespace vantrel
