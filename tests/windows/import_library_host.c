/* A C host that links vantrel.lib and declares Eval by the header alone, as a host
 * built against the release does. Exit status 0 when Eval answers 1+2 with 3. */
#include "vantrel.h"

int main(void) {
  const value_t v = Eval("1+2", 0, 0);
  return v.kind == VT_REAL && v.rval == 3.0 ? 0 : 1;
}
