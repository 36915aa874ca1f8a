// The converter's postfix order: precedence, left grouping, prefix operators, operands
// passing through each level's stack, and the bracket and operand errors.
#include <gtest/gtest.h>

#include "support/postfix.h"

namespace vantrel::testing {
namespace {

// Compares, as text, the postfix list that PostfixOf gives for an expression with the list written
// in a table. A failed conversion also comes back as text, with its code character and position,
// so good and bad rows go through the same comparison in Postfix.Order. A new case needs just a
// row in the table of its subject. The lists show order alone; what they evaluate to is not
// computed here.
struct PostfixCase {
  const char* expression;
  // Tokens stand one blank apart; neg is a prefix minus, - a subtraction, and the i of 31i marks
  // an integer. A minus right before a number can belong to it: "-2^2" starts with the number -2,
  // while "-x^2" needs a neg.
  const char* postfix;
};

// GoogleTest finds this through the type's namespace; without it a failure would show the raw
// bytes of the two pointers.
void PrintTo(const PostfixCase& c, std::ostream* os) { *os << '"' << c.expression << '"'; }

class Postfix : public ::testing::TestWithParam<PostfixCase> {};

TEST_P(Postfix, Order) {
  EXPECT_EQ(PostfixOf(GetParam().expression), GetParam().postfix) << GetParam().expression;
}

// Powers group from the left: "2^3^2" becomes 2 3 ^ 2 ^, which is 64 and not 512. In "2(3)" the
// bracket's operand is written before the waiting 2, so the 2 comes last.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Postfix,
    ::testing::Values(PostfixCase{"2+3*4", "2 3 4 * +"}, PostfixCase{"2*3-4", "2 3 * 4 -"},
                      PostfixCase{"8/4/2", "8 4 / 2 /"}, PostfixCase{"2+3*4^2", "2 3 4 2 ^ * +"},
                      PostfixCase{"-x^2", "x neg 2 ^"}, PostfixCase{"-2^2", "-2 2 ^"},
                      PostfixCase{"2^-x", "2 x neg ^"}, PostfixCase{"2^3^2", "2 3 ^ 2 ^"},
                      PostfixCase{"sin(30)+1", "30 sin 1 +"}, PostfixCase{"-sin(x)", "x sin neg"},
                      PostfixCase{"x=2+3", "x 2 3 + ="}, PostfixCase{"a=b=3", "a b = 3 ="},
                      PostfixCase{"2*(3+4)", "2 3 4 + *"}, PostfixCase{"{1+2}*[3]", "1 2 + 3 *"},
                      PostfixCase{"2(3)", "3 2"}, PostfixCase{"(2)(3)", "2 3"}));

// A prefix operator followed by another one is written before its operand has come, as in neg x
// neg for "- -x". A sign binds tighter than ^, so "a*-b^c" raises the negated b to c.
INSTANTIATE_TEST_SUITE_P(
    PrefixOperators, Postfix,
    ::testing::Values(PostfixCase{"- -x", "neg x neg"}, PostfixCase{"sin -x", "sin x neg"},
                      PostfixCase{"-(-x)", "x neg neg"}, PostfixCase{"sin(-x)", "x neg sin"},
                      PostfixCase{"--5", "-5 neg"}, PostfixCase{"sin x^2", "x sin 2 ^"},
                      PostfixCase{"sin 30 + 1", "30 sin 1 +"}, PostfixCase{"x", "x"},
                      PostfixCase{"[2*{1+(3)}]", "2 1 3 + *"}, PostfixCase{"x(1)", "1 x"},
                      PostfixCase{"2(3)+1", "3 2 1 +"}, PostfixCase{"+(2)", "2"},
                      PostfixCase{"- 5", "5 neg"}, PostfixCase{"+ 5", "5"},
                      PostfixCase{"a*-b^c", "a b neg c ^ *"}, PostfixCase{"0x1F", "31i"}));

// A wrong or stray bracket is reported at its own offset, an unclosed one at the text's end:
// "(1+2]" and "((2)" both give 4. An empty bracket is reported past its closing character, so "()"
// gives 2.
INSTANTIATE_TEST_SUITE_P(
    Errors, Postfix,
    ::testing::Values(PostfixCase{"(1+2]", "error $ at 4"}, PostfixCase{"((2)", "error $ at 4"},
                      PostfixCase{"(2+)", "error \" at 4"}, PostfixCase{"", "error \" at 0"},
                      PostfixCase{"()", "error \" at 2"}, PostfixCase{"f()", "error \" at 3"},
                      PostfixCase{"2+", "error \" at 2"}, PostfixCase{"2+)", "error $ at 2"},
                      PostfixCase{")", "error $ at 0"}, PostfixCase{"2)", "error $ at 1"},
                      PostfixCase{"(2))", "error $ at 3"}, PostfixCase{"(2", "error $ at 2"},
                      PostfixCase{"[(2)", "error $ at 4"}, PostfixCase{"{2)", "error $ at 2"},
                      PostfixCase{"(2]", "error $ at 2"}, PostfixCase{"(", "error \" at 1"},
                      PostfixCase{"(2)3", "error # at 3"}, PostfixCase{"sin", "error \" at 3"},
                      PostfixCase{"2*+", "error \" at 3"}, PostfixCase{"( )", "error \" at 3"},
                      PostfixCase{"+", "error \" at 1"}, PostfixCase{"(+)", "error \" at 3"}));

// Levels directly inside each other, of one kind and of several: each ends with its own
// bracket and keeps its own operators.
INSTANTIATE_TEST_SUITE_P(
    NestedLevels, Postfix,
    ::testing::Values(PostfixCase{"((1+2)*3)", "1 2 + 3 *"}, PostfixCase{"(((1)))+((2))", "1 2 +"},
                      PostfixCase{"((2)(3))", "2 3"}, PostfixCase{"((2(3)))", "3 2"},
                      PostfixCase{"2((3))", "3 2"}, PostfixCase{"{{{1}}}*[[2]]", "1 2 *"},
                      PostfixCase{"(((a-b)*c)/d)", "a b - c * d /"},
                      PostfixCase{"((1)+((2)*(3)))", "1 2 3 * +"}, PostfixCase{"(([(1)]))", "1"},
                      PostfixCase{"[[(1+[[2]])]]", "1 2 +"}, PostfixCase{"-((-(1)))", "1 neg neg"},
                      PostfixCase{"sin((cos((1))))", "1 cos sin"},
                      PostfixCase{"(((1]))", "error $ at 4"}, PostfixCase{"(((1))", "error $ at 6"},
                      PostfixCase{"((1)))", "error $ at 5"}, PostfixCase{"((()))", "error \" at 4"},
                      PostfixCase{"[[(1)]", "error $ at 6"}, PostfixCase{"(((1)]", "error $ at 5"},
                      // A run of closing brackets, with or without blanks or operators
                      // inside it.
                      PostfixCase{"(((1) ) )", "1"}, PostfixCase{"((((1))+2))", "1 2 +"},
                      PostfixCase{"(((1)) )*2", "1 2 *"}, PostfixCase{"(((1))))", "error $ at 7"},
                      PostfixCase{"((((1)))", "error $ at 8"}));

}  // namespace
}  // namespace vantrel::testing
