/* OLE's variant types and Vantrel's kind flags in one Windows program, compiled (not
 * run) by the MinGW-w64 cross compiler as C and as C++; check_ole_names.cmake gives the
 * include order and the macros. VANTREL_FIRST puts vantrel.h before <windows.h> and
 * <oleauto.h>; WITHOUT_OLE includes vantrel.h alone. */
#if defined(WITHOUT_OLE)
#include "vantrel.h"
#elif defined(VANTREL_FIRST)
#include "vantrel.h"
#include <windows.h>
#include <oleauto.h>
#else
#include <windows.h>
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

#if defined(WITHOUT_OLE)
/* No OLE header, none included by vantrel.h: the short names are Vantrel's. */
#if defined(__wtypes_h__)
#error "vantrel.h included <wtypes.h> under VANTREL_NO_WTYPES"
#endif
CHECK(VT_INT == 0x02);
CHECK(VT_ERROR == 0x80);
CHECK(VT_KIND_ERROR == 0x88);
#else
/* OLE's names keep their meaning, in either order. */
CHECK(VT_INT == 22);
CHECK(VT_ERROR == 10);
#if defined(VANTREL_NO_SHORT_NAMES)
#if defined(VT_REAL) || defined(VT_TEXT) || defined(VT_KIND_ERROR)
#error "a short name is defined under VANTREL_NO_SHORT_NAMES"
#endif
#else
/* VANTREL_OLE_NAMES: the other short names stay Vantrel's. */
CHECK(VT_REAL == 0x04);
CHECK(VT_KIND_ERROR == 0x88);
typedef value_t short_value_t;
#endif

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
