/* With VANTREL_NO_SHORT_NAMES a C host may declare every short name itself. Compiled
 * only: it builds exactly when the header leaves those names free. */
#define VANTREL_NO_SHORT_NAMES
#include "vantrel.h"

typedef struct {
  int own;
} value_t;
typedef int lookup_t;
typedef double assign_t;
enum host_kinds { VT_INT = 22, VT_REAL, VT_TEXT, VT_OP, VT_NAME, VT_ERROR = 10 };
enum host_kind_sets { VT_KIND_TOKEN = 1, VT_KIND_NAME, VT_KIND_ERROR };

int vantrel_no_short_names(value_t v);
int vantrel_no_short_names(value_t v) {
  const vantrel_value_t r = vantrel_int(VT_INT);
  return v.own + r.ival + VANTREL_VT_INT;
}
