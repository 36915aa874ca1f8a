// A prepared expression: the text's postfix list read once into fixed-size steps, each an
// operation applied to operands found by reference. A number or a name of the text stays
// in the program's records, ready to be handed to the operation that takes it (a name as
// the very text the host's lookup receives); what a step computes goes to a slot of the
// run's own, and a real result also stays in a register for the step right after. The
// program is never written once made, so that any number of runs may share it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program/steps.h"
#include "value/compile_exception.h"
#include "value/context.h"
#include "value/record.h"
#include "vantrel.h"

namespace vantrel {

struct NameTable;  // program/names.h

// The steps, one kEnd step after them, then the records, in one block of memory that the
// program owns; the table of its names in a block of its own.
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
