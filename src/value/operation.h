// The operations of the language, decided once when a token is read so that applying
// one is a switch over a small code rather than a comparison of names.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

namespace vantrel {

enum class Op : uint8_t {
  // Unary: the minus and the 18 built-in functions, in the order they are matched.
  kNegate,
  kSqrt,
  kCurt,
  kSin,
  kCos,
  kTan,
  kAsin,
  kAcos,
  kAtan,
  kSinh,
  kCosh,
  kTanh,
  kExp,
  kLn,
  kLog,
  kAbs,
  kInt,
  kFix,
  kFrac,
  // A name applied as a function that is none of the built-in ones; it fails only when
  // it is applied.
  kUnknownFunction,
  // Binary, in the order they are matched.
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kPower,
  kRemainder,
  kIntegerDivide,
  kAssign,
};

// How a function's angle is measured when degree mode is on.
enum class Angle : uint8_t { kNone, kArgument, kResult };

struct FunctionInfo {
  std::string_view name;  // as written in an expression, lower case
  Op op;
  std::string_view routine;  // the routine named in a math-error message
  Angle angle;
};

// The built-in functions, read by the converter (their names) and by the evaluator, in
// the order of their operation codes, so that an op finds its entry by its code.
inline constexpr FunctionInfo kFunctions[] = {
    {"sqrt", Op::kSqrt, "sqrt", Angle::kNone},   {"curt", Op::kCurt, "pow", Angle::kNone},
    {"sin", Op::kSin, "sin", Angle::kArgument},  {"cos", Op::kCos, "cos", Angle::kArgument},
    {"tan", Op::kTan, "tan", Angle::kArgument},  {"asin", Op::kAsin, "asin", Angle::kResult},
    {"acos", Op::kAcos, "acos", Angle::kResult}, {"atan", Op::kAtan, "atan", Angle::kResult},
    {"sinh", Op::kSinh, "sinh", Angle::kNone},   {"cosh", Op::kCosh, "cosh", Angle::kNone},
    {"tanh", Op::kTanh, "tanh", Angle::kNone},   {"exp", Op::kExp, "exp", Angle::kNone},
    {"ln", Op::kLn, "log", Angle::kNone},        {"log", Op::kLog, "log10", Angle::kNone},
    {"abs", Op::kAbs, "fabs", Angle::kNone},     {"int", Op::kInt, "floor", Angle::kNone},
    {"fix", Op::kFix, "fix", Angle::kNone},      {"frac", Op::kFrac, "fmod", Angle::kNone},
};
static_assert(
    [] {
      constexpr size_t kFunctionOps =
          static_cast<size_t>(Op::kUnknownFunction) - static_cast<size_t>(Op::kSqrt);
      if (std::size(kFunctions) != kFunctionOps) return false;
      for (size_t i = 0; i < std::size(kFunctions); ++i) {
        if (kFunctions[i].op != static_cast<Op>(static_cast<size_t>(Op::kSqrt) + i)) return false;
      }
      return true;
    }(),
    "kFunctions lists every function op from kSqrt on, in the order of the codes");

// The entry of a function's op.
constexpr const FunctionInfo& FunctionInfoOf(Op op) {
  return kFunctions[static_cast<size_t>(op) - static_cast<size_t>(Op::kSqrt)];
}

// Operator precedence; a higher one binds more tightly.
inline constexpr uint8_t kPrecedenceFunction = 100;
inline constexpr uint8_t kPrecedenceNegate = 80;

struct BinaryInfo {
  char symbol;
  Op op;
  uint8_t precedence;
};

inline constexpr BinaryInfo kBinaryOperators[] = {
    {'+', Op::kAdd, 20},
    {'-', Op::kSubtract, 20},
    {'*', Op::kMultiply, 30},
    {'/', Op::kDivide, 30},
    {'^', Op::kPower, 40},
    {'%', Op::kRemainder, 30},
    {'\\', Op::kIntegerDivide, 30},
    {'=', Op::kAssign, 10},
};

// The minus and the functions; an unknown function is neither unary nor binary.
inline constexpr bool IsUnary(Op op) { return op < Op::kUnknownFunction; }

}  // namespace vantrel
