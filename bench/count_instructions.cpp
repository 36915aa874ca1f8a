// Evaluates every line of the given corpora once, through Eval or through programs
// prepared beforehand, for callgrind to count the instructions of the calls alone:
//
//   valgrind --tool=callgrind --toggle-collect='*EvaluateAll*'
//     build-bench/bench/vantrel_count_instructions eval|prepared FILE...
//
// The host answers at once, by the name's first character, so that the count is the
// library's own. scripts/instructions.sh runs both modes and prints instructions per call.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "corpus.h"
#include "host.h"
#include "vantrel.h"

namespace {

// The benchmark's values, found by the first character (the nine names differ in it).
const std::array<value_t, 256> kAnswers = [] {
  std::array<value_t, 256> answers{};
  for (value_t& answer : answers) answer = vantrel_int(0);
  for (const bench::Variable& variable : bench::kVariables) {
    answers[static_cast<unsigned char>(variable.name[0])] = vantrel_real(variable.value);
  }
  return answers;
}();

value_t AnswerAtOnce(const char* name) { return kAnswers[static_cast<unsigned char>(name[0])]; }

volatile uint8_t sink;

[[gnu::noinline]] void EvaluateAllThroughEval(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) sink = Eval(line.c_str(), AnswerAtOnce, nullptr).kind;
}

[[gnu::noinline]] void EvaluateAllPrepared(const std::vector<vantrel_program_t*>& programs) {
  for (const vantrel_program_t* program : programs) {
    sink = vantrel_run(program, AnswerAtOnce, nullptr).kind;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[1], "eval") != 0 && std::strcmp(argv[1], "prepared") != 0)) {
    std::fprintf(stderr, "usage: %s eval|prepared FILE...\n", argv[0]);
    return 2;
  }
  std::vector<std::string> lines;
  for (int i = 2; i < argc; ++i) {
    bench::Corpus corpus;
    if (!bench::ReadCorpus(argv[i], argv[i], corpus)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 2;
    }
    lines.insert(lines.end(), corpus.expressions.begin(), corpus.expressions.end());
  }
  // Lines that cannot be prepared are run as Eval runs them: with the error result.
  std::vector<vantrel_program_t*> programs;
  for (const std::string& line : lines) {
    vantrel_program_t* program = nullptr;
    vantrel_prepare(line.c_str(), &program);
    programs.push_back(program);
  }
  if (std::strcmp(argv[1], "eval") == 0) {
    EvaluateAllThroughEval(lines);
  } else {
    EvaluateAllPrepared(programs);
  }
  for (vantrel_program_t* program : programs) vantrel_release(program);
  std::printf("%zu calls\n", lines.size());
  return 0;
}
