/* Expressions at the edges of the arithmetic, power, remainder and function tables, run
 * through the public Eval by the Linux tests and by the Windows test host under wine,
 * once with every floating-point exception masked and once with every one unmasked: the
 * results must be the same bit for bit. Each raises at least one exception inside the
 * library (invalid, denormal operand, division by zero, overflow, underflow or inexact)
 * whose result the rules define. Meant for the fixture host of eval_cases.h, "x" being
 * the real 2.5; the tests run them in radians and in degrees. */
#ifndef VANTREL_TESTS_FLOAT_EDGE_CASES_H
#define VANTREL_TESTS_FLOAT_EDGE_CASES_H

static const char* const kFloatEdgeCases[] = {
    /* + - * / */
    "1/0", "-1/0", "1/-0", "0/0", "1e308*10", "-1e308*10", "1e308+1e308", "1/0-1/0",
    "0*(1/0)", "(1/0)/(1/0)", "(0/0)+1", "1e-308/1e10", "1e-320*3", "1e-200*1e-200",
    "0.1+0.2", "x/3", "0x7FFFFFFF+1", "x=1/0",
    /* numbers and the integer conversions */
    "1e400", "1e-400", "2.4703282292062327e-324", "1\\0", "-0x80000000\\-1", "fix(1e300)",
    "fix(0/0)", "fix(-1/0)", "fix(2.5)", "(1/0)\\2", "(0/0)\\x",
    /* ^ */
    "0^2", "0^0", "0^-1", "(1/0)^2", "(1/0)^-1", "(0/0)^2", "5^0", "2^(1/0)", "2^(0/0)",
    "(-8)^(1/3)", "(-2)^0.5", "10^400", "10^-400", "2^1024", "2^-1080", "(-2)^3", "1.1^64",
    "1.5^2.5", "2^0.5", "1e-310^2", "2^1e-320", "x^x",
    /* % */
    "7%0", "7%(1/0)", "(1/0)%2", "(0/0)%2", "7%(0/0)", "0%5", "-7%3", "5.5%2", "1e308%1e-308",
    "1e-320%3", "x%0.1",
    /* functions */
    "-(0/0)", "sqrt(-1)", "sqrt(-0)", "sqrt(1/0)", "sqrt(0/0)", "sqrt 2", "curt(-8)",
    "curt(1/0)", "curt(0/0)", "curt 27", "sin(1e16)", "sin(1/0)", "cos(0/0)", "tan(1e300)",
    "sin 1", "cos 90", "tan 45", "asin 2", "acos(-2)", "asin(0/0)", "asin 0.5", "acos 0.5",
    "atan(1/0)", "atan 1", "sinh 1000", "sinh(-1000)", "cosh 1000", "tanh 1000", "sinh 1e-320",
    "exp 710", "exp(-1000)", "exp(-708)", "exp 1", "ln 0", "ln(-1)", "ln(1/0)", "ln(0/0)",
    "ln 2", "log 0", "log(-1)", "log(1/0)", "log 3", "abs(-1/0)", "abs(-1e-320)", "int(-2.5)",
    "int(1e300)", "int(0/0)", "frac(1/0)", "frac(0/0)", "frac(-2.75)", "frac(1e-320)",
};

#define FLOAT_EDGE_CASE_COUNT (sizeof kFloatEdgeCases / sizeof kFloatEdgeCases[0])

#endif /* VANTREL_TESTS_FLOAT_EDGE_CASES_H */
