/* OLE's variant types and Vantrel's kind flags in one Windows program, compiled (not
 * run) by the MinGW-w64 cross compiler as C and as C++; check_ole_names.cmake gives the
 * include order and the macros. VANTREL_FIRST puts vantrel.h before <windows.h>,
 * <ole2.h> and <oleauto.h>; WITHOUT_OLE includes vantrel.h alone. */
#if defined(WITHOUT_OLE)
#include "vantrel.h"
#elif defined(VANTREL_FIRST)
#include "vantrel.h"
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#else
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include "vantrel.h"
#endif
#if defined(__cplusplus)
#include "vantrel.hpp"
#endif

#if defined(__cplusplus)
#define CHECK(condition) static_assert(condition, #condition)
#else
#define CHECK(condition) _Static_assert(condition, #condition)
#endif

CHECK(VANTREL_VT_INT == 0x02);
CHECK(VANTREL_VT_ERROR == 0x80);

#if defined(VANTREL_NO_SHORT_NAMES) || !(defined(VANTREL_SHORT_NAMES) || defined(VANTREL_OLE_NAMES))
/* Without a request, or told so, the header declares no short name on Windows. */
#if defined(VT_REAL) || defined(VT_TEXT) || defined(VT_KIND_ERROR)
#error "a short name is defined, but none was asked for"
#endif
typedef int value_t; /* free for the host's own use */
#endif
#if defined(VANTREL_SHORT_NAMES) && !defined(VANTREL_NO_SHORT_NAMES)
/* Asked for all short names, in a program without OLE: they are Vantrel's. */
CHECK(VT_INT == 0x02);
CHECK(VT_ERROR == 0x80);
CHECK(VT_KIND_ERROR == 0x88);
#endif
#if defined(VANTREL_OLE_NAMES) && !defined(VANTREL_NO_SHORT_NAMES)
/* The other short names are Vantrel's. */
CHECK(VT_REAL == 0x04);
CHECK(VT_KIND_ERROR == 0x88);
typedef value_t short_value_t;
#endif

#if !defined(WITHOUT_OLE)
/* OLE's names keep their meaning, in either order. */
CHECK(VT_INT == 22);
CHECK(VT_ERROR == 10);

/* A variant and a record side by side. */
int ole_and_vantrel(void);
int ole_and_vantrel(void) {
  VARIANT variant;
  VariantInit(&variant);
  V_VT(&variant) = VT_INT;
  V_INT(&variant) = 5;
  const vantrel_value_t v = vantrel_int(V_INT(&variant));
  return v.kind == VANTREL_VT_INT && V_VT(&variant) == VT_INT;
}
#endif

#if defined(__cplusplus)
double evaluate_with_the_cpp_header();
double evaluate_with_the_cpp_header() {
  vantrel::Variables variables;
  return vantrel::evaluate("x=2", variables, variables).as_double();
}
#endif

#if defined(_WIN64)
/* A 64-bit host has all of the library: the prepared programs and the message channel,
 * in C, and in C++ the native vantrel::Expression and vantrel::MessageScope. */
#if defined(VANTREL_EVAL_ONLY) || !VANTREL_PREPARED_EXPORTS
#error "a 64-bit Windows host has the whole library"
#endif
int prepare_and_run(void);
int prepare_and_run(void) {
  vantrel_program_t* program = NULL;
  const vantrel_message_channel_t silent = {vantrel_discard_message, NULL};
  const vantrel_message_channel_t previous = vantrel_set_message_channel(silent);
  const vantrel_value_t checked = vantrel_prepare("x*2", &program);
  const vantrel_value_t result = vantrel_run(program, NULL, NULL);
  vantrel_release(program);
  vantrel_set_message_channel(previous);
  return checked.kind == VANTREL_VT_INT && result.kind == VANTREL_VT_REAL;
}
#if defined(__cplusplus)
double run_an_expression();
double run_an_expression() {
  std::vector<vantrel::MathMessage> messages;
  const vantrel::Expression expression("sqrt(x)");
  return expression.evaluate([](const char*) { return 4.0; }, nullptr, messages).as_double();
}
#endif
#elif defined(_WIN32)
/* The 32-bit DLL exports Eval alone. */
#if !defined(VANTREL_EVAL_ONLY) || VANTREL_PREPARED_EXPORTS
#error "a 32-bit Windows host has Eval alone"
#endif
#endif
