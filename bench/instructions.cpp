// Calls Eval on every line of one corpus file a fixed number of times, for callgrind to
// count the instructions of each call (scripts/instructions.sh). The host answers at once,
// without a search: the benchmark's variables by their first letter, any other name
// ("$deg" among them) as the integer 0. Prints the number of calls made.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corpus.h"
#include "host.h"
#include "vantrel.h"

namespace {

constexpr int kRounds = 10;

std::array<value_t, 256> MakeAnswers() {
  std::array<value_t, 256> answers;
  answers.fill(vantrel_int(0));
  for (const bench::Variable& variable : bench::kVariables) {
    answers[static_cast<unsigned char>(variable.name[0])] = vantrel_real(variable.value);
  }
  return answers;
}

const std::array<value_t, 256> kAnswers = MakeAnswers();

value_t AnswerAtOnce(const char* name) { return kAnswers[static_cast<unsigned char>(name[0])]; }

}  // namespace

int main(int argc, char** argv) {
  bench::Corpus corpus;
  if (argc != 2 || !bench::ReadCorpus(argv[1], argv[1], corpus)) {
    std::fprintf(stderr, "usage: %s CORPUS_FILE\n", argv[0]);
    return EXIT_FAILURE;
  }
  long calls = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (const std::string& text : corpus.expressions) {
      Eval(text.c_str(), AnswerAtOnce, nullptr);
      ++calls;
    }
  }
  std::printf("%ld\n", calls);
  return EXIT_SUCCESS;
}
