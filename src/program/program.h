// A prepared expression: the text's postfix list read once into fixed-size steps, each an
// operation applied to operands found by reference. A number or a name of the text stays
// in the program's records, ready to be handed to the operation that takes it (a name as
// the very text the host's lookup receives); what a step computes goes to a slot of the
// run's own, and a real result also stays in a register for the step right after. The
// program is never written once made, so that any number of runs may share it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "value/compile_exception.h"
#include "value/context.h"
#include "value/operation.h"
#include "value/record.h"
#include "vantrel.h"

namespace vantrel {

// Where a step finds an operand.
enum class Mode : uint8_t {
  kConstant,     // a number of the program's records (for the arithmetic steps, a real)
  kName,         // a name of the program's records, looked up when the step reads it
  kReal,         // a slot of reals, where an earlier step put its real result
  kAccumulator,  // the real result of the step just before
  kRecordSlot,   // a slot of records, where an earlier step put any other result
};

// How a step applies its op. The four arithmetic operators, the power and the minus have
// steps of their own for each mode of their operands but a record slot (the code of the
// op, plus 4 times the left operand's mode, plus the right operand's), and so have the
// functions of a real and the power with a small whole exponent of the text (the code
// plus the operand's mode); every other step goes through the evaluator's ApplyUnary or
// ApplyBinary.
enum class StepCode : uint8_t {
  kAdd = 0,
  kSubtract = 16,
  kMultiply = 32,
  kDivide = 48,
  kPower = 64,
  kNegate = 80,      // plus the operand's mode
  kAngleFunction = 84,  // sin, cos, tan and their inverses; plus the operand's mode
  kPlainFunction = 88,  // every other function but fix; plus the operand's mode
  kWholePower = 92,     // plus the left operand's mode; right holds the exponent itself
  kUnaryToReal = 96,
  kUnaryToRecord,
  kBinaryToReal,
  kBinaryToRecord,
  // An operation of numbers done at preparation: the exception flags it raised (packed in
  // left), raised again where it was.
  kRaiseFlags,
  // An angle function of a number done at preparation in both units: the lookup of "$deg",
  // then the flags raised after it in that unit (left: radians' packed, degrees' << 16)
  // and its result (the two, radians' first, in the record at right).
  kFoldedAngle,
  // After the last step: the run ends, with the program's result or failure.
  kEnd,
};

// One operation as the evaluator applies it: a unary op to right, a binary one to left and
// right. Operands and result are byte offsets into the records or slots their mode names;
// a real result goes to the slots of reals, any other to the slots of records.
struct Step {
  StepCode code;
  Op op;
  Mode left_mode;
  Mode right_mode;
  uint32_t left;
  uint32_t right;
  uint32_t result;
};
static_assert(sizeof(Step) == 16);

// The steps, one kEnd step after them, then the records, in one block of memory that the
// program owns.
struct NameTable;  // program/names.h

class Program {
 public:
  // Reads text into a new program. Null, with error set, when text is no valid expression
  // (the error Eval gives for it) or the memory cannot be had (kOutOfMemory).
  static Program* Prepare(const char* text, CompileException& error);
  static void Release(Program* program);

  const Step* begin() const { return steps_; }
  const Step* end() const { return steps_ + step_count_; }  // the kEnd step
  bool has_steps() const { return step_count_ != 0; }
  const value_t* records() const { return records_; }
  size_t real_slots() const { return real_slots_; }
  size_t record_slots() const { return record_slots_; }
  // The operand that is the result, when the steps have run.
  Mode result_mode() const { return result_mode_; }
  uint32_t result() const { return result_; }
  // The code of the error with which the run ends after its steps ('A' or 'B'), or 0.
  uint8_t failure() const { return failure_; }
  // The names its runs ask for, in the order Eval first asks for them (program/names.h).
  const NameTable& names() const { return *names_; }

 private:
  friend class ProgramBuilder;
  Program() = default;

  Step* steps_ = nullptr;
  NameTable* names_ = nullptr;
  value_t* records_ = nullptr;
  uint32_t step_count_ = 0;
  uint32_t real_slots_ = 0;
  uint32_t record_slots_ = 0;
  uint32_t result_ = 0;
  Mode result_mode_ = Mode::kConstant;
  uint8_t failure_ = 0;
};

// Runs program, which has steps, with the callbacks of context: the result, the callback
// calls and the math errors of Eval on the program's text. A host's exception passes
// through. The result comes as its two halves, in registers (see RecordHalves).
RecordHalves RunProgram(const EvalContext& context, const Program& program);

// The same for a program without steps, which computes nothing: its error, or one of its
// own records, a name resolved.
RecordHalves ResultWithoutSteps(const EvalContext& context, const Program& program);

}  // namespace vantrel
