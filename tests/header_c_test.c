/* The public header as a C host sees it: compiled as C99 (named payload) and C11
 * (anonymous members). */
#include "vantrel.h"

#if defined(VANTREL_NO_ANONYMOUS_MEMBERS)
/* These macros let one function read a value's fields in both layouts: FIELD(ival) becomes
   payload.ival or plain ival. The function then prepares, runs and releases a program and sums
   fields and flags, so that each name used has to compile. */
#define FIELD(name) payload.name
#define TOKEN(name) payload.token.name
#define ERROR(name) payload.error.name
#else
#define FIELD(name) name
#define TOKEN(name) name
#define ERROR(name) name
#endif

int vantrel_header_compiles(value_t v);

int vantrel_header_compiles(value_t v) {
  lookup_t lookup = 0;
  assign_t assign = 0;
  /* The assignment compiles cleanly only if Eval's signature and calling convention match this
     pointer type. */
  value_t(VANTREL_CALL * eval)(const char*, lookup_t, assign_t) = Eval;
  vantrel_program_t* program = 0;
  const value_t prepared = vantrel_prepare("1+x", &program);
  const value_t run = vantrel_run(program, lookup, assign);
  vantrel_release(program);
  (void)lookup;
  (void)assign;
  (void)eval;
  (void)prepared;
  (void)run;
  return v.kind + v.FIELD(ival) + (int)v.FIELD(rval) + v.TOKEN(text)[0] + v.TOKEN(arity) +
         v.ERROR(code) + v.ERROR(position) + VT_INT + VT_REAL + VT_TEXT + VT_OP + VT_NAME +
         VT_ERROR;
}
