/*
 * Builds pseudo-random expression texts and moves labelled cases to and from a tab-separated file.
 * GenerateCorpus owns the one Random, and the builders share it by reference, so every draw shifts
 * all later ones: adding, dropping or reordering a draw, or resizing a table, changes the rest of
 * the corpus. Platform and Damaged both start from what Exact builds, and the exact flag is judged
 * on the finished text rather than on the builder used. CasesFrom chooses between this generator
 * and ReadCorpusFile, which parses what ReadLines returns.
 */
#include "corpus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// SplitMix64: small, and the same sequence everywhere.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // The remainder is taken in 64 bits before narrowing, so 32-bit and 64-bit builds get the same
  // value. n must not be 0.
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
  bool OneIn(size_t n) { return Below(n) == 0; }
  template <typename T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(N)];
  }

 private:
  uint64_t state_;
};

const char* const kNames[] = {"x",    "n",   "p",  "y",   "i",       "big",
                              "tiny", "z",   "nz", "inf", "nan",     "err",
                              "tok",  "odd", "X",  "Nz",  "unknown", "abcdefgh"};
const char* const kNumbers[] = {"0",          "1",
                                "2",          "3",
                                "10",         "0.5",
                                ".25",        "3.",
                                "1e3",        "2.5E-3",
                                "1e308",      "1e-308",
                                "4.9e-324",   "0.1",
                                "123456789",  "1e400",
                                "0x0",        "0x1F",
                                "0xff",       "0x7FFFFFFF",
                                "0x80000000", "0xFFFFFFFF",
                                "2147483648", "3000000000.7",
                                "1e10",       "0.30000000000000004"};
const char* const kExactUnary[] = {"-", "+", "abs", "int", "fix", "frac", "sqrt"};
const char* const kPlatformFunctions[] = {"sin",  "cos",  "tan", "asin", "acos", "atan", "sinh",
                                          "cosh", "tanh", "exp", "ln",   "log",  "curt"};
const char* const kExactBinary[] = {"+", "-", "*", "/", "%", "\\"};
const char* const kBrackets[] = {"()", "[]", "{}"};
const char kNoise[] = "()[]{}+-*/%\\^= .e0x9$#\t!Aa_";

std::string Blank(Random& random) { return random.OneIn(4) ? " " : ""; }

std::string Number(Random& random) {
  if (random.OneIn(3)) {
    // A random decimal: digits, maybe a fraction, maybe an exponent.
    std::string text = std::to_string(random.Below(100000));
    if (random.OneIn(2)) {
      text += '.';
      // Leading zeros are not kept: a draw of 50 gives ".50", not ".000050".
      text += std::to_string(random.Below(1000000));
    }
    if (random.OneIn(3)) {
      text += 'e';
      // Converted to int before the subtraction, which would wrap in size_t. Draws 0 to 39 give
      // exponents -20 to 19.
      text += std::to_string(static_cast<int>(random.Below(40)) - 20);
    }
    return text;
  }
  return random.Pick(kNumbers);
}

// The inner text is an argument, so its draws are already made when the bracket pair is picked.
std::string Bracketed(Random& random, const std::string& inner) {
  const char* pair = random.Pick(kBrackets);
  return std::string(1, pair[0]) + inner + std::string(1, pair[1]);
}

// An expression without platform routines, nested at most depth levels.
std::string Exact(Random& random, int depth) {
  // At depth 0 only the two leaf cases remain, which ends the recursion; each nested call passes
  // depth - 1.
  const size_t choice = depth <= 0 ? random.Below(2) : random.Below(7);
  switch (choice) {
    case 0: return Number(random);
    case 1: return random.Pick(kNames);
    case 2:
    case 3: {
      // One draw a statement: the order of a sum's operands is the compiler's.
      std::string text = Exact(random, depth - 1);
      text += Blank(random);
      text += random.Pick(kExactBinary);
      text += Blank(random);
      return text + Exact(random, depth - 1);
    }
    case 4: {
      const std::string op = random.Pick(kExactUnary);
      const std::string operand = Bracketed(random, Exact(random, depth - 1));
      // For "-" and "+" the && stops before OneIn, so only the named functions spend a draw on the
      // space.
      return op + (op.size() > 1 && random.OneIn(2) ? " " : "") + operand;
    }
    case 5: return Bracketed(random, Exact(random, depth - 1));
    default: {
      const std::string name = random.Pick(kNames);
      return name + "=" + Bracketed(random, Exact(random, depth - 1));
    }
  }
}

// One platform routine, applied last to an exact operand, so that the two builds'
// results differ by at most the routines' own last-bit differences.
std::string Platform(Random& random) {
  if (random.OneIn(4)) {
    const std::string base = Bracketed(random, Exact(random, 1));
    return base + "^" + Bracketed(random, Exact(random, 1));
  }
  const std::string function = random.Pick(kPlatformFunctions);
  return function + Bracketed(random, Exact(random, 2));
}

// A valid expression damaged at one place, for the error codes and positions.
std::string Damaged(Random& random) {
  std::string text = Exact(random, 3);
  // The position may equal the length, so an insertion can land after the last character; a
  // deletion drawn there leaves the text whole.
  const size_t at = random.Below(text.size() + 1);
  switch (random.Below(3)) {
    case 0:
      if (at < text.size()) text.erase(at, 1);
      break;
    // The - 1 leaves out the terminating NUL of kNoise.
    case 1: text.insert(at, 1, kNoise[random.Below(sizeof kNoise - 1)]); break;
    // Gives bytes 1 to 255. A zero byte would end the expression early wherever it is read as a C
    // string.
    default: text.insert(at, 1, static_cast<char>(1 + random.Below(255)));
  }
  return text;
}

}  // namespace

bool IsExact(const std::string& expression) {
  std::string lower;
  // Lowercases ASCII letters by hand, so the locale plays no part and bytes above 127 pass through
  // unchanged.
  std::transform(expression.begin(), expression.end(), std::back_inserter(lower),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
  if (lower.find('^') != std::string::npos) return false;
  // A name of three or more letters could be a function; "sin" also covers "sinh", "asin".
  const char* const stems[] = {"sin", "cos", "tan", "exp", "ln", "log", "curt"};
  // A match anywhere in the text counts. A needless match only loosens the comparison, while a
  // missed one would demand identical bits from routines that may differ.
  return std::none_of(std::begin(stems), std::end(stems),
                      [&](const char* stem) { return lower.find(stem) != std::string::npos; });
}

std::vector<CorpusCase> GenerateCorpus(uint64_t seed, size_t count) {
  Random random(seed);
  std::vector<CorpusCase> corpus;
  corpus.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::string text;
    // Of ten draws, two give Platform, two Damaged and six Exact, the last with a depth of 1 to 4.
    switch (random.Below(10)) {
      case 0:
      case 1: text = Platform(random); break;
      case 2:
      case 3: text = Damaged(random); break;
      default: text = Exact(random, 1 + static_cast<int>(random.Below(4)));
    }
    // Damage can add a "^" or break a function name, so exactness is computed from the final text.
    // IsExact draws nothing.
    corpus.push_back({text, IsExact(text), static_cast<int>(random.Below(3))});
  }
  return corpus;
}

bool WriteCorpusFile(const char* path, const std::vector<LabelledCase>& cases) {
  // Binary mode keeps "\n" as one byte on Windows; ReadLines would leave a "\r" in the expression.
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  for (const LabelledCase& entry : cases) {
    std::fprintf(file, "%s\t%d\t%s\n", entry.label.c_str(), entry.c.degree_mode,
                 entry.c.expression.c_str());
  }
  // Closing flushes what is still buffered, so a write that fails at that point is reported as
  // false.
  return std::fclose(file) == 0;
}

std::vector<LabelledCase> ReadCorpusFile(const char* path) {
  std::vector<LabelledCase> cases;
  for (const std::string& line : ReadLines(path)) {
    // Without any tab, first is npos and first + 1 wraps to 0; the second search then fails too,
    // and the line is rejected below.
    const size_t first = line.find('\t'), second = line.find('\t', first + 1);
    // One malformed line, even an empty one, discards all the cases read so far.
    if (second == std::string::npos) return {};
    // Only the first two tabs separate fields, so the expression may hold tabs itself. In
    // "sqrt\t1\tsqrt 2", atoi starts at the 1 and stops at the next tab.
    cases.push_back({line.substr(0, first),
                     {line.substr(second + 1), false, std::atoi(line.c_str() + first + 1)}});
  }
  return cases;
}

std::vector<std::string> ReadLines(const char* path) {
  std::vector<std::string> lines;
  FILE* file = std::fopen(path, "rb");
  if (!file) return lines;
  std::string line;
  // c is an int so that byte 255 stays distinct from EOF.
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

std::vector<CorpusCase> CasesFrom(const char* source) {
  if (std::string(source) == "generated") return GenerateCorpus(kCorpusSeed, kCorpusSize);
  std::vector<CorpusCase> cases;
  for (const LabelledCase& entry : ReadCorpusFile(source)) cases.push_back(entry.c);
  return cases;
}
