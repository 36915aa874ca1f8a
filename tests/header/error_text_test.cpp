// vantrel_error_text: the one wording of each error code.
#include <gtest/gtest.h>

#include <string>

#include "vantrel.h"

namespace {

// Compares the words vantrel_error_text returns with the expected ones: for the named constants,
// for the code of an evaluation that failed, and for ints that are no error code, which share one
// fallback text.
struct Wording {
  int code;
  const char* text;
};

TEST(ErrorText, EachCodeHasItsWords) {
  const Wording wordings[] = {
      {VANTREL_ERROR_UNEXPECTED_CHARACTER, "unexpected character"},
      {VANTREL_ERROR_OPERAND_EXPECTED, "operand expected"},
      {VANTREL_ERROR_OPERATOR_EXPECTED, "operator expected"},
      {VANTREL_ERROR_BRACKET_MISMATCH, "bracket mismatch"},
      {VANTREL_ERROR_MALFORMED_NUMBER, "malformed number"},
      {VANTREL_ERROR_OUT_OF_MEMORY, "out of memory"},
      {VANTREL_ERROR_TOO_FEW_OPERANDS, "too few operands"},
      {VANTREL_ERROR_CANNOT_APPLY, "cannot apply operation"},
  };
  for (const Wording& w : wordings) EXPECT_STREQ(vantrel_error_text(w.code), w.text) << w.code;
}

TEST(ErrorText, TheCodeOfAnErrorResultCanBePassedAsItIs) {
  // A round bracket closed by a square one fails; the code member goes in without a cast or
  // mapping.
  const vantrel_value_t result = Eval("(1+2]", nullptr, nullptr);
  EXPECT_STREQ(vantrel_error_text(result.code), "bracket mismatch");
}

TEST(ErrorText, OtherCodesAreUnknown) {
  // 0x141 has the low byte 0x41, 'A', a real code, so cutting the argument to a byte would show
  // here.
  for (const int code : {0, int{' '}, int{'\''}, int{'C'}, int{'a'}, 0x88, 255, -1, 0x141}) {
    EXPECT_STREQ(vantrel_error_text(code), "unknown error") << code;
  }
}

}  // namespace
