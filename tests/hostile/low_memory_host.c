/* A plain C host whose process may have little address space (RLIMIT_AS) evaluates a text
 * too long for that: Eval gives the error result '&', the process lives on and evaluates
 * further, and once the limit is lifted the same text evaluates. Exits with 0 when all of
 * that holds; a C host could not have caught an exception. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include "vantrel.h"

/* "1+1+...+1": one buffer entry a character, some 64 MiB of them for 4 MiB of text. */
#define TEXT_LENGTH ((size_t)4 << 20 | 1)
#define ROOM ((rlim_t)16 << 20)

static int failures = 0;

static void Check(int holds, const char* what) {
  if (!holds) {
    fprintf(stderr, "low_memory_host: %s\n", what);
    ++failures;
  }
}

static size_t AddressSpaceInUse(void) {
  unsigned long pages = 0;
  FILE* statm = fopen("/proc/self/statm", "r");
  if (!statm || fscanf(statm, "%lu", &pages) != 1) pages = 0;
  if (statm) fclose(statm);
  return (size_t)pages * (size_t)sysconf(_SC_PAGESIZE);
}

int main(void) {
  char* text = malloc(TEXT_LENGTH + 1);
  struct rlimit unlimited, small;
  value_t result;
  size_t i;
  if (!text || getrlimit(RLIMIT_AS, &unlimited) != 0) return 2;
  for (i = 0; i < TEXT_LENGTH; ++i) text[i] = i % 2 ? '+' : '1';
  text[TEXT_LENGTH] = '\0';

  small = unlimited;
  small.rlim_cur = AddressSpaceInUse() + ROOM;
  if (setrlimit(RLIMIT_AS, &small) != 0) return 2;
  result = Eval(text, NULL, NULL);
  Check(result.kind == VT_KIND_ERROR && result.code == '&', "the long text gave no '&'");
  result = Eval(text, NULL, NULL);
  Check(result.kind == VT_KIND_ERROR && result.code == '&', "the second try gave no '&'");
  result = Eval("1+2", NULL, NULL);
  Check(result.kind == VT_REAL && result.rval == 3.0, "a short text after the failure");

  if (setrlimit(RLIMIT_AS, &unlimited) != 0) return 2;
  result = Eval(text, NULL, NULL);
  Check(result.kind == VT_REAL && result.rval == (double)(TEXT_LENGTH / 2 + 1),
        "the long text once the limit was lifted");
  free(text);
  if (failures == 0) puts("low_memory_host: the error result each time, and the process lives on");
  return failures == 0 ? 0 : 1;
}
