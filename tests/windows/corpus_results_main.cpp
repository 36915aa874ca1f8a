// Runs the agreement corpus, or the corpus in a file, through the Linux build of the
// library and writes one line per case: the expectations the Windows DLL is checked against.
//   vantrel_corpus_results OUTPUT [CASES]
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "corpus_host.h"

namespace {

// The library reports math errors on standard error, one line each. It is redirected
// into a file that is read after every callback and call, so messages keep their place
// among the callback calls.
off_t messages_read = 0;

void DrainStandardError(std::vector<std::string>& messages) {
  char buffer[4096];
  std::string text;
  ssize_t got;
  while ((got = pread(STDERR_FILENO, buffer, sizeof buffer, messages_read)) > 0) {
    text.append(buffer, static_cast<size_t>(got));
    messages_read += got;
  }
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    messages.push_back(text.substr(start, end - start));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT [CASES]\n", argv[0]);
    return 2;
  }
  std::vector<CorpusCase> cases;
  if (argc == 2) {
    cases = GenerateCorpus(kCorpusSeed, kCorpusSize);
  } else {
    for (const LabelledCase& entry : ReadCorpusFile(argv[2])) cases.push_back(entry.c);
    if (cases.empty()) {
      std::fprintf(stderr, "%s: no cases in %s\n", argv[0], argv[2]);
      return 1;
    }
  }
  FILE* output = std::fopen(argv[1], "wb");
  FILE* capture = std::tmpfile();
  if (!output || !capture || dup2(fileno(capture), STDERR_FILENO) < 0) {
    std::perror("vantrel_corpus_results");
    return 1;
  }
  for (const CorpusCase& c : cases) {
    std::fprintf(output, "%s\n", RunCorpusCase(&Eval, c, DrainStandardError).c_str());
  }
  return std::fclose(output) == 0 ? 0 : 1;
}
