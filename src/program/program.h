// A prepared expression: the text's postfix list read once into fixed-size steps, each an
// operation applied to operands named by reference. A number or a name of the text stays in
// the program's records, ready to be handed to the operation that takes it (a name as the
// text the host's lookup receives); what an operation computes goes to a slot of the run's
// own. The program is never written once made, so any number of runs may share it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "value/compile_exception.h"
#include "value/context.h"
#include "value/operation.h"
#include "vantrel.h"

namespace vantrel {

// An operand: a record of the program, or (with kSlotReference) a slot of the run.
using OperandReference = uint32_t;
inline constexpr OperandReference kSlotReference = uint32_t{1} << 31;

// How a step applies its op. The four arithmetic operators, the power and the minus have
// steps of their own for operands whose kind the program knows: a number in place (a real
// record of the program, or a slot that a real result went to), or a name to look up.
// Anything else goes through the evaluator's ApplyUnary or ApplyBinary.
enum class StepCode : uint8_t {
  // A binary op's code plus kLeftName and kRightName where those operands are names.
  kAdd = 0,
  kSubtract = 4,
  kMultiply = 8,
  kDivide = 12,
  kPower = 16,
  kNegate = 20,  // plus kRightName where the operand is a name
  kUnary = 22,   // ApplyUnary
  kBinary,       // ApplyBinary
};
inline constexpr uint8_t kLeftName = 2;
inline constexpr uint8_t kRightName = 1;

// One operation as the evaluator applies it: a unary op to right, a binary one to left and
// right, the result into slot result.
struct Step {
  StepCode code;
  Op op;
  OperandReference left;
  OperandReference right;
  uint32_t result;
};
static_assert(sizeof(Step) == 16);

// The steps, then the records, in one block of memory that the program owns.
class Program {
 public:
  // Reads text into a new program. Null, with error set, when text is no valid expression
  // (the error Eval gives for it) or the memory cannot be had (kOutOfMemory).
  static Program* Prepare(const char* text, CompileException& error);
  static void Release(Program* program);

  const Step* begin() const { return steps_; }
  const Step* end() const { return steps_ + step_count_; }
  const value_t* records() const { return records_; }
  size_t slot_count() const { return slot_count_; }
  // The operand that is the result, when the steps have run.
  OperandReference result() const { return result_; }
  // The code of the error with which the run ends after its steps ('A' or 'B'), or 0.
  uint8_t failure() const { return failure_; }

 private:
  friend class ProgramBuilder;
  Program() = default;

  Step* steps_ = nullptr;
  value_t* records_ = nullptr;
  uint32_t step_count_ = 0;
  uint32_t slot_count_ = 0;
  OperandReference result_ = 0;
  uint8_t failure_ = 0;
};

// Runs program with the callbacks of context: the result, the callback calls and the math
// errors of Eval on the program's text. A host's exception passes through.
value_t RunProgram(const EvalContext& context, const Program& program);

}  // namespace vantrel
