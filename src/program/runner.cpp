// The run of a program. The arithmetic steps compute as the evaluator's operators do, on
// operands whose kind the program knows (the same conversions in the same order); every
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

// The run's slots live in its frame, as many as the token buffer holds entries in Eval's,
// which covers every text of up to 256 characters; a program that needs more takes them
// from the heap.
constexpr size_t kInlineSlots = 256;

// The rest of a name's conversion when the host answered no number, kept out of line: its
// chain of lookups, inlined into the steps (as link-time optimisation would), had the
// compiler copy every answer through memory with two 8-byte stores and a 16-byte load,
// a load that waits for both stores.
[[gnu::noinline, gnu::cold]] double RealAfterAnswer(const EvalContext& context, uint64_t head,
                                                    uint64_t payload) {
  return RealAtEndOfChain(context, {head, payload});
}

// Where a run finds its operands.
class Operands {
 public:
  Operands(const EvalContext& context, const value_t* records, value_t* slots)
      : context_(context), bases_{records, slots}, slots_(slots) {}

  // The base is picked by the reference's top bit, by a load rather than a branch, which
  // would follow the program's pattern of records and slots.
  const value_t& operator[](OperandReference reference) const {
    return bases_[reference >> 31][reference & ~kSlotReference];
  }
  value_t& slot(uint32_t index) const { return slots_[index]; }

  // An operand as a real: a number in place is read where it lies, a name is converted
  // as ToReal converts it, its kind known: the lookup of the name where it lies (a name of
  // the text ends within its record), and the chain only when the host answers another.
  template <bool is_name>
  double Real(OperandReference reference) const {
    const value_t& operand = (*this)[reference];
    if constexpr (is_name) {
      const RecordHalves answer = std::bit_cast<RecordHalves>(context_.lookup(operand.text));
      double real;
      if (ReadAsReal(KindOf(answer), answer.payload, real) == Reading::kNumber) return real;
      return RealAfterAnswer(context_, answer.head, answer.payload);
    } else {
      return operand.rval;
    }
  }

 private:
  const EvalContext& context_;
  const value_t* const bases_[2];
  value_t* const slots_;
};

// + - * / as Arithmetic in eval/operators.cpp: left converted before right.
template <uint8_t names, typename Operation>
[[gnu::always_inline]] inline void Arithmetic(const Operands& operands, const Step& step,
                                              Operation operation) {
  const double a = operands.Real<(names & kLeftName) != 0>(step.left);
  const double b = operands.Real<(names & kRightName) != 0>(step.right);
  StoreReal(&operands.slot(step.result), operation(a, b));
}

// ^ as in ApplyBinary: the exponent converted first.
template <uint8_t names>
[[gnu::always_inline]] inline void RaisePower(const Operands& operands, const Step& step) {
  const double y = operands.Real<(names & kRightName) != 0>(step.right);
  const double x = operands.Real<(names & kLeftName) != 0>(step.left);
  StoreReal(&operands.slot(step.result), Power(x, y));
}

#define VANTREL_ARITHMETIC_CASES(code, operation)                                     \
  case uint8_t(StepCode::code): Arithmetic<0>(operands, step, operation); break;     \
  case uint8_t(StepCode::code) + 1: Arithmetic<1>(operands, step, operation); break; \
  case uint8_t(StepCode::code) + 2: Arithmetic<2>(operands, step, operation); break; \
  case uint8_t(StepCode::code) + 3: Arithmetic<3>(operands, step, operation); break;

[[gnu::noinline]] value_t RunSteps(const EvalContext& context, const Program& program,
                                   value_t* slots) {
  const Operands operands(context, program.records(), slots);
  for (const Step& step : program) {
    switch (uint8_t(step.code)) {
      VANTREL_ARITHMETIC_CASES(kAdd, std::plus<>{})
      VANTREL_ARITHMETIC_CASES(kSubtract, std::minus<>{})
      VANTREL_ARITHMETIC_CASES(kMultiply, std::multiplies<>{})
      VANTREL_ARITHMETIC_CASES(kDivide, std::divides<>{})
      case uint8_t(StepCode::kPower): RaisePower<0>(operands, step); break;
      case uint8_t(StepCode::kPower) + 1: RaisePower<1>(operands, step); break;
      case uint8_t(StepCode::kPower) + 2: RaisePower<2>(operands, step); break;
      case uint8_t(StepCode::kPower) + 3: RaisePower<3>(operands, step); break;
      case uint8_t(StepCode::kNegate):
        StoreReal(&operands.slot(step.result), -operands.Real<false>(step.right));
        break;
      case uint8_t(StepCode::kNegate) + kRightName:
        StoreReal(&operands.slot(step.result), -operands.Real<true>(step.right));
        break;
      case uint8_t(StepCode::kUnary):
        operands.slot(step.result) = ApplyUnary(context, step.op, operands[step.right]);
        break;
      default:
        // The compiler leaves out what ApplyBinary refuses.
        ApplyBinary(context, step.op, operands[step.left], operands[step.right],
                    operands.slot(step.result));
        break;
    }
  }
  if (program.failure() != 0) return ErrorResult({program.failure(), 0});
  value_t value = operands[program.result()];
  if (IsName(value)) [[unlikely]] value = ResolveName(context, value);
  return MakeValue({value.kind, PayloadOf(value)});
}

#undef VANTREL_ARITHMETIC_CASES

// A program whose slots do not fit in the frame; without the memory the run gives the
// out-of-memory error result.
[[gnu::noinline, gnu::cold]] value_t RunWithSlotsOnHeap(const EvalContext& context,
                                                        const Program& program) {
  const std::unique_ptr<value_t[]> slots(new (std::nothrow) value_t[program.slot_count()]);
  if (!slots) return ErrorResult({error_code::kOutOfMemory, 0});
  return RunSteps(context, program, slots.get());
}

}  // namespace

value_t RunProgram(const EvalContext& context, const Program& program) {
  if (program.slot_count() > kInlineSlots) [[unlikely]] return RunWithSlotsOnHeap(context, program);
  value_t slots[kInlineSlots];  // deliberately left uninitialised: written before read
  return RunSteps(context, program, slots);
}

}  // namespace vantrel
