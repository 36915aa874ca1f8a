// The postfix list into a program. The evaluator's operand stack is walked once at
// preparation, holding references instead of records: an operation then takes its operands
// where they are (a record of the program, or the slot where an earlier step put its
// result), and the run reads and converts them when the operation applies, in the same
// order and with the same lookups as the evaluator. The errors of the evaluator are known
// here too, since they depend only on the list: the program ends where the evaluator stops.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "base/attributes.h"
#include "eval/functions.h"
#include "eval/operators.h"
#include "fpu/exception_flags.h"
#include "math/whole_power.h"
#include "parse/converter.h"
#include "program/names.h"
#include "program/program.h"
#include "program/trial.h"
#include "value/record.h"
#include "value/token_buffer.h"

namespace vantrel {

namespace {

constexpr size_t RoundUp(size_t bytes) { return (bytes + 15) / 16 * 16; }

// An operand on the compiler's stack: where it is, and the step that computed it.
struct Operand {
  Mode mode;
  uint32_t offset;       // in bytes, into the records or the slots of its mode
  uint32_t made_by = 0;  // the number of steps up to its own, 0 for a record
};

// The arithmetic ops as their families of steps.
bool ArithmeticFamily(Op op, StepCode& family) {
  switch (op) {
    case Op::kAdd: family = StepCode::kAdd; return true;
    case Op::kSubtract: family = StepCode::kSubtract; return true;
    case Op::kMultiply: family = StepCode::kMultiply; return true;
    case Op::kDivide: family = StepCode::kDivide; return true;
    case Op::kPower: family = StepCode::kPower; return true;
    default: return false;
  }
}

// Whether a result of op is always a real (only the integer ops and the assignment's
// are not).
bool GivesReal(Op op) { return op != Op::kFix && op != Op::kIntegerDivide && op != Op::kAssign; }

// An operation of numbers of the text is done here, once, where its run would give
// exactly what this gives: a run computes in the default modes, as a preparation does, so
// only the math-error messages and the exception flags are left to keep. An operation
// that shows a message stays a step of the run; the flags of one that is done here are
// recorded and raised by the run at its place, before any later lookup could see them.

// The lookup of an angle function's trial, which answers "$deg" with the unit tried and
// takes the flags raised before it. The lookup has no context of its own, so it finds
// the trial's answer through the thread (initial-exec: reserved with the thread).
struct DegreeModeAnswer {
  FlagRecording& recording;
  int32_t degrees;
  ExceptionFlags before{};
};

VANTREL_RESERVED_WITH_THREAD thread_local DegreeModeAnswer* degree_mode_answer = nullptr;

value_t VANTREL_CALLBACK AnswerDegreeMode(const char*) {
  DegreeModeAnswer& answer = *degree_mode_answer;
  answer.before = answer.recording.Take();
  return MakeInteger(answer.degrees);
}

constexpr EvalContext kTrialContext{AnswerDegreeMode, nullptr};

// The run's own branches, as flags boundaries, so that their arithmetic stays between the
// recording's reads of the flags.
VANTREL_FLAGS_BOUNDARY void ApplyUnaryOnce(Op op, const value_t& operand, value_t& result) {
  ApplyUnary<Path::kProgram>(kTrialContext, op, operand, result);
}

VANTREL_FLAGS_BOUNDARY void ApplyBinaryOnce(Op op, const value_t& left, const value_t& right,
                                            value_t& result) {
  ApplyBinary<Path::kProgram>(kTrialContext, op, left, right, result);
}

}  // namespace

class ProgramBuilder {
 public:
  // Room for entries + 2 steps and entries + 1 records: every entry of the list adds at
  // most one step or one record (an angle function done here two steps, and its number
  // then none), the flags of reading the text's numbers a step, the end a step, and an
  // empty list a record of its own.
  static Program* Allocate(size_t entries) {
    const size_t steps_at = RoundUp(sizeof(Program));
    const size_t records_at = steps_at + (entries + 2) * sizeof(Step);
    void* block = ::operator new(records_at + (entries + 1) * sizeof(value_t), std::nothrow);
    if (!block) return nullptr;
    auto* program = new (block) Program();
    program->steps_ = reinterpret_cast<Step*>(static_cast<char*>(block) + steps_at);
    program->records_ = reinterpret_cast<value_t*>(static_cast<char*>(block) + records_at);
    return program;
  }

  // Follows the evaluator over list (see ApplyOperator in eval/evaluator.cpp), with room
  // for an operand per entry in operands, after the flags that reading the text raised
  // (its decimal numbers), which Eval raises before it evaluates.
  static void Build(Program& program, const value_t* list, size_t size, Operand* operands,
                    ExceptionFlags reading) {
    ProgramBuilder builder(program, operands);
    builder.AddRaise(reading);
    const value_t* entry = list;
    while (entry != list + size && builder.Add(*entry)) ++entry;
    if (entry == list + size) builder.Finish();
    // Not counted among the steps: the run's last jump, to its end.
    program.steps_[program.step_count_] = {
        StepCode::kEnd, Op::kAdd, Mode::kConstant, Mode::kConstant, 0, 0, 0};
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
    const Operand none{Mode::kConstant, 0};
    if (op == Op::kNegate) {
      if (right.mode == Mode::kConstant) {
        StoreReal(&Record(right), -AsReal(Record(right)));  // exact in every rounding mode
        return;
      }
      if (right.mode != Mode::kRecordSlot) {
        result = AddStep(StepCode::kNegate, op, none, Take(right), true);
        return;
      }
    } else {
      const bool angle = FunctionInfoOf(op).angle != Angle::kNone;
      if (right.mode == Mode::kConstant &&
          (angle ? FoldAngle(op, right, result) : FoldUnary(op, right))) {
        return;
      }
      if (GivesReal(op) && right.mode != Mode::kRecordSlot) {  // a function but fix, of a real
        if (right.mode == Mode::kConstant) StoreReal(&Record(right), AsReal(Record(right)));
        result = AddStep(angle ? StepCode::kAngleFunction : StepCode::kPlainFunction, op, none,
                         Take(right), true);
        return;
      }
    }
    const bool real = GivesReal(op);
    result = AddStep(real ? StepCode::kUnaryToReal : StepCode::kUnaryToRecord, op, none,
                     Take(right), real);
  }

  void AddBinary(Op op, Operand left, Operand right) {
    Operand& result = operands_[depth_ - 1];
    StepCode family = StepCode::kAdd;
    const bool arithmetic = ArithmeticFamily(op, family);
    if (op != Op::kAssign && left.mode == Mode::kConstant && right.mode == Mode::kConstant &&
        FoldBinary(op, left, right)) {
      return;  // the left operand's record now holds the result
    }
    right = Take(right);
    left = Take(left);
    if (!arithmetic || left.mode == Mode::kRecordSlot || right.mode == Mode::kRecordSlot) {
      const bool real = GivesReal(op);
      result = AddStep(real ? StepCode::kBinaryToReal : StepCode::kBinaryToRecord, op, left, right,
                       real);
      return;
    }
    unsigned exponent;
    if (op == Op::kPower && right.mode == Mode::kConstant &&
        SmallWholeExponent(Record(right), exponent)) {
      if (left.mode == Mode::kConstant) StoreReal(&Record(left), AsReal(Record(left)));
      result = AddStep(StepCode::kWholePower, op, left, {Mode::kConstant, exponent}, true);
      return;
    }
    // A number of the text becomes the real the step reads (each record is read by one
    // step only).
    for (const Operand& operand : {left, right}) {
      if (operand.mode == Mode::kConstant) StoreReal(&Record(operand), AsReal(Record(operand)));
    }
    result = AddStep(family, op, left, right, true);
  }

  // The operation done here into the record of into, its flags raised by the run, unless
  // it shows a message. compute(result) computes it.
  template <typename Compute>
  bool Fold(Operand into, Compute compute) {
    value_t result = MakeInteger(0);
    ExceptionFlags raised;
    {
      Trial trial;
      compute(result);
      raised = trial.recording().Take();
      if (trial.shown()) return false;
    }
    Record(into) = result;
    AddRaise(raised);
    return true;
  }

  bool FoldUnary(Op op, Operand operand) {
    return Fold(operand, [&](value_t& result) { ApplyUnaryOnce(op, Record(operand), result); });
  }

  bool FoldBinary(Op op, Operand left, Operand right) {
    return Fold(left,
                [&](value_t& result) { ApplyBinaryOnce(op, Record(left), Record(right), result); });
  }

  // An angle function of a number, done here in both units: a step that asks for "$deg"
  // as the function does, after the flags raised before the lookup (the same in both),
  // and then raises those raised after it in the unit answered. A far argument of sin,
  // cos or tan (its NaN) stays the run's, as does any operation that shows a message.
  bool FoldAngle(Op op, Operand operand, Operand& result) {
    double results[2];
    ExceptionFlags before[2], after[2];
    for (const int32_t degrees : {0, 1}) {
      value_t trial_result;
      Trial trial;
      DegreeModeAnswer answer{trial.recording(), degrees};
      degree_mode_answer = &answer;
      ApplyUnaryOnce(op, Record(operand), trial_result);
      degree_mode_answer = nullptr;
      after[degrees] = trial.recording().Take();
      before[degrees] = answer.before;
      if (trial.shown()) return false;
      results[degrees] = trial_result.rval;
    }
    if (!(before[0] == before[1])) return false;
    const bool too_far = std::isnan(results[0]) || std::isnan(results[1]);
    if (FunctionInfoOf(op).angle == Angle::kArgument && too_far) return false;
    AddRaise(before[0]);
    std::memcpy(&Record(operand), results, sizeof results);
    const Operand after_flags{Mode::kConstant,
                              uint32_t(after[0].Packed()) | uint32_t(after[1].Packed()) << 16};
    result = AddStep(StepCode::kFoldedAngle, op, after_flags, operand, true);
    return true;
  }

  // A step that raises flags, merged into the step just before when that raises flags too.
  void AddRaise(ExceptionFlags flags) {
    if (!flags.Any()) return;
    if (program_.step_count_ > 0) {
      Step& last = program_.steps_[program_.step_count_ - 1];
      if (last.code == StepCode::kRaiseFlags) {
        last.left |= flags.Packed();
        return;
      }
    }
    program_.steps_[program_.step_count_++] = {
        StepCode::kRaiseFlags, Op::kAdd, Mode::kConstant, Mode::kConstant, flags.Packed(), 0, 0};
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

  // A step of family, its code naming its operands' modes (CodeOf); its result goes to the
  // lowest free slot of its kind.
  Operand AddStep(StepCode family, Op op, Operand left, Operand right, bool real) {
    uint32_t& in_use = real ? real_slots_ : record_slots_;
    uint32_t& most = real ? program_.real_slots_ : program_.record_slots_;
    const uint32_t slot = in_use++;
    if (in_use > most) most = in_use;
    const uint32_t offset = slot * uint32_t(real ? sizeof(double) : sizeof(value_t));
    program_.steps_[program_.step_count_++] = {CodeOf(family, left.mode, right.mode),
                                               op,
                                               left.mode,
                                               right.mode,
                                               left.offset,
                                               right.offset,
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

  value_t& Record(Operand operand) { return program_.records_[operand.offset / sizeof(value_t)]; }

  // Whether number, read as a real, is a whole exponent that PowerToSmallWholeExponent takes.
  static bool SmallWholeExponent(const value_t& number, unsigned& exponent) {
    const double y = AsReal(number);
    if (!(y >= 1.0 && y <= kMostMultipliedPower) || std::trunc(y) != y) return false;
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
  // The host's flags as they were when the preparation ends, whatever its own work raised
  // (its tests of numbers among it); what the text's reading raised is the run's to raise.
  FlagRecording recording;
  TokenBuffer buffer;
  ExceptionFlags reading;
  try {
    if (!ParseExpression<Path::kProgram>(text, buffer, error)) return nullptr;
    reading = recording.Take();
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
  ProgramBuilder::Build(*program, buffer.output(), entries, operands.get(), reading);
  program->names_ = NameTable::Make(*program);
  if (!program->names_) {
    Release(program);
    error = ErrorAt(error_code::kOutOfMemory, text + std::strlen(text), text);
    return nullptr;
  }
  return program;
}

void Program::Release(Program* program) {
  if (!program) return;
  NameTable::Release(program->names_);
  program->~Program();
  ::operator delete(program);
}

}  // namespace vantrel
