#include "parse/converter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "parse/char_class.h"
#include "parse/function_names.h"
#include "parse/name_reader.h"
#include "parse/number_reader.h"
#include "value/record.h"

namespace vantrel {

namespace {

using namespace char_class;

char ClosingFor(char opening) {
  switch (opening) {
    case '(': return ')';
    case '{': return '}';
    default: return ']';
  }
}

// Each binary operator's token, by its character.
inline constexpr auto kBinaryTokenByChar = [] {
  std::array<RecordHalves, 256> tokens{};
  for (const BinaryInfo& info : kBinaryOperators) {
    tokens[uint8_t(info.symbol)] = OperatorToken(uint8_t(info.symbol), info.op, 2, info.precedence);
  }
  return tokens;
}();

bool Fail(CompileException& error, uint8_t code, const char* at, const char* start) {
  error = ErrorAt(code, at, start);
  return false;
}

}  // namespace

// One pass over the text that alternates between two states: an operand is due
// (opening brackets, signs and functions may come first) and an operator is due (closing
// brackets may come first). Knowing the state from where the code stands, each character
// is classified once and each record is made in one piece where it goes.
//
// Each bracket level behaves as its own recursive conversion with its own stack, but the
// levels live on the buffer's stack as markers, so that nesting depth costs heap memory
// at most, never machine stack. The two lists are reached through locals, so that the
// loop keeps them in registers.
bool ParseExpression(const char* text, TokenBuffer& buffer, CompileException& error) {
  TokenBuffer::Cursor lists = buffer.Begin();
  // Every step adds at most one entry to the two lists together, so one check before it
  // is enough.
  auto make_room = [&] {
    if (lists.full()) [[unlikely]] lists = buffer.Grow(lists);
  };
  // A level's stack ends at its marker; the top level's at one pushed first, below all.
  auto level_has_entries = [&] { return !IsLevelMarker(*lists.top); };
  auto move_to_output = [&] { *lists.out++ = *lists.top++; };
  char closing = '\0';  // what ends the current level: NUL at the top, a bracket below
  // Opens the levels of the run of one opening bracket that starts at at, and moves at
  // past it. Once a level and the one below it end with the same bracket and the current
  // level has nothing on the stack, the new level shares the current marker, and so does
  // the rest of the run, at one stroke.
  auto open_run = [&](const char*& at) {
    const char* end = at + 1;
    while (*end == *at) ++end;
    const char inner = ClosingFor(*at);
    uint64_t count = uint64_t(end - at);
    at = end;
    while (count > 0) {
      value_t& top = *lists.top;
      if (IsLevelMarker(top) && inner == closing && ClosingBelow(top) == closing) {
        const uint64_t shared = std::min(count, kMostSharedLevels - SharedLevels(top));
        AddSharedLevels(top, shared);
        count -= shared;
        if (count == 0) break;
      }
      make_room();
      StoreRecord(--lists.top, LevelMarker(closing));
      closing = inner;
      --count;
    }
  };
  // Whatever binds at least as tightly goes to the output first, and so does an operand
  // that waited for its bracket.
  auto push_operator = [&](RecordHalves token) {
    const uint8_t hold = HoldOf(token);
    while (HoldOf(*lists.top) <= hold) move_to_output();
    make_room();
    StoreRecord(--lists.top, token);
  };
  // Whatever comes next moves an operand to the output before anything else, so it goes
  // there at once. Only an opening bracket lets its contents go first (2(3) is 3, 2), so
  // then the operand waits on the stack.
  auto place_operand = [&](RecordHalves operand, const char* next) {
    make_room();
    if (!Is(*next, kOpening)) {
      StoreRecord(lists.out++, operand);
      return;
    }
    while (HoldOf(*lists.top) == 0) move_to_output();
    StoreRecord(--lists.top, operand);
  };
  auto fail = [&](uint8_t code, const char* at) {
    buffer.End(lists);
    return Fail(error, code, at, text);
  };

  make_room();
  StoreRecord(--lists.top, LevelMarker('\0'));
  const char* p = text;
  for (;;) {
    // An operand is due.
    p = SkipBlanks(p);
    const char c = *p;
    const uint8_t classes = ClassOf(c);
    // Names first, then numbers: the most frequent operands in typical expressions.
    if (classes & kNameStart) {
      const NameLexeme name = ReadName(p);
      p = SkipBlanks(name.end);
      const FunctionInfo* function = FindFunction(name.word);
      if (*p == '(' || function) {
        // Any name before '(' is a function; one that is not built in fails when applied.
        // A built-in one written without brackets takes the operand that follows.
        const Op op = function ? function->op : Op::kUnknownFunction;
        push_operator(OperatorToken(name.word, op, 1, kPrecedenceFunction));
        continue;
      }
      place_operand(NameToken(name.word), p);
    } else if ((classes & kNumberStart) || ((c == '+' || c == '-') && Is(p[1], kNumberStart))) {
      // A sign directly before a digit or '.' belongs to the number.
      const NumberLexeme number = ReadNumber(p);
      if (number.malformed()) return fail(error_code::kMalformedNumber, number.end);
      p = SkipBlanks(number.end);
      place_operand(number.record, p);
    } else if (classes & kOpening) {
      open_run(p);
      continue;
    } else if (c == '-') {
      push_operator(OperatorToken(uint8_t('-'), Op::kNegate, 1, kPrecedenceNegate));
      ++p;
      continue;
    } else if (c == '+') {
      ++p;  // a unary plus counts as a blank
      continue;
    } else if (classes & kBracket) {
      // A closing bracket or the end of the text where an operand is due.
      if (c == '\0') return fail(error_code::kOperandExpected, p);
      if (c != closing) return fail(error_code::kBracketMismatch, p);
      return fail(error_code::kOperandExpected, p + 1);
    } else if (!(classes & kTokenStart)) {
      return fail(error_code::kBadCharacter, p);
    } else {
      return fail(error_code::kOperandExpected, p);
    }

    // An operator is due; p stands on a non-blank.
    for (;;) {
      const char d = *p;
      const uint8_t d_classes = ClassOf(d);
      if (d_classes & kOperator) {
        push_operator(kBinaryTokenByChar[uint8_t(d)]);
        ++p;
        break;
      }
      if (d_classes & kOpening) {
        open_run(p);
        break;
      }
      if (d_classes & kBracket) {
        // A closing bracket or the end of the text ends the current level; its stack goes
        // to the output, last pushed first.
        if (d != '\0') {
          if (d != closing) return fail(error_code::kBracketMismatch, p);
          ++p;
        }
        while (level_has_entries()) move_to_output();
        if (d == '\0') {
          if (closing != '\0') return fail(error_code::kBracketMismatch, p);  // unclosed
          buffer.End(lists);
          return true;
        }
        closing = ClosingBelow(*lists.top);
        if (SharedLevels(*lists.top) != 0) {
          AddSharedLevels(*lists.top, uint64_t(0) - 1);  // the marker stays for the others
        } else {
          ++lists.top;  // the level's marker
        }
        p = SkipBlanks(p);
        continue;
      }
      if (!(d_classes & kTokenStart)) return fail(error_code::kBadCharacter, p);
      return fail(error_code::kOperatorExpected, p);
    }
  }
}

}  // namespace vantrel
