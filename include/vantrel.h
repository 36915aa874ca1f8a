/* Vantrel: evaluates one arithmetic expression given as text.
 *
 * The whole interface is one function, Eval, one 16-byte record, value_t, and two
 * callbacks through which the host supplies and receives variables. Usable from C99,
 * C11 and C++; the record layout is the same on every platform. */
#ifndef VANTREL_H
#define VANTREL_H

#include <stdint.h>

/* Windows' OLE headers declare VT_INT and VT_ERROR as variant types. Declaring them
 * first lets this header's flags stand after them, whichever header a host includes
 * first. */
#if defined(_WIN32) && !defined(VANTREL_NO_WTYPES)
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

/* Kind flags, byte 0 of a value_t. */
#define VT_INT 0x02   /* payload is ival */
#define VT_REAL 0x04  /* payload is rval */
#define VT_TEXT 0x08  /* payload is text */
#define VT_OP 0x20    /* an operator or function token */
#define VT_NAME 0x40  /* a variable name, resolved through lookup */
#define VT_ERROR 0x80 /* an error result */

/* The kinds the library creates. */
#define VT_KIND_TOKEN (VT_OP | VT_TEXT)    /* 0x28 */
#define VT_KIND_NAME (VT_NAME | VT_TEXT)   /* 0x48 */
#define VT_KIND_ERROR (VT_ERROR | VT_TEXT) /* 0x88 */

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

typedef struct value_t {
  uint8_t kind;
  uint8_t reserved[7];
  union {
    int32_t ival; /* VT_INT: signed 32-bit integer in bytes 8 to 11 */
    double rval;  /* VT_REAL: IEEE 754 double in bytes 8 to 15 */
    VANTREL_EXTENSION struct {
      char text[7]; /* VT_TEXT: at most six characters and a NUL */
      int8_t arity; /* operands of an operator or function token */
    } VANTREL_MEMBER_NAME(token);
    VANTREL_EXTENSION struct {
      char error_text[6]; /* "Error" and its NUL */
      uint8_t code;       /* one of the eight error codes */
      uint8_t position;   /* offset of the error, modulo 256 */
    } VANTREL_MEMBER_NAME(error);
  } VANTREL_MEMBER_NAME(payload);
} value_t;

/* The layout is a binary interface: checked wherever the header is compiled. */
#include <stddef.h>
#define VANTREL_CHECK_LAYOUT(name, condition) \
  typedef char vantrel_layout_##name[(condition) ? 1 : -1]
#if !defined(VANTREL_NO_ANONYMOUS_MEMBERS)
#define VANTREL_OFFSET(member, anonymous) offsetof(value_t, anonymous)
#else
#define VANTREL_OFFSET(member, anonymous) offsetof(value_t, member)
#endif
VANTREL_CHECK_LAYOUT(size, sizeof(value_t) == 16);
VANTREL_CHECK_LAYOUT(kind, offsetof(value_t, kind) == 0);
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
typedef value_t(VANTREL_CALLBACK* lookup_t)(const char* name);

/* Receives a value assigned with '='. name is valid only during the call; value is
 * never a variable name. */
typedef void(VANTREL_CALLBACK* assign_t)(const char* name, value_t value);

#if defined(__cplusplus)
extern "C" {
#endif

/* Evaluates the NUL-terminated expression. A null lookup answers every name with the
 * integer 0; a null assign discards assignments. Returns a number, an error result, or
 * what lookup answered for a final name; never a variable name. Reentrant and safe to
 * call from many threads at once. */
VANTREL_API value_t VANTREL_CALL Eval(const char* expression, lookup_t lookup, assign_t assign);

#if defined(__cplusplus)
}
#endif

#endif /* VANTREL_H */
