// The steps of a prepared program: where a step finds its operands, the list of the
// families of steps, and the step itself. Each family is written once, in
// VANTREL_STEP_FAMILIES; the step codes, the code of a step for its operands' modes
// (CodeOf) and the run's table of handlers (program/runner.cpp) are all made from it.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "value/operation.h"

namespace vantrel {

// Where a step finds an operand. A step's code may name the first four; a record slot it
// never names, since an operand there goes to a step that takes records.
enum class Mode : uint8_t {
  kConstant,     // a number of the program's records (for the arithmetic steps, a real)
  kName,         // a name of the program's records, looked up when the step reads it
  kReal,         // a slot of reals, where an earlier step put its real result
  kAccumulator,  // the real result of the step just before
  kRecordSlot,   // a slot of records, where an earlier step put any other result
};

// The modes a code may name, kConstant to kAccumulator.
inline constexpr uint8_t kCodedModes = 4;
static_assert(uint8_t(Mode::kAccumulator) + 1 == kCodedModes &&
              uint8_t(Mode::kRecordSlot) == kCodedModes);

// The operands whose modes a family's codes name, and so how many codes it has: none (one
// code), the left or the right operand's (one for each mode), or both (4 times the left
// mode plus the right).
enum class CodedOperands : uint8_t { kNone, kLeft, kRight, kBoth };

constexpr uint8_t CodeCount(CodedOperands coded) {
  switch (coded) {
    case CodedOperands::kNone: return 1;
    case CodedOperands::kLeft:
    case CodedOperands::kRight: return kCodedModes;
    case CodedOperands::kBoth: break;
  }
  return kCodedModes * kCodedModes;
}

// Every family of steps, in the order of their codes: its name, its first code, the operands
// whose modes its codes name, and what its step does. The handlers of a family are
// VANTREL_RUN_<name> in program/runner.cpp and VANTREL_ROW_<name> in program/row_runner.cpp. The
// arithmetic families and the minus convert their operands as the evaluator does (left before
// right, but the exponent of ^ first); the function families take the function as the step's op,
// and so do the four that go through the evaluator's ApplyUnary and ApplyBinary (every other
// operation, and any operand in a record slot). FoldedAngle's left holds the packed flags of both
// units (radians' and degrees' << 16), its right the record of both results (radians' first).
// clang-format off
#define VANTREL_STEP_FAMILIES(FAMILY)                                                              \
  FAMILY(Add,              0, kBoth,  "left + right, of reals")                                    \
  FAMILY(Subtract,        16, kBoth,  "left - right, of reals")                                    \
  FAMILY(Multiply,        32, kBoth,  "left * right, of reals")                                    \
  FAMILY(Divide,          48, kBoth,  "left / right, of reals")                                    \
  FAMILY(Power,           64, kBoth,  "left ^ right, of reals")                                    \
  FAMILY(Negate,          80, kRight, "-right, of a real")                                         \
  FAMILY(AngleFunction,   84, kRight, "sin, cos, tan or an inverse of a real right")               \
  FAMILY(PlainFunction,   88, kRight, "any other function but fix of a real right")                \
  FAMILY(WholePower,      92, kLeft,  "left ^ right, right a whole exponent held in the step")     \
  FAMILY(UnaryToReal,     96, kNone,  "op of right by ApplyUnary, a real result")                  \
  FAMILY(UnaryToRecord,   97, kNone,  "op of right by ApplyUnary, a record result")                \
  FAMILY(BinaryToReal,    98, kNone,  "op of left and right by ApplyBinary, a real result")        \
  FAMILY(BinaryToRecord,  99, kNone,  "op of left and right by ApplyBinary, a record result")      \
  FAMILY(RaiseFlags,     100, kNone,  "raises the flags in left, of work done at preparation")     \
  FAMILY(FoldedAngle,    101, kNone,  "asks for $deg, raises its unit's flags, yields its result") \
  FAMILY(End,            102, kNone,  "after the last step: the run ends, with its result")
// clang-format on

// A step's code: the first code of its family, plus the modes its family names.
enum class StepCode : uint8_t {
#define VANTREL_FIRST_CODE(name, first, coded, meaning) k##name = first,
  VANTREL_STEP_FAMILIES(VANTREL_FIRST_CODE)
#undef VANTREL_FIRST_CODE
};

// A row of the list, as the checks below read it.
struct StepFamily {
  StepCode first;
  CodedOperands coded;
};

inline constexpr StepFamily kStepFamilies[] = {
#define VANTREL_FAMILY_ROW(name, first, coded, meaning) {StepCode::k##name, CodedOperands::coded},
    VANTREL_STEP_FAMILIES(VANTREL_FAMILY_ROW)
#undef VANTREL_FAMILY_ROW
};

// How many codes there are; the end step's is the last.
inline constexpr size_t kStepCodes = size_t(StepCode::kEnd) + 1;

// Whether the family that begins at first begins where the one before it ends.
constexpr bool BeginsAfterTheFamilyBefore(StepCode first) {
  uint8_t next = 0;
  for (const StepFamily& family : kStepFamilies) {
    if (family.first == first) return uint8_t(first) == next;
    next = uint8_t(uint8_t(family.first) + CodeCount(family.coded));
  }
  return false;
}

#define VANTREL_CHECK_BOUNDARY(name, first, coded, meaning)    \
  static_assert(BeginsAfterTheFamilyBefore(StepCode::k##name), \
                "the first code of " #name " is not where the family before it ends");
VANTREL_STEP_FAMILIES(VANTREL_CHECK_BOUNDARY)
#undef VANTREL_CHECK_BOUNDARY
static_assert(kStepFamilies[std::size(kStepFamilies) - 1].first == StepCode::kEnd &&
                  kStepFamilies[std::size(kStepFamilies) - 1].coded == CodedOperands::kNone,
              "the end step is the last code");

// The operands whose modes the codes of family (a family's first code) name.
constexpr CodedOperands CodedOperandsOf(StepCode family) {
  switch (family) {
#define VANTREL_CODED_OPERANDS(name, first, coded, meaning) \
  case StepCode::k##name: return CodedOperands::coded;
    VANTREL_STEP_FAMILIES(VANTREL_CODED_OPERANDS)
#undef VANTREL_CODED_OPERANDS
  }
  assert(!"a family's first code");
  return CodedOperands::kNone;
}

// The family of code: the first code of the family it belongs to.
constexpr StepCode FamilyOf(StepCode code) {
  StepCode family = StepCode::kAdd;
  for (const StepFamily& candidate : kStepFamilies) {
    if (uint8_t(candidate.first) <= uint8_t(code)) family = candidate.first;
  }
  return family;
}
static_assert(FamilyOf(StepCode(uint8_t(StepCode::kNegate) - 1)) == StepCode::kPower &&
              FamilyOf(StepCode::kEnd) == StepCode::kEnd);

// The code of family's step (family its first code) for operands in left and right: the
// modes the family names must be kConstant to kAccumulator, the others are not read.
constexpr StepCode CodeOf(StepCode family, Mode left, Mode right) {
  const auto left_mode = uint8_t(left), right_mode = uint8_t(right);
  uint8_t added = 0;
  switch (CodedOperandsOf(family)) {
    case CodedOperands::kNone: break;
    case CodedOperands::kLeft:
      assert(left_mode < kCodedModes);
      added = left_mode;
      break;
    case CodedOperands::kRight:
      assert(right_mode < kCodedModes);
      added = right_mode;
      break;
    case CodedOperands::kBoth:
      assert(left_mode < kCodedModes && right_mode < kCodedModes);
      added = uint8_t(kCodedModes * left_mode + right_mode);
      break;
  }
  return StepCode(uint8_t(uint8_t(family) + added));
}

// The codes of a family in order, as EACH(name, index, left mode, right mode), the index
// counted from the family's first code (CodeOf's sum): for the handlers' table of a run.
// clang-format off
#define VANTREL_EACH_CODE_kNone(EACH, name) EACH(name, 0, 0, 0)
#define VANTREL_EACH_CODE_kLeft(EACH, name) \
  EACH(name, 0, 0, 0) EACH(name, 1, 1, 0) EACH(name, 2, 2, 0) EACH(name, 3, 3, 0)
#define VANTREL_EACH_CODE_kRight(EACH, name) \
  EACH(name, 0, 0, 0) EACH(name, 1, 0, 1) EACH(name, 2, 0, 2) EACH(name, 3, 0, 3)
#define VANTREL_EACH_CODE_kBoth(EACH, name)                                                    \
  EACH(name, 0, 0, 0) EACH(name, 1, 0, 1) EACH(name, 2, 0, 2) EACH(name, 3, 0, 3)             \
  EACH(name, 4, 1, 0) EACH(name, 5, 1, 1) EACH(name, 6, 1, 2) EACH(name, 7, 1, 3)             \
  EACH(name, 8, 2, 0) EACH(name, 9, 2, 1) EACH(name, 10, 2, 2) EACH(name, 11, 2, 3)           \
  EACH(name, 12, 3, 0) EACH(name, 13, 3, 1) EACH(name, 14, 3, 2) EACH(name, 15, 3, 3)
// clang-format on

// A run's handlers and their table, made from the list: the runner defines
// VANTREL_HANDLER(name, index, left mode, right mode) as the label name_index and the
// handler's body; VANTREL_STEP_HANDLERS lays out every handler, VANTREL_STEP_ADDRESSES
// their addresses in code order.
#define VANTREL_STEP_HANDLERS(name, first, coded, meaning) \
  VANTREL_EACH_CODE_##coded(VANTREL_HANDLER, name)
#define VANTREL_STEP_ADDRESS(name, index, left_mode, right_mode) &&name##_##index,
#define VANTREL_STEP_ADDRESSES(name, first, coded, meaning) \
  VANTREL_EACH_CODE_##coded(VANTREL_STEP_ADDRESS, name)

// The families of reals of a real or two as every run of steps computes them, given
// OPERAND(mode, field), which reads an operand of the step, and PUT(real), which keeps the
// result: + - * / as Arithmetic in eval/operators.cpp (left converted before right, by
// fpu's Sum, Difference, Product and Quotient), ^ as ApplyBinary (the exponent first).
// Expanded where step is the step, with eval/operators.h and eval/functions.h in.
#define VANTREL_REAL_STEP_ARITHMETIC(OPERAND, PUT, left_mode, right_mode, operation) \
  {                                                                                  \
    const double a = OPERAND(left_mode, left);                                       \
    PUT(operation(a, OPERAND(right_mode, right)));                                   \
  }
#define VANTREL_REAL_STEP_Add(OPERAND, PUT, left_mode, right_mode) \
  VANTREL_REAL_STEP_ARITHMETIC(OPERAND, PUT, left_mode, right_mode, Sum)
#define VANTREL_REAL_STEP_Subtract(OPERAND, PUT, left_mode, right_mode) \
  VANTREL_REAL_STEP_ARITHMETIC(OPERAND, PUT, left_mode, right_mode, Difference)
#define VANTREL_REAL_STEP_Multiply(OPERAND, PUT, left_mode, right_mode) \
  VANTREL_REAL_STEP_ARITHMETIC(OPERAND, PUT, left_mode, right_mode, Product)
#define VANTREL_REAL_STEP_Divide(OPERAND, PUT, left_mode, right_mode) \
  VANTREL_REAL_STEP_ARITHMETIC(OPERAND, PUT, left_mode, right_mode, Quotient)
#define VANTREL_REAL_STEP_Power(OPERAND, PUT, left_mode, right_mode) \
  {                                                                  \
    const double y = OPERAND(right_mode, right);                     \
    PUT(Power<Path::kProgram>(OPERAND(left_mode, left), y));         \
  }
#define VANTREL_REAL_STEP_Negate(OPERAND, PUT, left_mode, right_mode) \
  PUT(-OPERAND(right_mode, right))
#define VANTREL_REAL_STEP_PlainFunction(OPERAND, PUT, left_mode, right_mode) \
  PUT(PlainFunction<Path::kProgram>(step->op, OPERAND(right_mode, right)))
#define VANTREL_REAL_STEP_WholePower(OPERAND, PUT, left_mode, right_mode) \
  PUT(PowerToSmallWholeExponent(OPERAND(left_mode, left), step->right))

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

}  // namespace vantrel
