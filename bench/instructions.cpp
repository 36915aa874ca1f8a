// Calls Eval on every line of one corpus file a fixed number of times, for callgrind to
// count the instructions of each call (scripts/instructions.sh); with --prepared, runs the
// program prepared once from each line instead (a line that cannot be prepared is left
// out). The host answers at once, without a search: the benchmark's variables by their
// first letter, any other name ("$deg" among them) as the integer 0. Prints the number of
// calls made.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  const bool prepared = argc == 3 && std::strcmp(argv[1], "--prepared") == 0;
  if ((argc != 2 && !prepared) || !bench::ReadCorpus(argv[argc - 1], argv[argc - 1], corpus)) {
    std::fprintf(stderr, "usage: %s [--prepared] CORPUS_FILE\n", argv[0]);
    return EXIT_FAILURE;
  }
  std::vector<vantrel_program_t*> programs;
  if (prepared) {
    for (const std::string& text : corpus.expressions) {
      vantrel_program_t* program = nullptr;
      vantrel_prepare(text.c_str(), &program);
      if (program) programs.push_back(program);
    }
  }
  long calls = 0;
  for (int round = 0; round < kRounds; ++round) {
    if (prepared) {
      for (const vantrel_program_t* program : programs) {
        vantrel_run(program, AnswerAtOnce, nullptr);
        ++calls;
      }
      continue;
    }
    for (const std::string& text : corpus.expressions) {
      Eval(text.c_str(), AnswerAtOnce, nullptr);
      ++calls;
    }
  }
  for (vantrel_program_t* program : programs) vantrel_release(program);
  std::printf("%ld\n", calls);
  return EXIT_SUCCESS;
}
