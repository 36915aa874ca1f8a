#include "fpu/environment.h"

#if defined(__aarch64__)
#endif
