// The DLL against the Linux build of the same sources and against a reference of higher
// precision, over two corpora: the generated corpus of expressions (bit for bit where no
// platform mathematical routine takes part), and the corpus of the mathematical routines,
// whose every result must lie within one unit of the correctly rounded one. The Linux
// results come from vantrel_corpus_results, the references from vantrel_math_reference
// (MPFR), both on Linux, in the directory that the environment variable
// VANTREL_LINUX_RESULTS names: corpus.txt, and where MPFR was at hand corpus_reference.txt,
// math_cases.txt, math_linux.txt and math_reference.txt.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corpus_host.h"
#include "dll_host.h"
#include "fixture_host.h"
#include "reference.h"

namespace {

size_t boxes_drained = 0;

void DrainMessageBoxes(std::vector<std::string>& messages) {
  const auto& boxes = Log().message_boxes;
  for (; boxes_drained < boxes.size(); ++boxes_drained) {
    messages.emplace_back(boxes[boxes_drained].text.begin(), boxes[boxes_drained].text.end());
  }
}

uint16_t ControlWord() {
  uint16_t word;
  __asm__ __volatile__("fnstcw %0" : "=m"(word));
  return word;
}

void SetControlWord(uint16_t word) { __asm__ __volatile__("fldcw %0" : : "m"(word)); }

// As the MinGW runtime leaves the x87 unit, and as the Microsoft runtime does.
constexpr uint16_t kControlWords[] = {0x037F, 0x027F};

// A file of the Linux results' directory; empty without one, or when it is not there.
std::string LinuxResult(const char* file) {
  const char* directory = std::getenv("VANTREL_LINUX_RESULTS");
  if (!directory) return {};
  const std::string path = std::string(directory) + "/" + file;
  FILE* probe = std::fopen(path.c_str(), "rb");
  if (!probe) return {};
  std::fclose(probe);
  return path;
}

std::vector<Reference> ReadReferences(const std::string& path) {
  std::vector<Reference> references;
  if (path.empty()) return references;
  for (const std::string& line : ReadLines(path.c_str())) {
    Reference reference;
    if (!ParseReference(line, reference)) return {};
    references.push_back(reference);
  }
  return references;
}

// Everything of a line but the result: the callback calls, the messages and the text.
std::string Rest(const std::string& line) {
  const size_t tab = line.find('\t');
  return tab == std::string::npos ? line : line.substr(tab);
}

struct Comparison {
  Tallies tallies;
  std::vector<std::string> failures;  // the first few, in full
  size_t failure_count = 0;
  std::vector<std::string> differences;  // every result the two builds give differently
};

void Fail(Comparison& comparison, std::string text) {
  if (++comparison.failure_count <= 10) comparison.failures.push_back(std::move(text));
}

// One case: the DLL's line against Linux's and, where one is given, the reference.
void CompareCase(Comparison& comparison, size_t index, const std::string& label,
                 const std::string& linux_line, const std::string& windows_line, bool exact,
                 const Reference* reference) {
  const std::string both = "\n  linux:   " + linux_line + "\n  windows: " + windows_line;
  const std::string name = "case " + std::to_string(index) + " (" + label + ")";
  if (Rest(linux_line) != Rest(windows_line)) return Fail(comparison, name + both);
  uint64_t linux_bits, windows_bits;
  const bool reals = RealBitsOf(linux_line, linux_bits) && RealBitsOf(windows_line, windows_bits);
  if (exact || (reference && reference->routine == "-") || !reals) {
    // No rounding routine took part (or its result was not a number): the exact
    // operations, sqrt and floor among them, and the error results.
    const bool same = linux_line == windows_line;
    if (!same) Fail(comparison, name + " must agree bit for bit" + both);
    if (reference && label != "-") {
      RoutineTally& tally = comparison.tallies[label];
      ++tally.cases;
      tally.windows_off += !same;
      tally.differing += !same;
    }
    return;
  }
  if (!reference) {
    if (!LinesAgree(linux_line, windows_line, false)) Fail(comparison, name + both);
    if (linux_bits != windows_bits) comparison.differences.push_back(name + both);
    return;
  }
  RoutineTally& tally = comparison.tallies[label];
  const Judgement on_windows = Judge(*reference, windows_bits);
  const Judgement on_linux = Judge(*reference, linux_bits);
  ++tally.cases;
  tally.windows_worst = std::max(tally.windows_worst, on_windows.ulps);
  tally.linux_worst = std::max(tally.linux_worst, on_linux.ulps);
  tally.windows_off += !on_windows.within_one_unit;
  tally.linux_off += !on_linux.within_one_unit;
  char units[120];
  std::snprintf(
      units, sizeof units, "\n  correctly rounded %016llX; off by %.3f ulp (linux), %.3f (windows)",
      static_cast<unsigned long long>(reference->nearest), on_linux.ulps, on_windows.ulps);
  if (!on_windows.within_one_unit) Fail(comparison, name + " more than 1 ulp off" + both + units);
  if (linux_bits != windows_bits) {
    ++tally.differing;
    comparison.differences.push_back(name + both + units);
  }
}

// Runs every case through the DLL under each control word and compares; prints the
// tallies and, when asked, every case whose bits differ.
void CompareCorpus(const std::vector<CorpusCase>& corpus,
                   const std::vector<std::string>& linux_lines,
                   const std::vector<Reference>& references, const std::vector<std::string>& labels,
                   bool list_differences) {
  ASSERT_EQ(linux_lines.size(), corpus.size());
  ASSERT_TRUE(references.empty() || references.size() == corpus.size());
  const LoadedDll dll("vantrel.dll");
  ASSERT_NE(dll.module(), nullptr);
  ASSERT_TRUE(RecordMessageBoxes(dll.module()));
  const auto eval = reinterpret_cast<CorpusEval>(dll.Eval());

  for (const uint16_t control_word : kControlWords) {
    Comparison comparison;
    const uint16_t saved = ControlWord();
    for (size_t i = 0; i < corpus.size(); ++i) {
      ResetHost();
      boxes_drained = 0;
      SetControlWord(control_word);
      const std::string windows_line = RunCorpusCase(eval, corpus[i], DrainMessageBoxes);
      SetControlWord(saved);
      const Reference* reference = references.empty() ? nullptr : &references[i];
      const std::string label = !labels.empty() ? labels[i] : reference ? reference->routine : "-";
      CompareCase(comparison, i, label, linux_lines[i], windows_line, corpus[i].exact, reference);
    }
    for (const std::string& failure : comparison.failures) {
      ADD_FAILURE() << failure << "\n  control word " << std::hex << control_word;
    }
    EXPECT_EQ(comparison.failure_count, 0u) << "control word " << std::hex << control_word;
    const bool listed = list_differences && !comparison.differences.empty();
    std::printf("control word %04X: %zu cases, %zu giving other bits than on Linux%s\n",
                control_word, corpus.size(), comparison.differences.size(), listed ? ":" : "");
    for (const std::string& difference : comparison.differences) {
      if (listed) std::printf("%s\n", difference.c_str());
    }
    if (!comparison.tallies.empty()) std::printf("%s", FormatTallies(comparison.tallies).c_str());
  }
}

TEST(LinuxAgreement, GeneratedCorpus) {
  const std::string path = LinuxResult("corpus.txt");
  if (path.empty()) GTEST_SKIP() << "VANTREL_LINUX_RESULTS names no Linux results";
  const std::string reference_path = LinuxResult("corpus_reference.txt");
  const std::vector<Reference> references = ReadReferences(reference_path);
  ASSERT_TRUE(reference_path.empty() || !references.empty()) << reference_path << " does not parse";
  if (references.empty()) std::printf("no reference: platform routines compared to nine digits\n");
  CompareCorpus(GenerateCorpus(kCorpusSeed, kCorpusSize), ReadLines(path.c_str()), references, {},
                true);
}

TEST(MathRoutines, WithinOneUnitOfTheCorrectlyRoundedResult) {
  const std::string cases_path = LinuxResult("math_cases.txt");
  if (cases_path.empty()) GTEST_SKIP() << "no corpus of the routines (made with MPFR)";
  std::vector<CorpusCase> corpus;
  std::vector<std::string> labels;
  for (const LabelledCase& entry : ReadCorpusFile(cases_path.c_str())) {
    corpus.push_back(entry.c);
    labels.push_back(entry.label);
  }
  ASSERT_FALSE(corpus.empty()) << cases_path;
  const std::vector<Reference> references = ReadReferences(LinuxResult("math_reference.txt"));
  ASSERT_FALSE(references.empty());
  CompareCorpus(corpus, ReadLines(LinuxResult("math_linux.txt").c_str()), references, labels,
                false);
}

}  // namespace
