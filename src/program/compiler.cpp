// The postfix list into a program. The evaluator's operand stack is walked once at
// preparation, holding references instead of records: an operation then takes its operands
// where they are (a record of the program, or the slot where an earlier step put its
// result), and the run reads and converts them when the operation applies, in the same
// order and with the same lookups as the evaluator. The errors of the evaluator are known
// here too, since they depend only on the list: the program ends where the evaluator stops.
#include <cfenv>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "math/whole_power.h"
#include "parse/converter.h"
#include "program/program.h"
#include "value/record.h"
#include "value/token_buffer.h"

namespace vantrel {

namespace {

constexpr size_t RoundUp(size_t bytes) { return (bytes + 15) / 16 * 16; }

// An operand on the compiler's stack: where it is, and the step that computed it.
struct Operand {
  Mode mode;
  uint32_t offset;      // in bytes, into the records or the slots of its mode
  uint32_t made_by = 0;  // the number of steps up to its own, 0 for a record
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
// the same in every rounding mode and a run would raise no floating-point flag.
bool FoldExactly(Op op, double a, double b, double& result);

// The same, with the host's exception flags as they were: the trial raises flags of its own
// (inexact, division by zero) that the text's evaluation may never raise.
bool FoldQuietly(Op op, double a, double b, double& result) {
  std::fexcept_t flags;
  std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
  const bool folded = FoldExactly(op, a, b, result);
  std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
  return folded;
}

bool FoldExactly(Op op, double a, double b, double& result) {
  // A preparation runs in the default modes, so the exactness tests below round to nearest.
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
      operands_[depth_++] = {IsName(entry) ? Mode::kName : Mode::kConstant,
                             uint32_t(records_++ * sizeof(value_t))};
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
    if (op == Op::kAssign && left.mode != Mode::kName) return Fail(error_code::kCannotApply);
    --depth_;
    AddBinary(op, left, right);
    return true;
  }

  void AddUnary(Op op, Operand right) {
    Operand& result = operands_[depth_ - 1];
    if (op == Op::kNegate && right.mode == Mode::kConstant) {
      StoreReal(&Record(right), -AsReal(Record(right)));  // exact in every rounding mode
      return;
    }
    const Operand none{Mode::kConstant, 0};
    if (op == Op::kNegate && right.mode != Mode::kRecordSlot) {
      right = Take(right);
      result = AddStep(StepCode(uint8_t(StepCode::kNegate) + uint8_t(right.mode)), op, none,
                       right, true);
      return;
    }
    const bool real = GivesReal(op);
    if (real && right.mode != Mode::kRecordSlot) {  // a function but fix, of a real
      if (right.mode == Mode::kConstant) StoreReal(&Record(right), AsReal(Record(right)));
      right = Take(right);
      result = AddStep(StepCode(uint8_t(StepCode::kFunction) + uint8_t(right.mode)), op, none,
                       right, true);
      return;
    }
    result = AddStep(real ? StepCode::kUnaryToReal : StepCode::kUnaryToRecord, op, none,
                     Take(right), real);
  }

  void AddBinary(Op op, Operand left, Operand right) {
    Operand& result = operands_[depth_ - 1];
    StepCode code = StepCode::kAdd;
    const bool arithmetic = ArithmeticCode(op, code);
    double folded;
    if (arithmetic && left.mode == Mode::kConstant && right.mode == Mode::kConstant &&
        FoldQuietly(op, AsReal(Record(left)), AsReal(Record(right)), folded)) {
      StoreReal(&Record(left), folded);
      return;  // the left operand's record now holds the result
    }
    right = Take(right);
    left = Take(left);
    if (!arithmetic || left.mode == Mode::kRecordSlot || right.mode == Mode::kRecordSlot) {
      const bool real = GivesReal(op);
      result = AddStep(real ? StepCode::kBinaryToReal : StepCode::kBinaryToRecord, op, left,
                       right, real);
      return;
    }
    unsigned exponent;
    if (op == Op::kPower && right.mode == Mode::kConstant &&
        SmallWholeExponent(Record(right), exponent)) {
      if (left.mode == Mode::kConstant) StoreReal(&Record(left), AsReal(Record(left)));
      result = AddStep(StepCode(uint8_t(StepCode::kWholePower) + uint8_t(left.mode)), op, left,
                       {Mode::kConstant, exponent}, true);
      return;
    }
    // A number of the text becomes the real the step reads (each record is read by one
    // step only).
    for (const Operand& operand : {left, right}) {
      if (operand.mode == Mode::kConstant) StoreReal(&Record(operand), AsReal(Record(operand)));
    }
    code = StepCode(uint8_t(code) + 4 * uint8_t(left.mode) + uint8_t(right.mode));
    result = AddStep(code, op, left, right, true);
  }

  // An operand as the next step reads it: its slot is free once read (it is always the
  // topmost of its kind in use), and the result of the step just before is still in the
  // accumulator.
  Operand Take(Operand operand) {
    if (operand.mode == Mode::kReal) {
      --real_slots_;
      if (operand.made_by == program_.step_count_) operand.mode = Mode::kAccumulator;
    } else if (operand.mode == Mode::kRecordSlot) {
      --record_slots_;
    }
    return operand;
  }

  // The step's result goes to the lowest free slot of its kind.
  Operand AddStep(StepCode code, Op op, Operand left, Operand right, bool real) {
    uint32_t& in_use = real ? real_slots_ : record_slots_;
    uint32_t& most = real ? program_.real_slots_ : program_.record_slots_;
    const uint32_t slot = in_use++;
    if (in_use > most) most = in_use;
    const uint32_t offset = slot * uint32_t(real ? sizeof(double) : sizeof(value_t));
    program_.steps_[program_.step_count_++] = {code,         op,          left.mode,
                                               right.mode,   left.offset, right.offset,
                                               offset};
    return {real ? Mode::kReal : Mode::kRecordSlot, offset, program_.step_count_};
  }

  void Finish() {
    if (depth_ == 0) {  // cannot come from the converter; the evaluator's integer 0
      program_.records_[records_] = MakeInteger(0);
      operands_[depth_++] = {Mode::kConstant, uint32_t(records_ * sizeof(value_t))};
    }
    Operand result = operands_[depth_ - 1];
    if (result.mode == Mode::kReal && result.made_by == program_.step_count_) {
      result.mode = Mode::kAccumulator;
    }
    program_.result_mode_ = result.mode;
    program_.result_ = result.offset;
  }

  bool Fail(uint8_t code) {
    program_.failure_ = code;
    return false;
  }

  value_t& Record(Operand operand) {
    return program_.records_[operand.offset / sizeof(value_t)];
  }

  // Whether number, read as a real, is a whole exponent that WholePowerPrepared takes.
  static bool SmallWholeExponent(const value_t& number, unsigned& exponent) {
    const double y = AsReal(number);
    if (!(y >= 1.0 && y <= kMostMultipliedPower) || double(unsigned(y)) != y) return false;
    exponent = unsigned(y);
    return true;
  }

  // A number of the text as a real, as ToReal reads it.
  static double AsReal(const value_t& number) {
    return (number.kind & VT_REAL) ? number.rval : double(number.ival);
  }

  Program& program_;
  Operand* const operands_;
  size_t depth_ = 0;
  uint32_t records_ = 0;
  uint32_t real_slots_ = 0;
  uint32_t record_slots_ = 0;
};

Program* Program::Prepare(const char* text, CompileException& error) {
  error = {error_code::kOperandExpected, 0};
  if (!text) return nullptr;
  TokenBuffer buffer;
  try {
    if (!ParseExpressionForProgram(text, buffer, error)) return nullptr;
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
