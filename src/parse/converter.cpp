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

// Whether the token on top of a level's stack moves to the output before incoming is
// pushed. Operands pass through the stack: any incoming token moves one on.
bool ShouldPop(const value_t& top, const value_t& incoming) {
  if (!IsToken(top)) return true;
  if (!IsToken(incoming)) return false;
  return PrecedenceOf(top) >= PrecedenceOf(incoming);
}

char ClosingFor(char opening) {
  switch (opening) {
    case '(': return ')';
    case '{': return '}';
    default: return ']';
  }
}

bool Fail(CompileException& error, uint8_t code, const char* at, const char* start) {
  error = {code, static_cast<uint8_t>(at - start)};
  return false;
}

}  // namespace

// Each bracket level behaves as its own recursive conversion with its own stack, but the
// levels live on the buffer's stack, one marker each, so that nesting depth costs heap
// memory, never machine stack.
bool ParseExpression(const char* text, TokenBuffer& buffer, CompileException& error) {
  const char* cursor = text;
  ParseState state = ParseState::kOperandExpected;
  char closing = '\0';  // what ends the current level; NUL at the top level
  size_t depth = 0;      // open bracket levels
  value_t token;

  for (;;) {
    cursor = SkipBlanks(cursor);
    const char c = *cursor;

    if (Is(c, char_class::kBracket)) {
      if (c == '(' || c == '{' || c == '[') {
        value_t marker{};
        marker.kind = kLevelMarker;
        marker.text[0] = closing;  // restored when this level ends
        buffer.Push(marker);
        closing = ClosingFor(c);
        ++depth;
        ++cursor;
        state = ParseState::kOperandExpected;
        continue;
      }
      // A closing bracket or the end of the text ends the current level.
      if (c != '\0') {
        if (c != closing) return Fail(error, error_code::kBracketMismatch, cursor, text);
        ++cursor;
      }
      if (state == ParseState::kOperandExpected) {
        return Fail(error, error_code::kOperandExpected, cursor, text);
      }
      // The level's stack goes to the output, last pushed first.
      while (buffer.stack_size() && buffer.top().kind != kLevelMarker) buffer.EmitTop();
      if (c == '\0') {
        if (depth) return Fail(error, error_code::kBracketMismatch, cursor, text);
        return true;
      }
      closing = buffer.top().text[0];
      buffer.Pop();
      --depth;
      state = ParseState::kOperatorExpected;
      continue;
    }

    const ReadResult read = ReadToken(token, cursor, state, text, error);
    if (read == ReadResult::kSkipped) continue;
    if (read == ReadResult::kError) return false;
    while (buffer.stack_size() && buffer.top().kind != kLevelMarker &&
           ShouldPop(buffer.top(), token)) {
      buffer.EmitTop();
    }
    buffer.Push(token);
  }
}

}  // namespace vantrel
