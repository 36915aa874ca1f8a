// The postfix list into a program. The evaluator's operand stack is walked once at
// preparation, holding references instead of records: an operation then takes its operands
// where they are (a record of the program, or the slot where an earlier step put its
// result), and the run reads and converts them when the operation applies, in the same
// order and with the same lookups as the evaluator. The errors of the evaluator are known
// here too, since they depend only on the list: the program ends where the evaluator stops.
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "parse/converter.h"
#include "program/program.h"
#include "value/record.h"
#include "fpu/rounding_scope.h"
#include "value/token_buffer.h"

namespace vantrel {

namespace {

constexpr size_t RoundUp(size_t bytes) { return (bytes + 15) / 16 * 16; }

bool IsSlot(OperandReference operand) { return (operand & kSlotReference) != 0; }

// What the compiler knows of an operand on its stack.
enum class Known : uint8_t {
  kConstant,  // a number of the text, or one folded from such numbers
  kName,      // a name of the text, looked up when an operation reads it
  kReal,      // a slot that a real result went to
  kRecord,    // a slot of another result: an integer, or whatever an assignment assigned
};

struct Operand {
  OperandReference reference;
  Known known;
};

// The arithmetic ops as their steps' codes.
bool ArithmeticCode(Op op, StepCode& code) {
  switch (op) {
    case Op::kAdd: code = StepCode::kAdd; return true;
    case Op::kSubtract: code = StepCode::kSubtract; return true;
    case Op::kMultiply: code = StepCode::kMultiply; return true;
    case Op::kDivide: code = StepCode::kDivide; return true;
    case Op::kPower: code = StepCode::kPower; return true;
    default: return false;
  }
}

// Whether a result of op is always a real (only the integer ops and the assignment's
// are not).
bool GivesReal(Op op) {
  return op != Op::kFix && op != Op::kIntegerDivide && op != Op::kAssign;
}

// a op b for two numbers of the text, computed once here where that gives what every run
// would compute: the result exact and neither zero, subnormal nor infinite, so that it is
// the same in every rounding mode and raises no floating-point flag.
bool FoldExactly(Op op, double a, double b, double& result) {
  if (!RoundsToNearest()) return false;  // the exactness tests below round to nearest
  double error;
  switch (op) {
    case Op::kAdd:
    case Op::kSubtract: {
      if (op == Op::kSubtract) b = -b;
      result = a + b;
      const double b_part = result - a;  // Knuth's two-sum: the rounding error exactly
      error = (a - (result - b_part)) + (b - b_part);
      break;
    }
    case Op::kMultiply:
      result = a * b;
      error = std::fma(a, b, -result);
      break;
    case Op::kDivide:
      result = a / b;
      error = std::isfinite(result) ? std::fma(result, b, -a) : 0.0;
      break;
    default: return false;
  }
  return std::isnormal(result) && error == 0;
}

}  // namespace

class ProgramBuilder {
 public:
  // Room for entries steps and entries + 1 records: every entry of the list adds one step
  // or one record, and an empty list a record of its own.
  static Program* Allocate(size_t entries) {
    const size_t steps_at = RoundUp(sizeof(Program));
    const size_t records_at = steps_at + entries * sizeof(Step);
    void* block = ::operator new(records_at + (entries + 1) * sizeof(value_t), std::nothrow);
    if (!block) return nullptr;
    auto* program = new (block) Program();
    program->steps_ = reinterpret_cast<Step*>(static_cast<char*>(block) + steps_at);
    program->records_ = reinterpret_cast<value_t*>(static_cast<char*>(block) + records_at);
    return program;
  }

  // Follows the evaluator over list (see ApplyOperator in eval/evaluator.cpp), with room
  // for an operand per entry in operands.
  static void Build(Program& program, const value_t* list, size_t size, Operand* operands) {
    ProgramBuilder builder(program, operands);
    for (const value_t* entry = list; entry != list + size; ++entry) {
      if (!builder.Add(*entry)) return;
    }
    builder.Finish();
  }

 private:
  ProgramBuilder(Program& program, Operand* operands) : program_(program), operands_(operands) {}

  // One entry of the list; false where the evaluator stops with an error.
  bool Add(const value_t& entry) {
    if (!IsToken(entry)) {
      program_.records_[records_] = entry;
      operands_[depth_++] = {records_++, IsName(entry) ? Known::kName : Known::kConstant};
      return true;
    }
    const Op op = OpOf(entry);
    const int arity = entry.arity;
    if (depth_ < size_t(arity)) return Fail(error_code::kTooFewOperands);
    if (IsUnary(op)) {
      if (arity < 1) return Fail(error_code::kCannotApply);
      AddUnary(op, operands_[depth_ - 1]);
      return true;
    }
    if (arity < 2 || op == Op::kUnknownFunction) return Fail(error_code::kCannotApply);
    // A computed result is never a name, so only a name of the text can be assigned to.
    const Operand left = operands_[depth_ - 2], right = operands_[depth_ - 1];
    if (op == Op::kAssign && left.known != Known::kName) return Fail(error_code::kCannotApply);
    --depth_;
    AddBinary(op, left, right);
    return true;
  }

  void AddUnary(Op op, Operand right) {
    Operand& result = operands_[depth_ - 1];
    if (op == Op::kNegate && right.known == Known::kConstant) {
      StoreReal(&Record(right), -AsReal(Record(right)));  // exact in every rounding mode
      return;
    }
    if (op == Op::kNegate && right.known != Known::kRecord) {
      const uint8_t name = right.known == Known::kName ? kRightName : 0;
      result = AddStep(StepCode(uint8_t(StepCode::kNegate) + name), op, {0, Known::kConstant},
                       PlaceNumber(right), true);
      return;
    }
    result = AddStep(StepCode::kUnary, op, {0, Known::kConstant}, right, GivesReal(op));
  }

  void AddBinary(Op op, Operand left, Operand right) {
    Operand& result = operands_[depth_ - 1];
    StepCode code;
    const bool arithmetic = ArithmeticCode(op, code);
    double folded;
    if (arithmetic && left.known == Known::kConstant && right.known == Known::kConstant &&
        FoldExactly(op, AsReal(Record(left)), AsReal(Record(right)), folded)) {
      StoreReal(&Record(left), folded);
      return;  // the left operand's record now holds the result
    }
    if (!arithmetic || left.known == Known::kRecord || right.known == Known::kRecord) {
      result = AddStep(StepCode::kBinary, op, left, right, GivesReal(op));
      return;
    }
    const uint8_t names = (left.known == Known::kName ? kLeftName : 0) |
                          (right.known == Known::kName ? kRightName : 0);
    result = AddStep(StepCode(uint8_t(code) + names), op, PlaceNumber(left), PlaceNumber(right),
                     true);
  }

  // An operand that a step reads as a real: a number of the text becomes the real it reads
  // as (each record is read by one step only).
  Operand PlaceNumber(Operand operand) {
    if (operand.known == Known::kConstant) StoreReal(&Record(operand), AsReal(Record(operand)));
    return operand;
  }

  // The step's result goes to the lowest free slot: the operands' slots, always the topmost
  // in use, are free once it has read them.
  Operand AddStep(StepCode code, Op op, Operand left, Operand right, bool real) {
    for (const Operand& operand : {left, right}) {
      if (IsSlot(operand.reference)) --slots_;
    }
    const uint32_t slot = slots_++;
    if (slots_ > program_.slot_count_) program_.slot_count_ = slots_;
    program_.steps_[program_.step_count_++] = {code, op, left.reference, right.reference, slot};
    return {slot | kSlotReference, real ? Known::kReal : Known::kRecord};
  }

  void Finish() {
    if (depth_ == 0) {  // cannot come from the converter; the evaluator's integer 0
      program_.records_[records_] = MakeInteger(0);
      operands_[depth_++] = {records_, Known::kConstant};
    }
    program_.result_ = operands_[depth_ - 1].reference;
  }

  bool Fail(uint8_t code) {
    program_.failure_ = code;
    return false;
  }

  value_t& Record(Operand operand) { return program_.records_[operand.reference]; }

  // A number of the text as a real, as ToReal reads it.
  static double AsReal(const value_t& number) {
    return (number.kind & VT_REAL) ? number.rval : double(number.ival);
  }

  Program& program_;
  Operand* const operands_;
  size_t depth_ = 0;
  uint32_t records_ = 0;
  uint32_t slots_ = 0;
};

Program* Program::Prepare(const char* text, CompileException& error) {
  error = {error_code::kOperandExpected, 0};
  if (!text) return nullptr;
  TokenBuffer buffer;
  try {
    if (!ParseExpression(text, buffer, error)) return nullptr;
  } catch (const CompileException& out_of_memory) {  // the only error the converter throws
    error = out_of_memory;
    return nullptr;
  }
  const size_t entries = buffer.output_size();
  Program* program = ProgramBuilder::Allocate(entries);
  const std::unique_ptr<Operand[]> operands(new (std::nothrow) Operand[entries + 1]);
  if (!program || !operands) {
    Release(program);
    error = ErrorAt(error_code::kOutOfMemory, text + std::strlen(text), text);
    return nullptr;
  }
  ProgramBuilder::Build(*program, buffer.output(), entries, operands.get());
  return program;
}

void Program::Release(Program* program) {
  if (!program) return;
  program->~Program();
  ::operator delete(program);
}

}  // namespace vantrel
