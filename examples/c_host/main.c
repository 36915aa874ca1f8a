/* A C host for Vantrel: keeps the variables in a small table, stores what '=' assigns,
 * switches degree mode through its variable "deg", and shows errors with their code,
 * position and the library's words for them. It uses only the prefixed names.
 *
 *   c_host [EXPRESSION...]     evaluates each expression in turn, one variable table
 *                              for all; with none, evaluates a short demonstration.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Only the prefixed names: the host keeps every short name for itself (and, on
 * Windows, OLE keeps VT_INT and VT_ERROR). */
#define VANTREL_NO_SHORT_NAMES
#include "vantrel.h"

/* The variable table: names come from the library lower-cased and at most six
 * characters long, so they fit in eight bytes and compare with strcmp. */
enum { MAX_VARIABLES = 64 };

struct variable {
  char name[8];
  vantrel_value_t value;
};

static struct variable variables[MAX_VARIABLES];
static int variable_count;

static struct variable* FindVariable(const char* name) {
  for (int i = 0; i < variable_count; ++i) {
    if (strcmp(variables[i].name, name) == 0) return &variables[i];
  }
  return NULL;
}

/* Called by Eval for every name whose value it needs, and for "$deg" whenever a
 * trigonometric function runs: this host answers "$deg" with its variable "deg", so
 * that an expression switches to degrees with deg=1. Unknown names are 0. */
static vantrel_value_t VANTREL_CALLBACK Lookup(const char* name) {
  if (strcmp(name, "$deg") == 0) name = "deg";
  const struct variable* found = FindVariable(name);
  return found ? found->value : vantrel_int(0);
}

/* Called once for each '=' applied, with the value already resolved. */
static void VANTREL_CALLBACK Assign(const char* name, vantrel_value_t value) {
  struct variable* found = FindVariable(name);
  if (!found) {
    if (variable_count == MAX_VARIABLES) {
      fprintf(stderr, "c_host: no room for variable %s\n", name);
      return;
    }
    found = &variables[variable_count++];
    strcpy(found->name, name); /* at most six characters and the NUL */
  }
  found->value = value;
}

/* A short decimal form that reads back as the same double. */
static void PrintReal(double r) {
  char text[32];
  for (int digits = 15; digits <= 17; ++digits) {
    snprintf(text, sizeof text, "%.*g", digits, r);
    if (strtod(text, NULL) == r) break;
  }
  printf("%s\n", text);
}

/* Shows one result; returns 0 for a value, 1 for an error result. */
static int ShowResult(const char* expression, vantrel_value_t result) {
  if (result.kind == VANTREL_VT_KIND_ERROR && (result.code == VANTREL_ERROR_TOO_FEW_OPERANDS ||
                                               result.code == VANTREL_ERROR_CANNOT_APPLY)) {
    /* Found while evaluating: these codes carry no place in the text. */
    printf("%s\nerror %c: %s\n", expression, result.code, vantrel_error_text(result.code));
    return 1;
  }
  if (result.kind == VANTREL_VT_KIND_ERROR) {
    /* Positions count from the start of the text, modulo 256. */
    printf("%s\n%*s^\nerror %c at position %u%s: %s\n", expression, (int)result.position, "",
           result.code, (unsigned)result.position, strlen(expression) > 255 ? " (modulo 256)" : "",
           vantrel_error_text(result.code));
    return 1;
  }
  if (result.kind & VANTREL_VT_REAL) {
    PrintReal(result.rval);
  } else if (result.kind & VANTREL_VT_INT) {
    printf("%ld (integer)\n", (long)result.ival);
  } else {
    printf("(value of kind 0x%02X)\n", (unsigned)result.kind);
  }
  return 0;
}

int main(int argc, char** argv) {
  static const char* const demonstration[] = {
      "x = 2 + 3 * 4", "x / 4",   "mask = 0xFF", "mask \\ 16",  "sin(90)",
      "deg = 1",       "sin(90)", "asin(1)",     "2 * (x + 1]", "sqrt(-1)",
  };
  const char* const* expressions = (const char* const*)argv + 1;
  int count = argc - 1;
  if (count == 0) {
    expressions = demonstration;
    count = (int)(sizeof demonstration / sizeof demonstration[0]);
  }

  int errors = 0;
  for (int i = 0; i < count; ++i) {
    if (expressions == demonstration) printf("> %s\n", expressions[i]);
    fflush(stdout); /* math-error messages go to stderr: keep them in order */
    errors += ShowResult(expressions[i], Eval(expressions[i], Lookup, Assign));
  }
  /* The demonstration shows its errors on purpose. */
  return errors == 0 || expressions == demonstration ? 0 : 1;
}
