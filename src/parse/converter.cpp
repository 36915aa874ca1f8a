#include "parse/converter.h"

#include <array>
#include <optional>

#include "base/attributes.h"
#include "parse/char_class.h"
#include "parse/function_names.h"
#include "parse/name_reader.h"
#include "parse/number_reader.h"
#include "value/path.h"
#include "value/record.h"

// The grammar, as the converter reads it. Blanks may stand before any token.
//
//   expression := operand { binary-operator operand }
//   operand    := prefix operand | number | variable-name | level { level }
//   prefix     := "-" (the unary minus) | "+" (ignored) | function-name
//   level      := opening expression closing   (closing of the kind that opened it)
//
// Precedence, from the tightest: a function, the unary minus, "^", then "*", "/", "%"
// and "\" (integer division), then "+" and "-", then "=". Every binary operator groups
// from the left, "^" and "=" too: a^b^c is (a^b)^c. A prefix applies to the operand right
// after it: -x^2 is (-x)^2, -sin x is -(sin x). Prefixes do not stack without brackets: a
// prefix arriving on one that binds at least as tightly (anything on a function, a minus
// on a minus) sends that one to the output before its operand, and the evaluator finds
// it too few operands: "- -x", "sin -x" and "sin cos x" are error A, "-(-x)" is x. A sign
// directly before a digit or '.' belongs to the number, so "--5" is -(-5), 5, and "-2^2"
// is 4. A function name is a built-in one, or any name directly before '('. A level
// directly after an operand is accepted too, and its contents go first: "2(3)" is 3, 2.
//
// The converter is in one of two states. Where an operand is due it accepts a number, a
// name, an opening bracket, '-' or '+'; where an operator is due, a binary operator, an
// opening bracket, a closing bracket or the end of the text. Anything else is an error.
//
// Each bracket level behaves as its own conversion with its own stack, but the levels
// live on the buffer's stack, one marker for every open bracket, so that nesting takes
// memory in proportion to the text and no machine stack.

namespace vantrel {

namespace {

using namespace char_class;

inline constexpr RecordHalves kNegateToken =
    OperatorToken(uint8_t('-'), Op::kNegate, 1, kPrecedenceNegate);

// Each binary operator's token, by its character.
inline constexpr auto kBinaryTokenByChar = [] {
  std::array<RecordHalves, 256> tokens{};
  for (const BinaryInfo& info : kBinaryOperators) {
    tokens[uint8_t(info.symbol)] = OperatorToken(uint8_t(info.symbol), info.op, 2, info.precedence);
  }
  return tokens;
}();

char ClosingFor(char opening) {
  switch (opening) {
    case '(': return ')';
    case '{': return '}';
    default: return ']';
  }
}

// More room for the two lists. The steps that need room cannot return an error, so memory
// that cannot be had is thrown, as the error at the reading position, for Eval to turn
// into its result like any other. Out of line and by value, so that the converter's
// state stays in registers.
VANTREL_COLD TokenBuffer::Cursor GrowOrThrow(TokenBuffer& buffer, TokenBuffer::Cursor lists,
                                             const char* at, const char* start) {
  const std::optional<TokenBuffer::Cursor> grown = buffer.Grow(lists);
  if (!grown) throw ErrorAt(error_code::kOutOfMemory, at, start);
  return *grown;
}

// The steps are inlined into one loop, so that the converter's state (the text cursor and
// where the two lists meet) stays in registers and each returned state is a jump to the
// next step (docs/performance.md). kNotesOffsets: every operator token carries the offset
// of its text (WithTextOffset), for the explanation of an error; the copies of Eval and of
// the preparation leave it out.
template <bool kNotesOffsets>
class BasicConverter {
 public:
  enum class State : uint8_t { kOperandDue, kOperatorDue, kFinished, kFailed };

  BasicConverter(const char* text, TokenBuffer& buffer, CompileException& error)
      : text_(text), cursor_(text), buffer_(buffer), error_(error), lists_(buffer.Begin()) {}

  // Each character is classified once, in the state that knows what it may be.
  bool Run() {
    MakeRoom();
    StoreRecord(--lists_.top, LevelMarker('\0'));  // the top level's, below all
    State state = State::kOperandDue;
    for (;;) {
      switch (state) {
        case State::kOperandDue: state = ReadOperand(); break;
        case State::kOperatorDue: state = ReadOperator(); break;
        case State::kFinished: return true;
        case State::kFailed: return false;
      }
    }
  }

 private:
  // An operand is due. Names are tested first, then numbers: the most frequent operands.
  VANTREL_ALWAYS_INLINE State ReadOperand() {
    cursor_ = SkipBlanks(cursor_);
    const char c = *cursor_;
    const uint8_t classes = ClassOf(c);
    if (classes & kNameStart) return ReadNameOperand();
    if ((classes & kNumberStart) || ((c == '+' || c == '-') && Is(cursor_[1], kNumberStart))) {
      return ReadNumberOperand();
    }
    if (classes & kOpening) {
      OpenLevels();
      return State::kOperandDue;
    }
    if (c == '-') {
      PushOperator(kNegateToken, cursor_);
      ++cursor_;
      return State::kOperandDue;
    }
    if (c == '+') {
      ++cursor_;  // a unary plus counts as a blank
      return State::kOperandDue;
    }
    if (classes & kBracket) {
      // A closing bracket or the end of the text where an operand is due.
      if (c == '\0') return Fail(error_code::kOperandExpected, cursor_);
      if (c != closing_) return Fail(error_code::kBracketMismatch, cursor_);
      return Fail(error_code::kOperandExpected, cursor_ + 1);
    }
    if (!(classes & kTokenStart)) return Fail(error_code::kBadCharacter, cursor_);
    return Fail(error_code::kOperandExpected, cursor_);
  }

  // A variable, or a function: any name before '(', and a built-in one written without
  // brackets, which takes the operand that follows. A name that is no built-in function
  // fails only when it is applied.
  VANTREL_ALWAYS_INLINE State ReadNameOperand() {
    const char* const start = cursor_;
    const NameLexeme name = ReadName(cursor_);
    cursor_ = SkipBlanks(name.end);
    const FunctionInfo* function = FindFunction(name.word);
    if (*cursor_ == '(' || function) {
      const Op op = function ? function->op : Op::kUnknownFunction;
      PushOperator(OperatorToken(name.word, op, 1, kPrecedenceFunction), start);
      return State::kOperandDue;
    }
    PlaceOperand(NameToken(name.word));
    return State::kOperatorDue;
  }

  VANTREL_ALWAYS_INLINE State ReadNumberOperand() {
    const NumberLexeme number = ReadNumber(cursor_);
    if (number.malformed()) return Fail(error_code::kMalformedNumber, number.end);
    cursor_ = SkipBlanks(number.end);
    PlaceOperand(number.record);
    return State::kOperatorDue;
  }

  // An operator is due; the cursor stands on a non-blank.
  VANTREL_ALWAYS_INLINE State ReadOperator() {
    const char c = *cursor_;
    const uint8_t classes = ClassOf(c);
    if (classes & kOperator) {
      PushOperator(kBinaryTokenByChar[uint8_t(c)], cursor_);
      ++cursor_;
      return State::kOperandDue;
    }
    if (classes & kOpening) {
      OpenLevels();
      return State::kOperandDue;
    }
    if (c == '\0') return Finish();
    if (classes & kBracket) {
      if (c != closing_) return Fail(error_code::kBracketMismatch, cursor_);
      CloseLevel();
      cursor_ = SkipBlanks(cursor_);
      return State::kOperatorDue;
    }
    if (!(classes & kTokenStart)) return Fail(error_code::kBadCharacter, cursor_);
    return Fail(error_code::kOperatorExpected, cursor_);
  }

  // Opens a level for each bracket of the run of one opening bracket under the cursor, and
  // moves the cursor past it. Each level's marker keeps the closing bracket of the level
  // below.
  VANTREL_ALWAYS_INLINE void OpenLevels() {
    const char opening = *cursor_;
    const char inner = ClosingFor(opening);
    do {
      ++cursor_;
      MakeRoom();
      StoreRecord(--lists_.top, LevelMarker(closing_));
      closing_ = inner;
    } while (*cursor_ == opening);
  }

  // Ends the current level at the closing bracket under the cursor: its stack goes to the
  // output, last pushed first, and the level below becomes current.
  VANTREL_ALWAYS_INLINE void CloseLevel() {
    MoveLevelToOutput();
    closing_ = ClosingBelow(*lists_.top++);
    ++cursor_;
  }

  // The end of the text ends the top level, unless a bracket is still open.
  VANTREL_ALWAYS_INLINE State Finish() {
    if (closing_ != '\0') return Fail(error_code::kBracketMismatch, cursor_);
    MoveLevelToOutput();
    buffer_.End(lists_);
    return State::kFinished;
  }

  // Whatever binds at least as tightly goes to the output first (left grouping), and so
  // does an operand that waited for its bracket; the level's marker stops the search. at
  // is where the token's text begins.
  VANTREL_ALWAYS_INLINE void PushOperator(RecordHalves token, const char* at) {
    if constexpr (kNotesOffsets) token = WithTextOffset(token, size_t(at - text_));
    const uint8_t rank = RankOf(token);
    while (RankOf(*lists_.top) <= rank) MoveToOutput();
    MakeRoom();
    StoreRecord(--lists_.top, token);
  }

  // Whatever comes next moves an operand to the output before anything else, so it goes
  // there at once. Only an opening bracket lets its contents go first (2(3) is 3, 2), so
  // then the operand waits on the stack. The cursor stands on what follows the operand.
  VANTREL_ALWAYS_INLINE void PlaceOperand(RecordHalves operand) {
    MakeRoom();
    if (!Is(*cursor_, kOpening)) {
      StoreRecord(lists_.out++, operand);
      return;
    }
    while (RankOf(*lists_.top) == kOperandRank) MoveToOutput();
    StoreRecord(--lists_.top, operand);
  }

  // A level's stack ends at its marker.
  VANTREL_ALWAYS_INLINE void MoveLevelToOutput() {
    while (!IsLevelMarker(*lists_.top)) MoveToOutput();
  }

  VANTREL_ALWAYS_INLINE void MoveToOutput() { *lists_.out++ = *lists_.top++; }

  // Every step adds at most one entry to the two lists together, so one check before it
  // is enough. A failure is reported at the cursor: the operator that needs the room, or
  // what follows an operand, a function name or an opening bracket.
  VANTREL_ALWAYS_INLINE void MakeRoom() {
    if (lists_.full()) [[unlikely]]
      lists_ = GrowOrThrow(buffer_, lists_, cursor_, text_);
  }

  State Fail(uint8_t code, const char* at) {
    buffer_.End(lists_);
    error_ = ErrorAt(code, at, text_);
    return State::kFailed;
  }

  const char* const text_;  // where error positions are counted from
  const char* cursor_;
  char closing_ = '\0';  // what ends the current level: NUL at the top, a bracket below
  TokenBuffer& buffer_;
  CompileException& error_;
  TokenBuffer::Cursor lists_;
};

using Converter = BasicConverter<false>;

}  // namespace

bool ParseExpressionNotingOffsets(const char* text, TokenBuffer& buffer, CompileException& error) {
  return BasicConverter<true>(text, buffer, error).Run();
}

template <Path path>
VANTREL_FLATTEN VANTREL_NO_MERGE bool ParseExpression(const char* text, TokenBuffer& buffer,
                                                      CompileException& error) {
  return Converter(text, buffer, error).Run();
}

template bool ParseExpression<Path::kEval>(const char*, TokenBuffer&, CompileException&);
template bool ParseExpression<Path::kProgram>(const char*, TokenBuffer&, CompileException&);

}  // namespace vantrel
