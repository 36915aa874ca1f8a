/* Loading the library leaves the host's floating-point environment as it was: both units'
 * exception flags and modes. Built linked with the library (shared or static), the first
 * statement of main finds no flag raised and the default modes, as the process began.
 * Built with LOAD_WITH_DLOPEN naming the shared library, it runs itself once for each of
 * the host modes below, each in a fresh process that puts the modes and flags in place,
 * loads the library with dlopen and finds both units' words unchanged. Prints what
 * differs; exits with 0 when nothing does. */
#define _GNU_SOURCE
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>

#ifdef LOAD_WITH_DLOPEN
#include <dlfcn.h>
#else
#include "vantrel.h"
#endif

extern char** environ;

/* The x87 status word's flags with the stack fault and both error summaries. */
#define X87_FLAGS 0x80FF

struct Environment {
  uint32_t mxcsr; /* modes and flags */
  uint16_t x87_control;
  uint16_t x87_status; /* its X87_FLAGS only */
};

static struct Environment Read(void) {
  struct Environment now;
  uint16_t status;
  __asm__ __volatile__("stmxcsr %0" : "=m"(now.mxcsr));
  __asm__ __volatile__("fnstcw %0" : "=m"(now.x87_control));
  __asm__ __volatile__("fnstsw %0" : "=m"(status));
  now.x87_status = status & X87_FLAGS;
  return now;
}

static int Report(const char* when, struct Environment expected, struct Environment found) {
  if (memcmp(&expected, &found, sizeof found) == 0) return 0;
  printf("%s: MXCSR %04x, x87 control %04x, status %04x; expected %04x, %04x, %04x\n", when,
         (unsigned)found.mxcsr, (unsigned)found.x87_control, (unsigned)found.x87_status,
         (unsigned)expected.mxcsr, (unsigned)expected.x87_control, (unsigned)expected.x87_status);
  return 1;
}

#ifndef LOAD_WITH_DLOPEN

int main(void) {
  const struct Environment at_start = Read();
  const struct Environment fresh = {0x1F80, 0x037F, 0};
  int failures = Report("at the start of main", fresh, at_start);
  /* A call, so that the link keeps the library; it raises flags of its own. */
  const vantrel_value_t result = Eval("1/3", NULL, NULL);
  if (result.kind != VANTREL_VT_REAL) {
    printf("Eval(\"1/3\") gave kind %d\n", (int)result.kind);
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}

#else

/* The host's modes and flags when it loads the library; the x87 flags are raised only
 * where their exceptions are masked, as a pending unmasked one would trap at once. */
static const struct {
  const char* name;
  struct Environment host;
} kModes[] = {
    {"Default", {0x1F80, 0x037F, 0}},
    {"DefaultWithFlagsRaised", {0x1F80 | 0x08 | 0x02, 0x037F, 0x10}},
    {"TowardZeroFlushingDenormals", {0x1F80 | 0x6000 | 0x8040, 0x0F7F, 0}},
    {"DownwardWithInexactRaised", {0x1F80 | 0x2000 | 0x20, 0x077F, 0x20}},
    {"DoublePrecisionUpward", {0x1F80 | 0x4000, 0x0B7F & ~0x0100, 0}},
    {"EveryExceptionUnmasked", {0x0000, 0x0340, 0}},
    {"InexactUnmaskedAndRaised", {(0x1F80 & ~0x1000) | 0x20, 0x037F & ~0x20, 0}},
};
#define MODE_COUNT (sizeof kModes / sizeof kModes[0])

static void Put(struct Environment host) {
  uint32_t x87[7]; /* the environment fnstenv writes in 32-bit form */
  __asm__ __volatile__("fnclex");
  __asm__ __volatile__("fnstenv %0" : "=m"(x87));
  x87[0] = (x87[0] & 0xFFFF0000u) | host.x87_control;
  x87[1] = (x87[1] & ~(uint32_t)X87_FLAGS) | host.x87_status;
  __asm__ __volatile__("fldenv %0" : : "m"(x87));
  __asm__ __volatile__("ldmxcsr %0" : : "m"(host.mxcsr));
}

/* The one load of this process, in kModes[mode]. */
static int LoadIn(size_t mode) {
  const struct Environment host = kModes[mode].host;
  Put(host);
  void* library = dlopen(LOAD_WITH_DLOPEN, RTLD_NOW | RTLD_LOCAL);
  const struct Environment after = Read();
  Put((struct Environment){0x1F80, 0x037F, 0});
  if (!library) {
    printf("%s: %s\n", kModes[mode].name, dlerror());
    return 1;
  }
  return Report(kModes[mode].name, host, after);
}

int main(int argc, char** argv) {
  if (argc == 2) return LoadIn((size_t)atoi(argv[1]));
  int failures = 0;
  for (size_t mode = 0; mode < MODE_COUNT; ++mode) {
    char index[16];
    snprintf(index, sizeof index, "%zu", mode);
    char* child_argv[] = {argv[0], index, NULL};
    fflush(stdout);
    pid_t child;
    int status = 0;
    if (posix_spawn(&child, "/proc/self/exe", NULL, NULL, child_argv, environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      printf("%s: failed\n", kModes[mode].name);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

#endif
