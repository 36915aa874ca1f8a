/* Vantrel: evaluates one arithmetic expression given as text.
 *
 * The interface is one function, Eval, one 16-byte record, vantrel_value_t, and two
 * callbacks through which the host supplies and receives variables. Usable from C99,
 * C11 and C++; the record layout is the same on every platform. The error texts, the
 * record builders and the version below are inline: the Windows DLL exports only Eval,
 * the Linux libraries Eval and the three functions of prepared expressions.
 *
 * Every name is prefixed, VANTREL_ or vantrel_. The short names of the first version
 * (value_t, lookup_t, assign_t, VT_INT, VT_REAL, ...) are defined as well, unless the
 * host defines VANTREL_NO_SHORT_NAMES; on Windows see "Short names" at the end. */
#ifndef VANTREL_H
#define VANTREL_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

/* The version of this header and of the library it comes with; the build checks that
 * it is CMake's project version, which pkg-config and `vantrel --version` report. */
#define VANTREL_VERSION_MAJOR 1
#define VANTREL_VERSION_MINOR 0
#define VANTREL_VERSION_PATCH 0
#define VANTREL_VERSION "1.0.0"

/* Windows' OLE headers declare VT_INT and VT_ERROR as variant types. This header
 * includes <wtypes.h> itself, so that it sees them whichever header a host includes
 * first, and leaves them to OLE (see "Short names"). A program that includes no OLE
 * header may define VANTREL_NO_WTYPES; the library's own sources include none. */
#if defined(_WIN32) && !defined(VANTREL_NO_WTYPES) && !defined(VANTREL_BUILDING)
#include <wtypes.h>
#endif

/* Calling conventions. On 32-bit Windows Eval is __stdcall (it removes its own 16 bytes
 * of arguments) and the callbacks are __cdecl (the library removes theirs). Elsewhere
 * both are the platform's default convention. */
#if defined(_WIN32) && !defined(_WIN64)
#define VANTREL_CALL __stdcall
#define VANTREL_CALLBACK __cdecl
#else
#define VANTREL_CALL
#define VANTREL_CALLBACK
#endif

/* Import or export of Eval. The library's own build defines VANTREL_BUILDING. */
#if defined(_WIN32)
#if defined(VANTREL_BUILDING)
#define VANTREL_API __declspec(dllexport)
#else
#define VANTREL_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define VANTREL_API __attribute__((visibility("default")))
#else
#define VANTREL_API
#endif

/* Kind flags, byte 0 of a vantrel_value_t. */
#define VANTREL_VT_INT 0x02   /* payload is ival */
#define VANTREL_VT_REAL 0x04  /* payload is rval */
#define VANTREL_VT_TEXT 0x08  /* payload is text */
#define VANTREL_VT_OP 0x20    /* an operator or function token */
#define VANTREL_VT_NAME 0x40  /* a variable name, resolved through lookup */
#define VANTREL_VT_ERROR 0x80 /* an error result */

/* The kinds the library creates. */
#define VANTREL_VT_KIND_TOKEN (VANTREL_VT_OP | VANTREL_VT_TEXT)    /* 0x28 */
#define VANTREL_VT_KIND_NAME (VANTREL_VT_NAME | VANTREL_VT_TEXT)   /* 0x48 */
#define VANTREL_VT_KIND_ERROR (VANTREL_VT_ERROR | VANTREL_VT_TEXT) /* 0x88 */

/* The error codes, byte 14 (code) of an error result. Those found in the text carry the
 * offset of the error in byte 15 (position); the evaluator's, the letters, carry 0. */
#define VANTREL_ERROR_UNEXPECTED_CHARACTER '!' /* a character that can begin no token */
#define VANTREL_ERROR_OPERAND_EXPECTED '"'     /* where an operand is due */
#define VANTREL_ERROR_OPERATOR_EXPECTED '#'    /* an operand directly after an operand */
#define VANTREL_ERROR_BRACKET_MISMATCH '$'     /* wrong kind, unopened or never closed */
#define VANTREL_ERROR_MALFORMED_NUMBER '%'
#define VANTREL_ERROR_OUT_OF_MEMORY '&'        /* where the reading stood; a text too long */
#define VANTREL_ERROR_TOO_FEW_OPERANDS 'A'     /* an operation lacks an operand */
#define VANTREL_ERROR_CANNOT_APPLY 'B'         /* unknown function, '=' after no name */

/* The 16-byte tagged value that crosses the library boundary.
 * Byte 0 is kind; bytes 1 to 7 are reserved (the library never reads them); bytes 8 to
 * 15 hold the payload that kind selects. An error result has kind 0x88, text "Error",
 * the error code in byte 14 (code) and the offset of the error, modulo 256, in byte 15
 * (position).
 *
 * The payload members are anonymous, so a host writes v.ival, v.rval, v.text, v.arity,
 * v.code and v.position: standard in C11, and supported by the C++ and C99 compilers the
 * library is built and tested with. Define VANTREL_NO_ANONYMOUS_MEMBERS for a strict C99
 * compiler; the same bytes are then v.payload.ival, v.payload.token.text and so on. */
#if !defined(VANTREL_NO_ANONYMOUS_MEMBERS)
#define VANTREL_MEMBER_NAME(name)
#else
#define VANTREL_MEMBER_NAME(name) name
#endif
/* Anonymous structs are an extension in C++: marked so, they compile without a warning
 * under -Wpedantic. */
#if defined(__GNUC__) && !defined(VANTREL_NO_ANONYMOUS_MEMBERS)
#define VANTREL_EXTENSION __extension__
#else
#define VANTREL_EXTENSION
#endif

typedef struct vantrel_value_t {
  uint8_t kind;
  uint8_t reserved[7];
  union {
    int32_t ival; /* VANTREL_VT_INT: signed 32-bit integer in bytes 8 to 11 */
    double rval;  /* VANTREL_VT_REAL: IEEE 754 double in bytes 8 to 15 */
    VANTREL_EXTENSION struct {
      char text[7]; /* VANTREL_VT_TEXT: at most six characters and a NUL */
      int8_t arity; /* operands of an operator or function token */
    } VANTREL_MEMBER_NAME(token);
    VANTREL_EXTENSION struct {
      char error_text[6]; /* "Error" and its NUL */
      uint8_t code;       /* one of the VANTREL_ERROR_ codes */
      uint8_t position;   /* offset of the error, modulo 256 */
    } VANTREL_MEMBER_NAME(error);
  } VANTREL_MEMBER_NAME(payload);
} vantrel_value_t;

/* The payload members as the inline functions below reach them, with or without
 * VANTREL_NO_ANONYMOUS_MEMBERS. */
#if !defined(VANTREL_NO_ANONYMOUS_MEMBERS)
#define VANTREL_PAYLOAD_OF(value) (value)
#define VANTREL_TOKEN_OF(value) (value)
#else
#define VANTREL_PAYLOAD_OF(value) (value).payload
#define VANTREL_TOKEN_OF(value) (value).payload.token
#endif

/* The layout is a binary interface: checked wherever the header is compiled. */
#define VANTREL_CHECK_LAYOUT(name, condition) \
  typedef char vantrel_layout_##name[(condition) ? 1 : -1]
#if !defined(VANTREL_NO_ANONYMOUS_MEMBERS)
#define VANTREL_OFFSET(member, anonymous) offsetof(vantrel_value_t, anonymous)
#else
#define VANTREL_OFFSET(member, anonymous) offsetof(vantrel_value_t, member)
#endif
VANTREL_CHECK_LAYOUT(size, sizeof(vantrel_value_t) == 16);
VANTREL_CHECK_LAYOUT(kind, offsetof(vantrel_value_t, kind) == 0);
VANTREL_CHECK_LAYOUT(ival, VANTREL_OFFSET(payload.ival, ival) == 8);
VANTREL_CHECK_LAYOUT(rval, VANTREL_OFFSET(payload.rval, rval) == 8);
VANTREL_CHECK_LAYOUT(text, VANTREL_OFFSET(payload.token.text, text) == 8);
VANTREL_CHECK_LAYOUT(arity, VANTREL_OFFSET(payload.token.arity, arity) == 15);
VANTREL_CHECK_LAYOUT(code, VANTREL_OFFSET(payload.error.code, code) == 14);
VANTREL_CHECK_LAYOUT(position, VANTREL_OFFSET(payload.error.position, position) == 15);
#undef VANTREL_OFFSET
#undef VANTREL_CHECK_LAYOUT

/* Answers the value of a variable. name is NUL-terminated, at most six lower-case
 * characters (or "$deg" for degree mode) and valid only during the call. The library
 * reads kind and bytes 8 to 15 of the answer; an answer that is itself a variable name
 * is looked up in turn. */
typedef vantrel_value_t(VANTREL_CALLBACK* vantrel_lookup_t)(const char* name);

/* Receives a value assigned with '='. name is valid only during the call; value is
 * never a variable name. */
typedef void(VANTREL_CALLBACK* vantrel_assign_t)(const char* name, vantrel_value_t value);

#if defined(__cplusplus)
extern "C" {
#endif

/* Evaluates the NUL-terminated expression. A null lookup answers every name with the
 * integer 0; a null assign discards assignments. Returns a number, an error result, or
 * what lookup answered for a final name; never a variable name. Reentrant and safe to
 * call from many threads at once. */
VANTREL_API vantrel_value_t VANTREL_CALL Eval(const char* expression, vantrel_lookup_t lookup,
                                              vantrel_assign_t assign);

#if defined(__cplusplus)
}
#endif

/* --- Prepared expressions (the Linux libraries; the Windows DLL exports Eval alone) ---
 *
 * For a host that evaluates one text many times (a formula over the rows of a table, a
 * plot, a simulation): the text is read once into a program, and each run of it gives
 * exactly what Eval gives on that text, with the same callback calls in the same order
 * and the same math-error messages. */
#if !defined(_WIN32)

/* A prepared expression. Never changed once made: any number of threads may run one
 * program at once, and a callback may prepare and run others. */
typedef struct vantrel_program vantrel_program_t;

#if defined(__cplusplus)
extern "C" {
#endif

/* Reads the NUL-terminated expression into a new program in *program. For a text that
 * is no valid expression (or a null one, or memory that cannot be had) returns the error
 * result that Eval gives for it and sets *program to null; otherwise returns the integer
 * 0. The errors of an operation (too few operands, cannot apply) come from the run, as
 * from Eval. A null program only checks the text. */
VANTREL_API vantrel_value_t vantrel_prepare(const char* expression, vantrel_program_t** program);

/* Runs program with the callbacks as Eval takes them (null for the defaults) and returns
 * what Eval returns for its text. Allocates nothing, unless the program holds more than
 * 256 intermediate results at once. A null program gives the error result of a null
 * text. */
VANTREL_API vantrel_value_t vantrel_run(const vantrel_program_t* program, vantrel_lookup_t lookup,
                                        vantrel_assign_t assign);

/* Frees program; null is allowed. */
VANTREL_API void vantrel_release(vantrel_program_t* program);

#if defined(__cplusplus)
}
#endif

#endif /* !_WIN32 */
/* --- end of prepared expressions --- */

/* The helpers below are defined in every host that includes this header, and so not
 * exported by the library. */
#if defined(__cplusplus)
#define VANTREL_INLINE inline
#else
#define VANTREL_INLINE static inline
#endif

/* The code of an error result in words, the same wherever Vantrel shows one:
 * "bracket mismatch" for '$'; "unknown error" for a code that is none of the above. */
VANTREL_INLINE const char* vantrel_error_text(int code) {
  switch (code) {
    case VANTREL_ERROR_UNEXPECTED_CHARACTER: return "unexpected character";
    case VANTREL_ERROR_OPERAND_EXPECTED: return "operand expected";
    case VANTREL_ERROR_OPERATOR_EXPECTED: return "operator expected";
    case VANTREL_ERROR_BRACKET_MISMATCH: return "bracket mismatch";
    case VANTREL_ERROR_MALFORMED_NUMBER: return "malformed number";
    case VANTREL_ERROR_OUT_OF_MEMORY: return "out of memory";
    case VANTREL_ERROR_TOO_FEW_OPERANDS: return "too few operands";
    case VANTREL_ERROR_CANNOT_APPLY: return "cannot apply operation";
    default: return "unknown error";
  }
}

/* Records for a lookup to answer, every byte set: two answers of the same value are the
 * same bytes. */
VANTREL_INLINE vantrel_value_t vantrel_int(int32_t i) {
  vantrel_value_t v;
  memset(&v, 0, sizeof v);
  v.kind = VANTREL_VT_INT;
  VANTREL_PAYLOAD_OF(v).ival = i;
  return v;
}

VANTREL_INLINE vantrel_value_t vantrel_real(double r) {
  vantrel_value_t v;
  memset(&v, 0, sizeof v);
  v.kind = VANTREL_VT_REAL;
  VANTREL_PAYLOAD_OF(v).rval = r;
  return v;
}

/* Another variable's name, which the library looks up in turn (an alias, or "$deg"
 * mapped to a variable of the host's). Kept as the library keeps names: A to Z as a to
 * z, the first six characters. A null name is the empty one. */
VANTREL_INLINE vantrel_value_t vantrel_name(const char* name) {
  vantrel_value_t v;
  memset(&v, 0, sizeof v);
  v.kind = VANTREL_VT_KIND_NAME;
  for (int i = 0; name && i < 6 && name[i] != '\0'; ++i) {
    const char c = name[i];
    const int upper = c >= 'A' && c <= 'Z';
    VANTREL_TOKEN_OF(v).text[i] = upper ? "abcdefghijklmnopqrstuvwxyz"[c - 'A'] : c;
  }
  return v;
}

#undef VANTREL_INLINE
#undef VANTREL_PAYLOAD_OF
#undef VANTREL_TOKEN_OF

/* Short names: the names of the first version, for the hosts written with them.
 *
 * OLE's <wtypes.h> declares VT_INT (22) and VT_ERROR (10) in its VARENUM; a macro of
 * this header by that name would change what they mean in the host's OLE code. Where
 * that header is in (on Windows always, as this header includes it), those two names
 * are left to OLE, and the host says which way it goes on: VANTREL_OLE_NAMES keeps the
 * other short names and Vantrel's two flags as VANTREL_VT_INT and VANTREL_VT_ERROR;
 * VANTREL_NO_SHORT_NAMES keeps none. Until then the header stops with an #error, since
 * a host written for the short names would otherwise read OLE's values as Vantrel's. */
#if !defined(VANTREL_NO_SHORT_NAMES)
typedef vantrel_value_t value_t;
typedef vantrel_lookup_t lookup_t;
typedef vantrel_assign_t assign_t;

#define VT_REAL VANTREL_VT_REAL
#define VT_TEXT VANTREL_VT_TEXT
#define VT_OP VANTREL_VT_OP
#define VT_NAME VANTREL_VT_NAME
#define VT_KIND_TOKEN VANTREL_VT_KIND_TOKEN
#define VT_KIND_NAME VANTREL_VT_KIND_NAME
#define VT_KIND_ERROR VANTREL_VT_KIND_ERROR

#if defined(__wtypes_h__) && !defined(VANTREL_OLE_NAMES)
#error "vantrel.h: OLE's <wtypes.h> declares VT_INT and VT_ERROR, which vantrel.h leaves to OLE. Define VANTREL_OLE_NAMES (and write VANTREL_VT_INT and VANTREL_VT_ERROR for Vantrel's flags) or VANTREL_NO_SHORT_NAMES before including vantrel.h; a program that includes no OLE header may define VANTREL_NO_WTYPES instead."
#elif !defined(VANTREL_OLE_NAMES)
/* An OLE header included after this one, with VANTREL_NO_WTYPES, fails here: define
 * VANTREL_OLE_NAMES instead. */
#define VT_INT VANTREL_VT_INT
#define VT_ERROR VANTREL_VT_ERROR
#endif
#endif /* !VANTREL_NO_SHORT_NAMES */

#endif /* VANTREL_H */
