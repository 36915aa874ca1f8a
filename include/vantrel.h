/* Vantrel: evaluates one arithmetic expression given as text.
 *
 * The interface is one function, Eval, one 16-byte record, vantrel_value_t, and two
 * callbacks through which the host supplies and receives variables; a host may also
 * take the math-error messages (vantrel_set_message_channel). Usable from C99, C11 and
 * C++; the record layout is the same on every platform. The error texts, the record
 * builders and the version below are inline, compiled into the host. Where
 * VANTREL_PREPARED_EXPORTS is 1 (everywhere but 32-bit Windows) a text may also be
 * prepared once and run many times (vantrel_prepare). The 32-bit Windows DLL keeps its
 * first binary interface and exports Eval alone (VANTREL_EVAL_ONLY).
 *
 * Every name is prefixed, VANTREL_ or vantrel_. The short names of the first version
 * (value_t, lookup_t, assign_t, VT_INT, VT_REAL, ...) are defined as well, unless the
 * host defines VANTREL_NO_SHORT_NAMES; on Windows only on request, see "Short names" at
 * the end. A prepared program also runs with its names bound to values by position, one
 * row or a table of columns at once (vantrel_names, vantrel_run_row, vantrel_run_table). */
#ifndef VANTREL_H
#define VANTREL_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

/* The version of this header and of the library it comes with; the build checks that
 * it is CMake's project version, which pkg-config and `vantrel --version` report. */
#define VANTREL_VERSION_MAJOR 1
#define VANTREL_VERSION_MINOR 1
#define VANTREL_VERSION_PATCH 0
#define VANTREL_VERSION "1.1.0"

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

/* The 32-bit Windows DLL exports Eval alone: to its hosts the header declares nothing
 * else of the library. Every other build (Linux, the 64-bit Windows DLL) exports it all. */
#if defined(_WIN32) && !defined(_WIN64) && !defined(VANTREL_BUILDING)
#define VANTREL_EVAL_ONLY 1
#endif

/* Import or export of the library's functions. Its own build defines VANTREL_BUILDING. */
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
#define VANTREL_ERROR_OUT_OF_MEMORY '&'    /* where the reading stood; a text too long */
#define VANTREL_ERROR_TOO_FEW_OPERANDS 'A' /* an operation lacks an operand */
#define VANTREL_ERROR_CANNOT_APPLY 'B'     /* unknown function, '=' after no name */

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
/* Anonymous structs, and types declared in an anonymous union, are an extension in C++,
 * as the anonymous union is in C99: marked so, they compile without a warning under
 * -Wpedantic. */
#if defined(__GNUC__) && !defined(VANTREL_NO_ANONYMOUS_MEMBERS)
#define VANTREL_EXTENSION __extension__
#else
#define VANTREL_EXTENSION
#endif

typedef struct vantrel_value_t {
  uint8_t kind;
  uint8_t reserved[7];
  VANTREL_EXTENSION union {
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

#if !defined(VANTREL_EVAL_ONLY)
/* Math-error messages. An error of a mathematical function (sqrt(-1), ln(0), exp(710))
 * does not stop the evaluation; the library reports it, by default as one line on
 * standard error (on Windows as a message box). A host may take the reports of the
 * calling thread instead: its handler then gets each one, during the Eval call that
 * makes it, and decides what the user sees. Not in the 32-bit Windows DLL, which shows
 * every report in a message box. */
#define VANTREL_MATH_DOMAIN 1   /* an argument outside the domain: sqrt(-1), ln(-1) */
#define VANTREL_MATH_SING 2     /* a singularity: ln(0), log(0) */
#define VANTREL_MATH_OVERFLOW 3 /* a result beyond the double range: exp(710) */

/* One report; every pointer is valid only during the handler's call. */
typedef struct vantrel_math_message_t {
  int kind;              /* VANTREL_MATH_DOMAIN, VANTREL_MATH_SING or VANTREL_MATH_OVERFLOW */
  const char* kind_name; /* "DOMAIN", "SING" or "OVERFLOW" */
  const char* routine;   /* the routine's name: "sqrt", "pow", "log", "log10", ... */
  const char* text;      /* "routine: KIND error", as standard error shows it, without a newline */
  size_t row;            /* the row of vantrel_run_table whose evaluation made it; else 0 */
} vantrel_math_message_t;

/* Receives a report, with the context installed beside it. It may evaluate in turn (its
 * own reports come to it as well) and install another channel. */
typedef void (*vantrel_message_handler_t)(void* context, const vantrel_math_message_t* message);

/* Where the calling thread's reports go: handler with context, or standard error (the
 * message box on Windows) while handler is null (each thread starts so). */
typedef struct vantrel_message_channel_t {
  vantrel_message_handler_t handler;
  void* context;
} vantrel_message_channel_t;

/* Installs channel for the calling thread and returns the one it replaces, so that the
 * host can put that back. The other threads' channels stay as they are. */
VANTREL_API vantrel_message_channel_t
vantrel_set_message_channel(vantrel_message_channel_t channel);
#endif

#if defined(__cplusplus)
}
#endif

/* --- Prepared expressions (where VANTREL_PREPARED_EXPORTS is 1) ---
 *
 * For a host that evaluates one text many times (a formula over the rows of a table, a
 * plot, a simulation): the text is read once into a program, and each run of it gives
 * exactly what Eval gives on that text, with the same callback calls in the same order
 * and the same math-error messages.
 *
 * VANTREL_PREPARED_EXPORTS is 1 where the library exports the three functions below, 0
 * for the 32-bit Windows DLL, whose one export is Eval; there vantrel.hpp's
 * vantrel::Expression is built on Eval alone. A host may define it as 0 beforehand, in
 * every file of the program alike, to have that everywhere. */
#if !defined(VANTREL_PREPARED_EXPORTS)
#if defined(_WIN32) && !defined(_WIN64)
#define VANTREL_PREPARED_EXPORTS 0
#else
#define VANTREL_PREPARED_EXPORTS 1
#endif
#endif
#if VANTREL_PREPARED_EXPORTS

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
 * what Eval returns for its text. Allocates nothing, unless more intermediate results
 * wait at once than 256 reals or 64 others (integers, assigned values). A null program
 * gives the error result of a null text. */
VANTREL_API vantrel_value_t vantrel_run(const vantrel_program_t* program, vantrel_lookup_t lookup,
                                        vantrel_assign_t assign);

/* Frees program; null is allowed. */
VANTREL_API void vantrel_release(vantrel_program_t* program);

#if defined(__cplusplus)
}
#endif

/* --- Runs with bound values: a formula over the rows of a table ---
 *
 * A program's names are the distinct names its runs ask for, in the order Eval first asks
 * for them and as the lookup receives them: lower case, at most six characters, and
 * "$deg" where an angle function asks for it. A run with bound values answers names[i]
 * with the i-th value itself, without a call, and gives exactly what vantrel_run gives
 * with a lookup that answers so: the same 16 bytes, the same assign calls, the same
 * math-error messages. Any other name (a later link of a name chain, when a value is a
 * name) goes to lookup. */

/* The kinds of a column. */
#define VANTREL_COLUMN_REALS 1    /* data: const double[rows] */
#define VANTREL_COLUMN_INTEGERS 2 /* data: const int32_t[rows], integers */
#define VANTREL_COLUMN_VALUE 3    /* value stands for every row; data and rows unread */

/* The values of one name, row by row. */
typedef struct vantrel_column_t {
  int kind;    /* one of the VANTREL_COLUMN_ kinds */
  size_t rows; /* how many rows data holds */
  const void* data;
  vantrel_value_t value;
} vantrel_column_t;

/* What vantrel_run_row and vantrel_run_table return. */
#define VANTREL_RUN_DONE 0
#define VANTREL_RUN_WRONG_COUNT 1 /* count is not the number of the program's names */
#define VANTREL_RUN_BAD_COLUMN 2  /* a column of no known kind, or shorter than the results */

#if defined(__cplusplus)
extern "C" {
#endif

/* The program's names: their number, with *names (when names is not null) set to an array
 * of that many NUL-terminated texts that live as long as the program. A null program has
 * none. */
VANTREL_API size_t vantrel_names(const vantrel_program_t* program, const char* const** names);

/* Runs program with values[i] bound to its i-th name into *result. count must be the
 * number of its names; otherwise returns VANTREL_RUN_WRONG_COUNT and writes nothing. A
 * null program gives the error result of a null text, as vantrel_run. */
VANTREL_API int vantrel_run_row(const vantrel_program_t* program, const vantrel_value_t* values,
                                size_t count, vantrel_lookup_t lookup, vantrel_assign_t assign,
                                vantrel_value_t* result);

/* Runs program once for each of rows rows, with columns[i] bound to its i-th name, into
 * results[0..rows): row r's result is what vantrel_run_row gives with row r's values.
 * assign is called row by row in row order; the math-error messages come in row order,
 * each row's in Eval's order, and carry their row (vantrel_math_message_t's row). Checks
 * first: count must be the number of names (VANTREL_RUN_WRONG_COUNT), and every column of
 * a known kind and, unless it is a VANTREL_COLUMN_VALUE, at least rows long
 * (VANTREL_RUN_BAD_COLUMN); then nothing is written. Without the memory the run needs,
 * every result is the out-of-memory error result. The same modes and threads as
 * vantrel_run. */
VANTREL_API int vantrel_run_table(const vantrel_program_t* program, const vantrel_column_t* columns,
                                  size_t count, vantrel_value_t* results, size_t rows,
                                  vantrel_lookup_t lookup, vantrel_assign_t assign);

#if defined(__cplusplus)
}
#endif

#endif /* VANTREL_PREPARED_EXPORTS */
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
 * same bytes. Each is made of its two 8-byte halves (the record is little-endian, as the
 * library's platforms are), which compilers hand back in registers: built byte by byte
 * over a cleared record, GCC read it back with one wide load that had to wait for the
 * narrow stores, some 4 ns of every lookup. */
VANTREL_INLINE vantrel_value_t vantrel_record_of_halves_(uint64_t head, uint64_t payload) {
  vantrel_value_t v;
  memcpy(&v, &head, sizeof head);
  memcpy(&VANTREL_PAYLOAD_OF(v).rval, &payload, sizeof payload);
  return v;
}

VANTREL_INLINE vantrel_value_t vantrel_int(int32_t i) {
  uint64_t bits = 0;
  memcpy(&bits, &i, sizeof i);
  return vantrel_record_of_halves_(VANTREL_VT_INT, bits);
}

VANTREL_INLINE vantrel_value_t vantrel_real(double r) {
  uint64_t bits;
  memcpy(&bits, &r, sizeof bits);
  return vantrel_record_of_halves_(VANTREL_VT_REAL, bits);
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

#if !defined(VANTREL_EVAL_ONLY)
/* A handler that drops every report: {vantrel_discard_message, NULL} silences the
 * calling thread's math errors. */
VANTREL_INLINE void vantrel_discard_message(void* context, const vantrel_math_message_t* message) {
  (void)context;
  (void)message;
}
#endif

#undef VANTREL_INLINE
#undef VANTREL_PAYLOAD_OF
#undef VANTREL_TOKEN_OF

/* Short names: the names of the first version, for the hosts written with them.
 *
 * On Windows, OLE's <wtypes.h> (which <windows.h> includes) declares VT_INT (22) and
 * VT_ERROR (10) as variant types: a macro of this header by those names would change
 * what they mean in the host's OLE code, and OLE's would change what they mean in code
 * written for Vantrel's. So on Windows the short names are defined only on request, and
 * every other program compiles whatever it includes, in either order:
 *  - VANTREL_SHORT_NAMES: all of them, VT_INT and VT_ERROR as Vantrel's flags. Then no
 *    OLE header may come in: one before this header stops at the #error below, one
 *    after it fails to compile at its VT_INT.
 *  - VANTREL_OLE_NAMES: all but VT_INT and VT_ERROR, which stay OLE's; Vantrel's two
 *    flags are then VANTREL_VT_INT and VANTREL_VT_ERROR.
 * Elsewhere they are defined unless the host defines VANTREL_NO_SHORT_NAMES, which
 * leaves out all of them on every platform. */
#if !defined(VANTREL_NO_SHORT_NAMES) && \
    (!defined(_WIN32) || defined(VANTREL_SHORT_NAMES) || defined(VANTREL_OLE_NAMES))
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

#if !defined(VANTREL_OLE_NAMES)
#if defined(__wtypes_h__)
#error \
    "vantrel.h: VANTREL_SHORT_NAMES makes VT_INT and VT_ERROR Vantrel's flags, but OLE's <wtypes.h> is already in and declares them. Define VANTREL_OLE_NAMES instead (and write VANTREL_VT_INT and VANTREL_VT_ERROR), or neither."
#endif
#define VT_INT VANTREL_VT_INT
#define VT_ERROR VANTREL_VT_ERROR
#endif
#endif /* short names */

#endif /* VANTREL_H */
