/* One table of cases, run through the public Eval by the Linux tests and by the Windows
 * test host under wine. Every case uses the fixture host below and has one exact
 * expected result: none involves a mathematical routine whose last bit may differ
 * between platforms.
 *
 * Fixture host: lookup answers each name of kEvalFixtureAnswers with its record, and every
 * other name with the integer 0; assign records and discards. */
#ifndef VANTREL_TESTS_EVAL_CASES_H
#define VANTREL_TESTS_EVAL_CASES_H

#include <stdint.h>

typedef struct eval_case_t {
  const char* expression;
  uint8_t kind;  /* 0x02 integer, 0x04 real, 0x88 error */
  uint64_t bits; /* integer: ival as uint32; real: the double's bits; error: code << 8 | position */
} eval_case_t;

#define EVAL_CASE_ERROR(code, position) ((uint64_t)(code) << 8 | (uint64_t)(position))

typedef struct eval_fixture_answer_t {
  const char* name;
  uint8_t kind;
  uint64_t payload; /* bytes 8 to 15 of the record, little-endian */
} eval_fixture_answer_t;

/* Two chains end in a record with number and name bits whose text is "q9" (bytes 71 39
 * 00): a conversion reads it as a number, a final result or `=` follows it as a name. */
static const eval_fixture_answer_t kEvalFixtureAnswers[] = {
    {"x", 0x04, 0x4004000000000000ULL}, /* the real 2.5 */
    {"n", 0x02, 0x10U},                 /* the integer 16 */
    {"p", 0x48, 0x0100000000000078ULL}, /* the name "x" */
    {"$deg", 0x02, 0x0U},               /* the integer 0: radians */
    {"z", 0x48, 0x0100000000000079ULL}, /* the name "y" */
    {"y", 0x4A, 0x0000000000003971ULL}, /* integer and name bits: ival 14705, "q9" */
    {"t", 0x48, 0x0100000000000075ULL}, /* the name "u" */
    {"u", 0x48, 0x0100000000000076ULL}, /* the name "v" */
    {"v", 0x4C, 0x4004000000003971ULL}, /* real and name bits: 2.5000000000065303, "q9" */
    {"w", 0x4E, 0x4004000000003971ULL}, /* both number bits and name bits */
    {"s", 0x48, 0x0100000000000077ULL}, /* the name "w" */
};

#define EVAL_FIXTURE_ANSWER_COUNT (sizeof kEvalFixtureAnswers / sizeof kEvalFixtureAnswers[0])

static const eval_case_t kEvalCases[] = {
    {"2", 0x04, 0x4000000000000000ULL},         /* 2 */
    {"(x)", 0x04, 0x4004000000000000ULL},       /* 2.5 */
    {"[0x1F]", 0x02, 0x0000001FU},              /* 31 */
    {"{n}", 0x02, 0x00000010U},                 /* 16 */
    {"p", 0x04, 0x4004000000000000ULL},         /* 2.5 */
    {"x=2+3*4", 0x04, 0x402C000000000000ULL},   /* 14 */
    {"2+3*4", 0x04, 0x402C000000000000ULL},     /* 14 */
    {"2*3-4", 0x04, 0x4000000000000000ULL},     /* 2 */
    {"8/4/2", 0x04, 0x3FF0000000000000ULL},     /* 1 */
    {"2+3*4^2", 0x04, 0x4049000000000000ULL},   /* 50 */
    {"-x^2", 0x04, 0x4019000000000000ULL},      /* 6.25 */
    {"-2^2", 0x04, 0x4010000000000000ULL},      /* 4 */
    {"2^3^2", 0x04, 0x4050000000000000ULL},     /* 64 */
    {"2*(3+4)", 0x04, 0x402C000000000000ULL},   /* 14 */
    {"{1+2}*[3]", 0x04, 0x4022000000000000ULL}, /* 9 */
    {"2(3)", 0x04, 0x4000000000000000ULL},      /* 2 */
    {"(2)(3)", 0x04, 0x4008000000000000ULL},    /* 3 */
    {"2(3)+1", 0x04, 0x4008000000000000ULL},    /* 3 */
    {"-0x10", 0x02, 0xFFFFFFF0U},               /* -16 */
    {"0xff", 0x02, 0x000000FFU},                /* 255 */
    {"0xFFFFFFFF", 0x02, 0xFFFFFFFFU},          /* -1 */
    {"0x100000000", 0x02, 0x00000000U},         /* 0 */
    {"-0xFFFFFFFF", 0x02, 0x00000001U},         /* 1 */
    {"-0x80000000", 0x02, 0x80000000U},         /* -2147483648 */
    {"0X1F", 0x88, EVAL_CASE_ERROR('#', 1)},
    {"3.", 0x04, 0x4008000000000000ULL},                      /* 3 */
    {".5", 0x04, 0x3FE0000000000000ULL},                      /* 0.5 */
    {"1e3", 0x04, 0x408F400000000000ULL},                     /* 1000 */
    {"1.5E-2", 0x04, 0x3F8EB851EB851EB8ULL},                  /* 0.014999999999999999 */
    {"-5", 0x04, 0xC014000000000000ULL},                      /* -5 */
    {"+5", 0x04, 0x4014000000000000ULL},                      /* 5 */
    {"+(2)", 0x04, 0x4000000000000000ULL},                    /* 2 */
    {"- 5", 0x04, 0xC014000000000000ULL},                     /* -5 */
    {"+ 5", 0x04, 0x4014000000000000ULL},                     /* 5 */
    {"--5", 0x04, 0x4014000000000000ULL},                     /* 5 */
    {"1e400", 0x04, 0x7FF0000000000000ULL},                   /* inf */
    {"-1e400", 0x04, 0xFFF0000000000000ULL},                  /* -inf */
    {"1.7976931348623157e308", 0x04, 0x7FEFFFFFFFFFFFFFULL},  /* the largest double */
    {"1.7976931348623159e308", 0x04, 0x7FF0000000000000ULL},  /* inf: rounds beyond it */
    {"0.001e310", 0x04, 0x7FAC7B1F3CAC7433ULL},               /* 1e+307 */
    {"5.e400", 0x04, 0x7FF0000000000000ULL},                  /* inf */
    {"1e99999999999999999999", 0x04, 0x7FF0000000000000ULL},  /* inf */
    {"4.9e-324", 0x04, 0x0000000000000001ULL},                /* the smallest subnormal */
    {"2.4703282292062328e-324", 0x04, 0x0000000000000001ULL}, /* just above half of it */
    {"2.4703282292062327e-324", 0x04, 0x0000000000000000ULL}, /* 0: just below half */
    {"1000e-326", 0x04, 0x0000000000000002ULL},               /* 1e-323 */
    {"1e-400", 0x04, 0x0000000000000000ULL},                  /* 0 */
    {"-1e-400", 0x04, 0x8000000000000000ULL},                 /* -0 */
    {".5e-400", 0x04, 0x0000000000000000ULL},                 /* 0 */
    {"1e-99999999999999999999", 0x04, 0x0000000000000000ULL}, /* 0 */
    /* Products of digits and a power of ten that round wrongly when rounded twice, first
     * to the x87 unit's 64 bits and then to 53. */
    {"5287582258159016e19", 0x04, 0x47245DF56AA091E7ULL}, /* 5.287582258159016e+34 */
    {"45659730054e13", 0x04, 0x44D82C0C1CD53CE3ULL},      /* 4.5659730054e+23 */
    {"8649291291428283e8", 0x04, 0x44E6E4FCDD898F35ULL},  /* 8.649291291428283e+23 */
    {"2e", 0x88, EVAL_CASE_ERROR('#', 1)},
    {"2e+", 0x88, EVAL_CASE_ERROR('#', 1)},
    {"0.1+0.2", 0x04, 0x3FD3333333333334ULL},      /* 0.30000000000000004 */
    {"1/3", 0x04, 0x3FD5555555555555ULL},          /* 0.33333333333333331 */
    {"0x7FFFFFFF+1", 0x04, 0x41E0000000000000ULL}, /* 2147483648 */
    {"0x7+0x2", 0x04, 0x4022000000000000ULL},      /* 9 */
    {"1/0", 0x04, 0x7FF0000000000000ULL},          /* inf */
    {"-1/0", 0x04, 0xFFF0000000000000ULL},         /* -inf */
    {"1/-0", 0x04, 0xFFF0000000000000ULL},         /* -inf */
    {"0/0", 0x04, 0xFFF8000000000000ULL},          /* -nan */
    {"7\\2", 0x02, 0x00000003U},                   /* 3 */
    {"-7\\2", 0x02, 0xFFFFFFFDU},                  /* -3 */
    {"7\\-2", 0x02, 0xFFFFFFFDU},                  /* -3 */
    {"7.9\\2", 0x02, 0x00000003U},                 /* 3 */
    {"0x10\\0x3", 0x02, 0x00000005U},              /* 5 */
    {"1\\0", 0x02, 0x00000000U},                   /* 0 */
    {"-0x80000000\\-1", 0x02, 0x80000000U},        /* -2147483648 */
    {"7%3", 0x04, 0x3FF0000000000000ULL},          /* 1 */
    {"-7%3", 0x04, 0xBFF0000000000000ULL},         /* -1 */
    {"7%-3", 0x04, 0x3FF0000000000000ULL},         /* 1 */
    {"5.5%2", 0x04, 0x3FF8000000000000ULL},        /* 1.5 */
    {"7%0", 0x04, 0x0000000000000000ULL},          /* 0 */
    {"0%5", 0x04, 0x0000000000000000ULL},          /* 0 */
    {"2^3", 0x04, 0x4020000000000000ULL},          /* 8 */
    {"2^-1", 0x04, 0x3FE0000000000000ULL},         /* 0.5 */
    {"0^0", 0x04, 0x3FF0000000000000ULL},          /* 1 */
    {"0^-1", 0x04, 0x7FF0000000000000ULL},         /* inf */
    {"0^2", 0x04, 0x0000000000000000ULL},          /* 0 */
    {"5^0", 0x04, 0x3FF0000000000000ULL},          /* 1 */
    {"10^-400", 0x04, 0x0000000000000000ULL},      /* 0 */
    {"(-8)^(1/3)", 0x04, 0x7FF8000000000000ULL},   /* nan */
    {"sqrt 16", 0x04, 0x4010000000000000ULL},      /* 4 */
    {"sqrt(-0)", 0x04, 0x8000000000000000ULL},     /* -0 */
    {"sqrt(2)", 0x04, 0x3FF6A09E667F3BCDULL},      /* 1.4142135623730951 */
    {"-sqrt(4)", 0x04, 0xC000000000000000ULL},     /* -2 */
    {"abs -3", 0x04, 0x4008000000000000ULL},       /* 3 */
    {"abs(-0x3)", 0x04, 0x4008000000000000ULL},    /* 3 */
    {"int(-2.5)", 0x04, 0xC008000000000000ULL},    /* -3 */
    {"int 2.5", 0x04, 0x4000000000000000ULL},      /* 2 */
    {"fix(-2.7)", 0x02, 0xFFFFFFFEU},              /* -2 */
    {"fix 2147483648", 0x02, 0x80000000U},         /* -2147483648 */
    {"fix 1e10", 0x02, 0x540BE400U},               /* 1410065408 */
    {"fix 3000000000.7", 0x02, 0xB2D05E00U},       /* -1294967296 */
    {"fix -1e300", 0x02, 0x00000000U},             /* 0 */
    {"frac(-2.75)", 0x04, 0xBFE8000000000000ULL},  /* -0.75 */
    {"frac(0)", 0x04, 0x0000000000000000ULL},      /* 0 */
    {"1/0-1/0", 0x04, 0xFFF8000000000000ULL},      /* -nan */
    {"abcdefgh=3", 0x04, 0x4008000000000000ULL},   /* 3 */
    {"ABCDEFzz", 0x02, 0x00000000U},               /* 0 */
    {"_a1", 0x02, 0x00000000U},                    /* 0 */
    {"SQRT(x*x)", 0x04, 0x4004000000000000ULL},    /* 2.5 */
    {"x*x+n", 0x04, 0x4036400000000000ULL},        /* 22.25 */
    {"n\\3", 0x02, 0x00000005U},                   /* 5 */
    {"x\\1", 0x02, 0x00000002U},                   /* 2 */
    {"(x=1)+foo(2)", 0x88, EVAL_CASE_ERROR('B', 0)},
    {"a=(b=1)", 0x04, 0x3FF0000000000000ULL}, /* 1 */
    {"a=b=3", 0x88, EVAL_CASE_ERROR('B', 0)},
    {"2=3", 0x88, EVAL_CASE_ERROR('B', 0)},
    {"(1+1)=3", 0x88, EVAL_CASE_ERROR('B', 0)},
    {"", 0x88, EVAL_CASE_ERROR('"', 0)},
    {"   ", 0x88, EVAL_CASE_ERROR('"', 3)},
    {"2 3", 0x88, EVAL_CASE_ERROR('#', 2)},
    {"2x", 0x88, EVAL_CASE_ERROR('#', 1)},
    {"(1)2", 0x88, EVAL_CASE_ERROR('#', 3)},
    {"1a", 0x88, EVAL_CASE_ERROR('#', 1)},
    {"1.5.2", 0x88, EVAL_CASE_ERROR('#', 3)},
    {".", 0x88, EVAL_CASE_ERROR('%', 0)},
    {"-.", 0x88, EVAL_CASE_ERROR('%', 1)},
    {".e5", 0x88, EVAL_CASE_ERROR('%', 0)},
    {"0x", 0x88, EVAL_CASE_ERROR('%', 2)},
    {"0xg", 0x88, EVAL_CASE_ERROR('%', 2)},
    {"-0x", 0x88, EVAL_CASE_ERROR('%', 3)},
    {"2 $", 0x88, EVAL_CASE_ERROR('!', 2)},
    {"a\tb", 0x88, EVAL_CASE_ERROR('!', 1)},
    {"$deg", 0x88, EVAL_CASE_ERROR('!', 0)},
    {"a==b", 0x88, EVAL_CASE_ERROR('"', 2)},
    {"*2", 0x88, EVAL_CASE_ERROR('"', 0)},
    {"2*+", 0x88, EVAL_CASE_ERROR('"', 3)},
    {"2+", 0x88, EVAL_CASE_ERROR('"', 2)},
    {"2+)", 0x88, EVAL_CASE_ERROR('$', 2)},
    {")", 0x88, EVAL_CASE_ERROR('$', 0)},
    {"2)", 0x88, EVAL_CASE_ERROR('$', 1)},
    {"(2))", 0x88, EVAL_CASE_ERROR('$', 3)},
    {"(2", 0x88, EVAL_CASE_ERROR('$', 2)},
    {"((2)", 0x88, EVAL_CASE_ERROR('$', 4)},
    {"[(2)", 0x88, EVAL_CASE_ERROR('$', 4)},
    {"{2)", 0x88, EVAL_CASE_ERROR('$', 2)},
    {"(2]", 0x88, EVAL_CASE_ERROR('$', 2)},
    {"(1+2]", 0x88, EVAL_CASE_ERROR('$', 4)},
    {"(2+)", 0x88, EVAL_CASE_ERROR('"', 4)},
    {"()", 0x88, EVAL_CASE_ERROR('"', 2)},
    {"f()", 0x88, EVAL_CASE_ERROR('"', 3)},
    {"(", 0x88, EVAL_CASE_ERROR('"', 1)},
    {"sin", 0x88, EVAL_CASE_ERROR('"', 3)},
    {"(2)3", 0x88, EVAL_CASE_ERROR('#', 3)},
    {"- -x", 0x88, EVAL_CASE_ERROR('A', 0)},
    {"sin -x", 0x88, EVAL_CASE_ERROR('A', 0)},
    {"x(1)", 0x88, EVAL_CASE_ERROR('B', 0)},
    {"é", 0x88, EVAL_CASE_ERROR('!', 0)},
    /* Whatever floating-point modes the host set, in the x87 unit or in MXCSR (rounding,
     * flush-to-zero, denormals-are-zero, precision, exceptions unmasked), the same bits. */
    {"0.1", 0x04, 0x3FB999999999999AULL},                          /* 0.1 */
    {"2.675", 0x04, 0x4005666666666666ULL},                        /* 2.6749999999999998 */
    {"0.10000000000000000000000001", 0x04, 0x3FB999999999999AULL}, /* 0.1 */
    {"5-1.1*3", 0x04, 0x3FFB333333333332ULL},                      /* 1.6999999999999997 */
    {"1.1^3", 0x04, 0x3FF54BC6A7EF9DB4ULL},    /* 1.3310000000000004, by multiplication */
    {"1e-320*3", 0x04, 0x00000000000017B8ULL}, /* 3e-320, a subnormal */
    {"5%1e-320", 0x04, 0x0000000000000000ULL}, /* 0: the divisor lies below 2^-1026 */
    {"1e-320%3", 0x04, 0x0000000000000000ULL}, /* 0: so does the dividend */
    {"2^1e-320", 0x04, 0x3FF0000000000000ULL}, /* 1 */
    {"0^1e-308", 0x04, 0x0000000000000000ULL}, /* 0: the exponent is at least 2^-1026 */
    {"0^1e-310", 0x04, 0x3FF0000000000000ULL}, /* 1: it is not */
    /* Name chains whose last link has number and name bits: read as a number by every
     * conversion, followed as a name to "q9" (the integer 0) by a final result and `=`. */
    {"z*1", 0x04, 0x40CCB88000000000ULL},   /* 14705 */
    {"z\\1", 0x02, 0x00003971U},            /* 14705 */
    {"-z", 0x04, 0xC0CCB88000000000ULL},    /* -14705 */
    {"abs z", 0x04, 0x40CCB88000000000ULL}, /* 14705 */
    {"fix z", 0x02, 0x00003971U},           /* 14705 */
    {"z^1", 0x04, 0x40CCB88000000000ULL},   /* 14705 */
    {"z%10", 0x04, 0x4014000000000000ULL},  /* 5 */
    {"t*1", 0x04, 0x4004000000003971ULL},   /* 2.5000000000065303 */
    {"-t", 0x04, 0xC004000000003971ULL},    /* -2.5000000000065303 */
    {"t\\1", 0x02, 0x00000002U},            /* 2 */
    {"fix t", 0x02, 0x00000002U},           /* 2 */
    {"s*1", 0x04, 0x4004000000003971ULL},   /* rval first: 2.5000000000065303 */
    {"s\\1", 0x02, 0x00003971U},            /* ival first: 14705 */
    {"z", 0x02, 0x00000000U},               /* followed to "q9": 0 */
    {"t", 0x02, 0x00000000U},               /* 0 */
    {"a=z", 0x02, 0x00000000U},             /* 0 */
    {"a=t", 0x02, 0x00000000U},             /* 0 */
};

#define EVAL_CASE_COUNT (sizeof kEvalCases / sizeof kEvalCases[0])

#endif /* VANTREL_TESTS_EVAL_CASES_H */
