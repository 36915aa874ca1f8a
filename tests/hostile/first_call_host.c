/* The first call of Eval in a process keeps the stack bound of 8 KiB too, in a plain C
 * host with the default lazy binding (linked with -z lazy, run without LD_BIND_NOW), so
 * that nothing but the library has used the C++ runtime before. Run without arguments, it
 * runs itself once for each shape of text, each in a fresh process that makes that one
 * call on a thread whose stack it painted beforehand, and prints the bytes each took
 * below the calling frame; exits with 0 when every call stayed within the bound and gave
 * what the same call gives again afterwards. */
#define _GNU_SOURCE
#include <pthread.h>
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vantrel.h"

extern char** environ;

#if !defined(VANTREL_EMULATOR)
#define VANTREL_EMULATOR ""
#endif

#define STACK_BOUND (8 * 1024)
#define THREAD_STACK (256 * 1024)
#define PAINT 0xA5

static const char kHalfway[] = "1.00000000000000011102230246251565404236316680908203125";

static int degrees = 0;

/* "x" is 2.5, "$deg" follows degrees, every other name is 0; no allocation. */
static vantrel_value_t Lookup(const char* name) {
  if (strcmp(name, "$deg") == 0) return vantrel_int(degrees);
  if (strcmp(name, "x") == 0) return vantrel_real(2.5);
  return vantrel_int(0);
}

/* kHalfway followed by zeros zeros and a 1. */
static char* HalfwayWithZeros(size_t zeros) {
  const size_t length = sizeof kHalfway - 1;
  char* text = malloc(length + zeros + 2);
  if (!text) return NULL;
  memcpy(text, kHalfway, length);
  memset(text + length, '0', zeros);
  text[length + zeros] = '1';
  text[length + zeros + 1] = '\0';
  return text;
}

/* "x+x+...+x", terms of them. */
static char* SumOfX(size_t terms) {
  char* text = malloc(2 * terms);
  if (!text) return NULL;
  for (size_t i = 0; i < terms; ++i) memcpy(text + 2 * i, "x+", 2);
  text[2 * terms - 1] = '\0';
  return text;
}

struct Shape {
  const char* name;
  const char* text; /* or NULL, made by the code below */
  int degrees;
};

static const struct Shape kShapes[] = {
    {"Short", "1+2*3", 0},
    {"EveryFunction",
     "sqrt x+curt x+sin x+cos x+tan x+asin 0.5+acos 0.5+atan x+sinh x+cosh x+tanh x+exp x"
     "+ln x+log x+abs x+int x+fix x+frac x",
     0},
    {"TrigonometryInDegrees", "sin 30+cos x+tan x+asin 0.5+acos 0.5+atan x", 1},
    {"Powers", "x^0.5+x^64+1.1^2.5+2^1024+(-8)^(1/3)+x^-x", 0},
    {"MathErrors", "ln 0+sqrt(-1)+exp 710+asin 2", 0},
    {"HalfwayDecimal", kHalfway, 0},
    {"LongDecimal", NULL, 0},     /* the halfway decimal and 700 zeros */
    {"VeryLongDecimal", NULL, 0}, /* and 5,000 zeros */
    {"LongSum", NULL, 0},         /* 5,000 terms: the buffer moves to the heap */
};
#define SHAPE_COUNT (sizeof kShapes / sizeof kShapes[0])

static char* TextOf(size_t shape) {
  switch (shape) {
    case 6: return HalfwayWithZeros(700);
    case 7: return HalfwayWithZeros(5000);
    case 8: return SumOfX(5000);
    default: return strdup(kShapes[shape].text);
  }
}

struct Call {
  const char* text;
  vantrel_value_t result;
  uintptr_t frame; /* of the function that calls Eval */
};

static __attribute__((noinline)) void CallEval(struct Call* call) {
  call->frame = (uintptr_t)__builtin_frame_address(0);
  call->result = Eval(call->text, Lookup, NULL);
  __asm__ __volatile__("" : : : "memory"); /* no tail call */
}

static void* RunCall(void* call) {
  CallEval(call);
  return NULL;
}

/* The one call of this process, on a painted stack; prints the bytes it took. */
static int MeasureFirstCall(size_t shape) {
  degrees = kShapes[shape].degrees;
  struct Call call = {TextOf(shape), {0}, 0};
  uint8_t* stack =
      mmap(NULL, THREAD_STACK, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (!call.text || stack == MAP_FAILED) return 2;
  memset(stack, PAINT, THREAD_STACK);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, stack, THREAD_STACK);
  pthread_t thread;
  if (pthread_create(&thread, &attributes, RunCall, &call) != 0) return 2;
  pthread_join(thread, NULL);
  size_t untouched = 0;
  while (untouched < THREAD_STACK && stack[untouched] == PAINT) ++untouched;
  const size_t used = call.frame - (uintptr_t)(stack + untouched);
  const vantrel_value_t again = Eval(call.text, Lookup, NULL);
  const int same = memcmp(&again, &call.result, sizeof again) == 0;
  printf("%-22s %5zu bytes%s\n", kShapes[shape].name, used,
         same ? "" : ", a result unlike the next call's");
  return used <= STACK_BOUND && same ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 2) return MeasureFirstCall((size_t)atoi(argv[1]));
  unsetenv("LD_BIND_NOW");
  int failures = 0;
  for (size_t shape = 0; shape < SHAPE_COUNT; ++shape) {
    char index[16];
    snprintf(index, sizeof index, "%zu", shape);
    /* Under an emulator (a cross build's tests), the child runs under it too. */
    char emulator[] = VANTREL_EMULATOR;
    char* child_argv[16];
    size_t words = 0;
    for (char* word = strtok(emulator, " "); word && words < 13; word = strtok(NULL, " ")) {
      child_argv[words++] = word;
    }
    const char* program = words ? child_argv[0] : "/proc/self/exe";
    child_argv[words++] = argv[0];
    child_argv[words++] = index;
    child_argv[words] = NULL;
    /* The math errors' messages would only clutter the test's output. */
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    fflush(stdout);
    pid_t child;
    int status = 0;
    if (posix_spawn(&child, program, &actions, NULL, child_argv, environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      printf("%-22s over %d bytes, or failed\n", kShapes[shape].name, STACK_BOUND);
      ++failures;
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  return failures == 0 ? 0 : 1;
}
