/*
 * Turns the finished measurements of a Suite into printed tables, a verdict on each target and
 * plain rows for a plot. PrintReport prints the one-shot and prepared tables of each corpus in
 * turn, then the cost-against-length table, and joins their verdicts into one result.
 * WritePlotData goes through the same rows independently and judges nothing. Both only read the
 * suite, and the times they read are those Suite::Collect stores, so collection has to come first.
 * A time or ratio that doesn't exist is carried as NaN, which most table cells show as a dash.
 */
#include "report.h"

#include <cmath>
#include <array>
#include <cstdio>
#include <string>

namespace bench {

namespace {

// What the benchmark has to show.
constexpr double kFparserTarget = 5.0;     // whole corpus, times faster than fparser
constexpr double kMuparserTarget = 200.0;  // whole corpus, times faster than muparser
constexpr double kLinearTarget = 1.5;      // long ns/byte at most this times short ns/byte
constexpr size_t kAllocationFreeBytes = 256;

// NaN stands for "no value" and becomes a dash, so callers can pass a missing time or ratio
// without a test of their own. The result is cut at 31 characters.
std::string Format(const char* format, double value) {
  if (std::isnan(value)) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The dots count towards width: at 60, a text of 61 bytes keeps its first 57 and gains three dots.
// width must be at least 3, since the subtraction is unsigned.
std::string Shorten(const std::string& text, size_t width) {
  return text.size() <= width ? text : text.substr(0, width - 3) + "...";
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

// Prints the one-shot table of a corpus and returns true only when both whole-corpus speed
// targets, the slowest-line target and the allocation target are met. The per-line times feed the
// rows and the slowest line; the speed targets use the separate in-turn times.
bool PrintCorpus(std::ostream& out, const CorpusResult& corpus) {
  char line[512];
  out << "\n== " << corpus.name << ": " << corpus.rows.size() << " expressions ==\n";
  // The widths repeat those of the row format in the loop below, so a column changed in one must
  // be changed in the other.
  std::snprintf(line, sizeof line, "%4s %5s %10s %10s %10s %10s %7s %7s %9s  %s\n", "#", "bytes",
                "vantrel", "fparser", "muparser", "mu-prep", "fp/vt", "mu/vt", "allocs",
                "expression");
  out << line;
  out << "           ns/call    ns/call    ns/call    ns/call                vt/fp/mu\n";

  bool all_allocation_free = true;
  // Infinity lets the first comparable line replace it. If no line is comparable it stays, with
  // line number 0, and the slowest-line target counts as met.
  double slowest_ratio = INFINITY;
  size_t slowest_line = 0;
  std::array<double, kLibraryCount> own_sum{};
  std::array<size_t, kLibraryCount> own_lines{};
  for (size_t i = 0; i < corpus.rows.size(); ++i) {
    const ExpressionRow& row = corpus.rows[i];
    const auto& m = row.by_library;
    for (int lib = 0; lib < kLibraryCount; ++lib) {
      // A single NaN would turn the library's whole sum into NaN, so unmeasured lines are left out
      // of both the sum and the count.
      if (!m[lib].parses || std::isnan(m[lib].ns_per_call)) continue;
      own_sum[lib] += m[lib].ns_per_call;
      ++own_lines[lib];
    }
    const double vt = m[kVantrel].ns_per_call;
    // Above 1 means Vantrel is faster: 500 ns against 100 ns gives 5.0. A line the peer rejects
    // gives NaN, which prints as a dash and compares false below.
    const double fp_ratio = m[kFparser].parses ? m[kFparser].ns_per_call / vt : NAN;
    const double mu_ratio = m[kMuparser].parses ? m[kMuparser].ns_per_call / vt : NAN;
    // A line only Vantrel rejects is timed but not compared.
    if (m[kVantrel].parses && m[kFparser].parses && fp_ratio < slowest_ratio) {
      slowest_ratio = fp_ratio;
      slowest_line = i + 1;
    }
    // The limit is inclusive, so a text of exactly 256 bytes must not allocate. Lines Vantrel
    // rejects are held to this as well.
    if (row.text.size() <= kAllocationFreeBytes && m[kVantrel].allocations != 0) {
      all_allocation_free = false;
    }
    // Reads like 0/3/12, in the order vt/fp/mu. A peer that rejects the line shows a dash, while
    // Vantrel's count is shown even for an error.
    const std::string allocs =
        std::to_string(m[kVantrel].allocations) + "/" +
        (m[kFparser].parses ? std::to_string(m[kFparser].allocations) : "-") + "/" +
        (m[kMuparser].parses ? std::to_string(m[kMuparser].allocations) : "-");
    std::snprintf(
        line, sizeof line, "%4zu %5zu %10s %10s %10s %10s %7s %7s %9s  %s%s\n", i + 1,
        row.text.size(), Format("%.1f", vt).c_str(),
        Format("%.1f", m[kFparser].parses ? m[kFparser].ns_per_call : NAN).c_str(),
        Format("%.1f", m[kMuparser].parses ? m[kMuparser].ns_per_call : NAN).c_str(),
        Format("%.1f", m[kMuparserPrepared].parses ? m[kMuparserPrepared].ns_per_call : NAN)
            .c_str(),
        Format("%.1f", fp_ratio).c_str(), Format("%.0f", mu_ratio).c_str(), allocs.c_str(),
        m[kVantrel].parses ? "" : "[error] ", Shorten(row.text, 60).c_str());
    out << line;
  }

  // Each mean covers a different set of lines when the libraries accept different ones, so these
  // figures are not used for any ratio or target.
  out << "\nEach library's own lines (those it parses), mean ns/call:\n";
  for (int lib = 0; lib < kLibraryCount; ++lib) {
    std::snprintf(line, sizeof line, "  %-18s %4zu lines  %10s ns/call\n", kLibraryNames[lib],
                  own_lines[lib],
                  Format("%.1f", own_lines[lib] ? own_sum[lib] / own_lines[lib] : NAN).c_str());
    out << line;
  }

  const auto& whole = corpus.whole_ns_per_call;
  // These times come from the same set of lines for all three libraries, which makes their ratios
  // comparable.
  const double fp_whole = whole[kFparser] / whole[kVantrel];
  const double mu_whole = whole[kMuparser] / whole[kVantrel];
  std::snprintf(line, sizeof line,
                "Whole corpus, the libraries in turn over the %zu lines all parse, ns/call:\n"
                "  vantrel %.1f   fparser %.1f   muparser %.1f\n",
                corpus.common_lines, whole[kVantrel], whole[kFparser], whole[kMuparser]);
  out << line;
  // The time left by a target is the peer's time divided by the required factor: if fparser takes
  // 1000 ns/call, a factor of 5 leaves Vantrel 200.
  std::snprintf(line, sizeof line,
                "  of Vantrel's time, the host's %.1f lookups per call alone take %.1f ns/call;\n"
                "  with the answers played back instead of searched for, Vantrel takes %.1f\n"
                "  (the targets leave %.1f ns/call against fparser, %.1f against muparser)\n",
                corpus.lookups_per_call, corpus.host_ns_per_call, corpus.own_ns_per_call,
                whole[kFparser] / kFparserTarget, whole[kMuparser] / kMuparserTarget);
  out << line;

  // A NaN ratio compares false and so counts as missed.
  const bool fp_met = fp_whole >= kFparserTarget;
  const bool mu_met = mu_whole >= kMuparserTarget;
  const bool none_slower = !(slowest_ratio < 1.0);
  std::snprintf(line, sizeof line,
                "Targets:\n"
                "  %.1fx faster than fparser one-shot (target %.0fx): %s\n"
                "  %.0fx faster than muparser one-shot (target %.0fx): %s\n"
                "  slowest line against fparser: #%zu at %.1fx (target >= 1x): %s\n"
                "  no allocation in a call up to %zu bytes: %s\n",
                fp_whole, kFparserTarget, Verdict(fp_met), mu_whole, kMuparserTarget,
                Verdict(mu_met), slowest_line, slowest_ratio, Verdict(none_slower),
                kAllocationFreeBytes, Verdict(all_allocation_free));
  out << line;
  return fp_met && mu_met && none_slower && all_allocation_free;
}

// The prepared forms: per line and for the whole corpus in turns, with the slowest line
// against each peer. The target: a run of Vantrel's program faster than each peer's
// compiled form over the whole corpus.
bool PrintPrepared(std::ostream& out, const CorpusResult& corpus) {
  // The order here fixes the index into ratio, slowest and slowest_line, and must match the fp/vt,
  // mu/vt, te/vt columns of the header.
  constexpr std::array<Library, 3> kPeers = {kFparserPrepared, kMuparserPrepared,
                                             kTinyexprPrepared};
  char line[512];
  out << "\n== " << corpus.name << ", prepared: parsed once, then each call evaluates ==\n";
  std::snprintf(line, sizeof line, "%4s %10s %10s %10s %10s %6s %6s %6s %7s  %s\n", "#", "vantrel",
                "fparser", "muparser", "tinyexpr", "fp/vt", "mu/vt", "te/vt", "allocs",
                "expression");
  out << line;
  std::array<double, 3> slowest{INFINITY, INFINITY, INFINITY};
  std::array<size_t, 3> slowest_line{};
  bool all_allocation_free = true;
  for (size_t i = 0; i < corpus.rows.size(); ++i) {
    const auto& m = corpus.rows[i].by_library;
    const Measurement& vt = m[kVantrelPrepared];
    // Skipped lines still use up their number, so a row carries the same number as in the one-shot
    // table.
    if (!vt.parses) continue;
    // Unlike the one-shot table, no length limit applies: one allocation in any prepared line
    // misses the target.
    all_allocation_free = all_allocation_free && vt.allocations == 0;
    std::array<double, 3> ratio{};
    for (size_t p = 0; p < kPeers.size(); ++p) {
      const Measurement& peer = m[kPeers[p]];
      ratio[p] = peer.parses ? peer.ns_per_call / vt.ns_per_call : NAN;
      // False for NaN, so a line the peer can't prepare never becomes its slowest.
      if (ratio[p] < slowest[p]) {
        slowest[p] = ratio[p];
        slowest_line[p] = i + 1;
      }
    }
    auto ns = [&](Library library) {
      return Format("%.1f", m[library].parses ? m[library].ns_per_call : NAN);
    };
    std::snprintf(line, sizeof line, "%4zu %10s %10s %10s %10s %6s %6s %6s %7llu  %s\n", i + 1,
                  ns(kVantrelPrepared).c_str(), ns(kFparserPrepared).c_str(),
                  ns(kMuparserPrepared).c_str(), ns(kTinyexprPrepared).c_str(),
                  Format("%.2f", ratio[0]).c_str(), Format("%.2f", ratio[1]).c_str(),
                  Format("%.2f", ratio[2]).c_str(), static_cast<unsigned long long>(vt.allocations),
                  Shorten(corpus.rows[i].text, 60).c_str());
    out << line;
  }
  const auto& whole = corpus.whole_ns_per_call;
  std::snprintf(line, sizeof line,
                "Whole corpus, the prepared forms in turn over the %zu lines all parse, ns/call:\n"
                "  vantrel %.1f   fparser %.1f   muparser %.1f   tinyexpr %s\n",
                corpus.prepared_common_lines, whole[kVantrelPrepared], whole[kFparserPrepared],
                whole[kMuparserPrepared], Format("%.1f", whole[kTinyexprPrepared]).c_str());
  out << line;
  // Both figures are for information and take no part in the verdict.
  std::snprintf(
      line, sizeof line,
      "  Vantrel with the one-shot turns' searching lookup: %.1f; with the host's answers "
      "played back from a tape: %.1f\n",
      corpus.prepared_searching_ns_per_call, corpus.prepared_own_ns_per_call);
  out << line;
  bool met = all_allocation_free;
  out << "Targets:\n";
  for (size_t p = 0; p < kPeers.size(); ++p) {
    const double ratio = whole[kPeers[p]] / whole[kVantrelPrepared];
    if (std::isnan(ratio)) continue;  // tinyexpr left out of the build
    // Strictly above 1: a tie at 1.0 is a miss. The slowest line is printed beside it but doesn't
    // affect the result, whereas in the one-shot table a line below 1 fails the target.
    met = met && ratio > 1.0;
    std::snprintf(line, sizeof line,
                  "  %.2fx faster than %s (target > 1x): %s; slowest line #%zu at %.2fx\n", ratio,
                  kLibraryNames[kPeers[p]], Verdict(ratio > 1.0), slowest_line[p], slowest[p]);
    out << line;
  }
  std::snprintf(line, sizeof line, "  no allocation in a run: %s\n", Verdict(all_allocation_free));
  out << line;
  return met;
}

// Compares the cost per byte of a short and a long text of each shape. For example, 1000 ns over
// 100 bytes is 10 ns/byte and 12000 ns over 1000 bytes is 12, a ratio of 1.2, which meets the
// target.
bool PrintLinearCases(std::ostream& out, const Suite& suite) {
  // Without cases there is nothing to miss, so the heading is left out and the overall verdict is
  // unaffected.
  if (suite.linear_cases().empty()) return true;
  char line[256];
  out << "\n== Cost against length (Vantrel) ==\n";
  // The 1.5 in the heading is plain text and has to follow kLinearTarget by hand.
  std::snprintf(line, sizeof line, "%-18s %9s %10s %6s %9s %10s %7s  %s\n", "shape", "bytes",
                "ns/byte", "allocs", "bytes", "ns/byte", "ratio", "target <= 1.5");
  out << line;
  bool met = true;
  for (const LinearCase& c : suite.linear_cases()) {
    const double short_rate = c.short_ns / static_cast<double>(c.short_bytes);
    const double long_rate = c.long_ns / static_cast<double>(c.long_bytes);
    const double ratio = long_rate / short_rate;
    // A kibibyte lies beyond the inline buffer: both lengths allocate, so the allocations
    // are shown but only the ratio is the target.
    const bool case_met = ratio <= kLinearTarget;
    met = met && case_met;
    std::snprintf(line, sizeof line, "%-18s %9zu %10.3f %6llu %9zu %10.3f %7.2f  %s\n",
                  c.shape.c_str(), c.short_bytes, short_rate,
                  static_cast<unsigned long long>(c.short_allocations), c.long_bytes, long_rate,
                  ratio, Verdict(case_met));
    out << line;
  }
  return met;
}

}  // namespace

bool PrintReport(std::ostream& out, const Suite& suite) {
  bool met = true;
  for (const CorpusResult& corpus : suite.corpora()) {
    // The print call stands to the left of && so that it runs even after an earlier miss; the
    // other way round, the first miss would suppress the tables that follow.
    met = PrintCorpus(out, corpus) && met;
    met = PrintPrepared(out, corpus) && met;
  }
  met = PrintLinearCases(out, suite) && met;
  out << "\nAll targets " << (met ? "met" : "NOT met") << ".\n";
  return met;
}

// Fields are separated by single spaces without quoting, so names must contain none for the
// columns to line up. Line numbers start again at 1 for each corpus.
void WritePlotData(std::ostream& out, const Suite& suite) {
  out << "# corpus line bytes library ns_per_call\n";
  for (const CorpusResult& corpus : suite.corpora()) {
    for (size_t i = 0; i < corpus.rows.size(); ++i) {
      const ExpressionRow& row = corpus.rows[i];
      for (int lib = 0; lib < kLibraryCount; ++lib) {
        const Measurement& m = row.by_library[lib];
        // Combinations without a time get no row at all, so a reader of the data must not expect
        // every library on every line.
        if (!m.parses || std::isnan(m.ns_per_call)) continue;
        out << corpus.name << ' ' << i + 1 << ' ' << row.text.size() << ' ' << kLibraryNames[lib]
            << ' ' << m.ns_per_call << '\n';
      }
    }
  }
}

}  // namespace bench
