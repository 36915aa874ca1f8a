// libFuzzer entry: every input must pass the checks of CheckEvaluation.
#include <cstdio>
#include <cstdlib>

#include "fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string failure = vantrel::fuzz::CheckEvaluation(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "check failed: %s\n", failure.c_str());
    std::abort();  // libFuzzer keeps the input
  }
  return 0;
}
