// The DLL against the Linux build of the same sources, over the generated corpus: bit
// for bit where no platform mathematical routine takes part, to nine significant digits
// where one does. The Linux results come from vantrel_corpus_results, named
// by the environment variable VANTREL_LINUX_CORPUS.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corpus_host.h"
#include "dll_host.h"
#include "fixture_host.h"

namespace {

size_t boxes_drained = 0;

void DrainMessageBoxes(std::vector<std::string>& messages) {
  const auto& boxes = Log().message_boxes;
  for (; boxes_drained < boxes.size(); ++boxes_drained) {
    messages.emplace_back(boxes[boxes_drained].text.begin(), boxes[boxes_drained].text.end());
  }
}

std::vector<std::string> ReadLines(const char* path) {
  std::vector<std::string> lines;
  FILE* file = std::fopen(path, "rb");
  if (!file) return lines;
  std::string line;
  for (int c; (c = std::fgetc(file)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
    } else {
      lines.push_back(line);
      line.clear();
    }
  }
  std::fclose(file);
  return lines;
}

uint16_t ControlWord() {
  uint16_t word;
  __asm__ __volatile__("fnstcw %0" : "=m"(word));
  return word;
}

void SetControlWord(uint16_t word) { __asm__ __volatile__("fldcw %0" : : "m"(word)); }

TEST(LinuxAgreement, GeneratedCorpus) {
  const char* path = std::getenv("VANTREL_LINUX_CORPUS");
  if (!path) GTEST_SKIP() << "VANTREL_LINUX_CORPUS names no Linux results";
  const std::vector<std::string> expected = ReadLines(path);
  const std::vector<CorpusCase> corpus = GenerateCorpus(kCorpusSeed, kCorpusSize);
  ASSERT_EQ(expected.size(), corpus.size()) << path;

  const LoadedDll dll("vantrel.dll");
  ASSERT_NE(dll.module(), nullptr);
  ASSERT_TRUE(RecordMessageBoxes(dll.module()));
  const auto eval = reinterpret_cast<CorpusEval>(dll.Eval());

  // As the MinGW runtime leaves the x87 unit, and as the Microsoft runtime does.
  for (const uint16_t control_word : {uint16_t{0x037F}, uint16_t{0x027F}}) {
    size_t exact = 0, differing_in_last_bits = 0, failures = 0;
    const uint16_t saved = ControlWord();
    for (size_t i = 0; i < corpus.size(); ++i) {
      ResetHost();
      boxes_drained = 0;
      SetControlWord(control_word);
      const std::string actual = RunCorpusCase(eval, corpus[i], DrainMessageBoxes);
      SetControlWord(saved);
      exact += corpus[i].exact;
      if (!corpus[i].exact && actual != expected[i]) ++differing_in_last_bits;
      if (!LinesAgree(expected[i], actual, corpus[i].exact) && ++failures <= 10) {
        ADD_FAILURE() << "case " << i << (corpus[i].exact ? " (exact)" : "") << ", control word "
                      << std::hex << control_word << "\n  linux:   " << expected[i]
                      << "\n  windows: " << actual;
      }
    }
    EXPECT_EQ(failures, 0u) << "control word " << std::hex << control_word;
    std::printf("control word %04X: %zu exact cases, %zu with platform routines "
                "(%zu of them differing in the last bits)\n",
                control_word, exact, corpus.size() - exact, differing_in_last_bits);
  }
}

}  // namespace
