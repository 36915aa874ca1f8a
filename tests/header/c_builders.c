/* The header's inline helpers compiled as C: as C99 with named payload members, and as
 * C11 with anonymous ones. Each build gives its functions its own prefix (C_BUILDERS),
 * so that the C++ tests can call both and compare their records with the C++ ones. */
#include "vantrel.h"

#define JOIN2(a, b) a##b
#define JOIN(a, b) JOIN2(a, b)
#define C_FUNCTION(name) JOIN(C_BUILDERS, name)

vantrel_value_t C_FUNCTION(_int)(int32_t i);
vantrel_value_t C_FUNCTION(_real)(double r);
vantrel_value_t C_FUNCTION(_name)(const char* name);
const char* C_FUNCTION(_error_text)(int code);
int C_FUNCTION(_short_names)(void);

vantrel_value_t C_FUNCTION(_int)(int32_t i) { return vantrel_int(i); }
vantrel_value_t C_FUNCTION(_real)(double r) { return vantrel_real(r); }
vantrel_value_t C_FUNCTION(_name)(const char* name) { return vantrel_name(name); }
const char* C_FUNCTION(_error_text)(int code) { return vantrel_error_text(code); }

/* The short names mean the prefixed ones in C as well; 1 when they all agree. */
int C_FUNCTION(_short_names)(void) {
  value_t v = vantrel_int(1);
  lookup_t lookup = 0;
  assign_t assign = 0;
  vantrel_lookup_t prefixed_lookup = lookup;
  vantrel_assign_t prefixed_assign = assign;
  (void)prefixed_lookup;
  (void)prefixed_assign;
  return v.kind == VT_INT && VT_INT == VANTREL_VT_INT && VT_REAL == VANTREL_VT_REAL &&
         VT_TEXT == VANTREL_VT_TEXT && VT_OP == VANTREL_VT_OP && VT_NAME == VANTREL_VT_NAME &&
         VT_ERROR == VANTREL_VT_ERROR && VT_KIND_TOKEN == VANTREL_VT_KIND_TOKEN &&
         VT_KIND_NAME == VANTREL_VT_KIND_NAME && VT_KIND_ERROR == VANTREL_VT_KIND_ERROR;
}
