// Runs the agreement corpus, or the corpus in a file, through the Linux build of the
// library and writes one line per case: the expectations the Windows DLL is checked against.
//   vantrel_corpus_results OUTPUT [CASES]
#include <cstdio>
#include <string>
#include <vector>

#include "corpus_host.h"

namespace {

// The library's math-error messages, taken through the thread's message channel as they
// are made, and handed over after every callback and call, so that they keep their place
// among the callback calls.
std::vector<std::string> pending;

void Collect(void*, const vantrel_math_message_t* message) { pending.emplace_back(message->text); }

void DrainMessages(std::vector<std::string>& messages) {
  messages.insert(messages.end(), pending.begin(), pending.end());
  pending.clear();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT [CASES]\n", argv[0]);
    return 2;
  }
  const std::vector<CorpusCase> cases = CasesFrom(argc == 2 ? "generated" : argv[2]);
  if (cases.empty()) {
    std::fprintf(stderr, "%s: no cases in %s\n", argv[0], argv[2]);
    return 1;
  }
  FILE* output = std::fopen(argv[1], "wb");
  if (!output) {
    std::perror(argv[1]);
    return 1;
  }
  vantrel_set_message_channel({Collect, nullptr});
  for (const CorpusCase& c : cases) {
    std::fprintf(output, "%s\n", RunCorpusCase(&Eval, c, DrainMessages).c_str());
  }
  return std::fclose(output) == 0 ? 0 : 1;
}
