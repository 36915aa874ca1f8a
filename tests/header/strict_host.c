/* A host that uses every part of vantrel.h, compiled by check_strict_headers.cmake with
 * every warning as an error, by GCC and Clang, as C99 and C11. */
#include <stdio.h>

#include "vantrel.h"

/* Goes through the C interface as a host would: a direct Eval, a message channel set and put back,
   then a program prepared, run and released. The final value, or its error code, decides what is
   returned. This lookup answers names starting with d with the name x. */
static vantrel_value_t Lookup(const char* name) {
  return name[0] == 'd' ? vantrel_name("x") : vantrel_real(2.5);
}

static void Assign(const char* name, vantrel_value_t value) { printf("%s %d\n", name, value.kind); }

#if !defined(VANTREL_EVAL_ONLY)
static void Count(void* context, const vantrel_math_message_t* message) {
  *(long*)context += message->kind;
}
#endif

int strict_host(void);
int strict_host(void) {
  vantrel_value_t r = Eval("y = x * 4", Lookup, Assign);
#if !defined(VANTREL_EVAL_ONLY)
  long count = 0;
  vantrel_message_channel_t channel = {Count, &count};
  /* The handler's context points to a local variable, so the previous channel must be back before
     this function returns. */
  const vantrel_message_channel_t previous = vantrel_set_message_channel(channel);
  Eval("sqrt(-1)", NULL, NULL);
  channel.handler = vantrel_discard_message;
  vantrel_set_message_channel(channel);
  vantrel_set_message_channel(previous);
  vantrel_program_t* program = NULL;
  const vantrel_value_t prepared = vantrel_prepare("x * 4", &program);
  /* Without a program, the value from vantrel_prepare is kept as the result. */
  if (program) {
    r = vantrel_run(program, Lookup, Assign);
    vantrel_release(program);
  } else {
    r = prepared;
  }
#endif
#if defined(VANTREL_NO_ANONYMOUS_MEMBERS)
  if (r.kind == VANTREL_VT_KIND_ERROR) return r.payload.error.code;
  return (int)r.payload.rval + vantrel_int(3).payload.ival;
#else
  if (r.kind == VANTREL_VT_KIND_ERROR) puts(vantrel_error_text(r.code));
  return (int)r.rval + vantrel_int(3).ival + VANTREL_VERSION_MAJOR;
#endif
}
