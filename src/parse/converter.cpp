#include "parse/converter.h"

#include "parse/char_class.h"
#include "parse/token.h"
#include "parse/tokenizer.h"
#include "value/value.h"

namespace vantrel {

namespace {

// An entry on the converter's stack that opens a bracket level; text[0] holds the
// closing bracket the level expects. No token has this kind.
constexpr uint8_t kLevelMarker = 0x01;

// Whether the entry on top of a level's stack moves to the output before an incoming
// token (an operator of the given precedence, or an operand) is pushed. An operand on
// the stack moves on before anything.
bool ShouldPop(const value_t& top, bool incoming_operator, uint8_t incoming_precedence) {
  if (!IsToken(top)) return true;
  if (!incoming_operator) return false;
  return PrecedenceOf(top) >= incoming_precedence;
}

char ClosingFor(char opening) {
  switch (opening) {
    case '(': return ')';
    case '{': return '}';
    default: return ']';
  }
}

bool Fail(CompileException& error, uint8_t code, const char* at, const char* start) {
  error = ErrorAt(code, at, start);
  return false;
}

}  // namespace

// Each bracket level behaves as its own recursive conversion with its own stack, but the
// levels live on the buffer's stack, one marker each, so that nesting depth costs heap
// memory, never machine stack. The two lists are reached through locals, so that the
// loop keeps them in registers.
bool ParseExpression(const char* text, TokenBuffer& buffer, CompileException& error) {
  TokenBuffer::Cursor lists = buffer.Begin();
  auto make_room = [&] {
    if (lists.full()) [[unlikely]] buffer.Grow(lists);
  };
  auto push = [&](const value_t& entry) {
    make_room();
    *--lists.top = entry;
  };
  auto emit = [&](const value_t& entry) {
    make_room();
    *lists.out++ = entry;
  };
  // A level's stack ends at its marker; the top level's at one pushed first, below all.
  auto level_has_entries = [&] { return lists.top->kind != kLevelMarker; };
  auto fail = [&](uint8_t code, const char* at) {
    buffer.End(lists);
    return Fail(error, code, at, text);
  };

  const char* cursor = text;
  ParseState state = ParseState::kOperandExpected;
  // What ends the current level: NUL at the top level, a closing bracket in any other.
  char closing = '\0';
  push(MakeValue(kLevelMarker, 0));
  value_t token;

  for (;;) {
    cursor = SkipBlanks(cursor);
    const char c = *cursor;

    if (Is(c, char_class::kBracket)) {
      if (Is(c, char_class::kOpening)) {
        push(MakeValue(kLevelMarker, uint8_t(closing)));  // restored when this level ends
        closing = ClosingFor(c);
        ++cursor;
        state = ParseState::kOperandExpected;
        continue;
      }
      // A closing bracket or the end of the text ends the current level.
      if (c != '\0') {
        if (c != closing) return fail(error_code::kBracketMismatch, cursor);
        ++cursor;
      }
      if (state == ParseState::kOperandExpected) return fail(error_code::kOperandExpected, cursor);
      // The level's stack goes to the output, last pushed first; room is assured, since
      // entries only move from the stack to the output.
      while (level_has_entries()) *lists.out++ = *lists.top++;
      if (c == '\0') {
        if (closing != '\0') return fail(error_code::kBracketMismatch, cursor);  // unclosed
        buffer.End(lists);
        return true;
      }
      closing = lists.top->text[0];
      ++lists.top;  // the level's marker
      state = ParseState::kOperatorExpected;
      continue;
    }

    // The converter decides on what ReadToken says, never on the record's fields: read
    // field by field, the record would be taken apart and put together again in memory,
    // and each copy of it would wait on that.
    uint8_t precedence = 0;
    const ReadResult read = ReadToken(token, precedence, cursor, state, text, error);
    if (read == ReadResult::kSkipped) continue;
    if (read == ReadResult::kError) {
      buffer.End(lists);
      return false;
    }
    const bool is_operator = read == ReadResult::kOperator;
    if (!is_operator && !Is(*cursor, char_class::kOpening)) {
      // Whatever comes next moves an operand to the output before anything else, so it
      // goes there at once. Only an opening bracket lets its contents go first (2(3) is
      // 3, 2), so then the operand waits on the stack.
      emit(token);
      continue;
    }
    while (level_has_entries() && ShouldPop(*lists.top, is_operator, precedence)) {
      *lists.out++ = *lists.top++;
    }
    push(token);
  }
}

}  // namespace vantrel
