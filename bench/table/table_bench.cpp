// One formula over a table, the commonest job of an embedding host: every line of a
// corpus evaluated over the same 100,000 rows of varying variables, by Vantrel's
// evaluate_table and evaluate_row and by the peers each in its fastest way: fparser's Eval
// after Optimize, muparser's Eval with the variables bound by address and its bulk mode
// over array variables (one thread), tinyexpr's te_eval, and exprtk's value() with the
// variables added by reference (where its header is found). The ways take turns, one pass
// over the rows each, and the fastest of the rounds counts. A line counts for a peer only
// where the peer reads it as Vantrel does: every row's value the same within a relative
// 1e-9 (the lines of `^` grouping, `-a^2` or `log` that a peer reads otherwise drop out).
//
//   vantrel_table_bench [--rows=N] [--rounds=N] [--lines] CORPUS...
#include <fparser.hh>
#include <muParser.h>
#if defined(VANTREL_BENCH_TINYEXPR)
#include <tinyexpr.h>
#endif
#if defined(VANTREL_BENCH_EXPRTK)
#include "exprtk_peer.h"
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corpus.h"
#include "host.h"
#include "vantrel.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// The variables of kVariables, each a column that varies around its value, within every
// function's domain where the fixed value is.
struct Rows {
  size_t count;
  std::array<std::vector<double>, bench::kVariables.size()> columns;
};

Rows MakeRows(size_t count) {
  Rows rows{count, {}};
  for (size_t v = 0; v < bench::kVariables.size(); ++v) {
    rows.columns[v].resize(count);
    for (size_t r = 0; r < count; ++r) {
      const double spread = double((r * (2 * v + 7)) % 1000) / 1000.0;  // 0 to 0.999
      rows.columns[v][r] = bench::kVariables[v].value * (0.95 + 0.1 * spread);
    }
  }
  return rows;
}

// One way of evaluating a line over all rows into results; false where it cannot read it.
struct Way {
  std::string name;
  std::function<void(std::vector<double>&)> run;
};

bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
  for (size_t r = 0; r < a.size(); ++r) {
    if (std::isnan(a[r]) && std::isnan(b[r])) continue;
    if (a[r] == b[r]) continue;
    const double scale = std::max(std::fabs(a[r]), std::fabs(b[r]));
    if (!(std::fabs(a[r] - b[r]) <= 1e-9 * scale)) return false;
  }
  return true;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct LineTimes {
  std::string text;
  std::map<std::string, double> ns_per_row;  // the ways that read it as Vantrel does
};

// The ways for one line; Vantrel's first (the table, then one row at a time).
class LineWays {
 public:
  LineWays(const std::string& text, Rows& rows) : text_(text), rows_(rows), expression_(text) {}

  std::vector<Way> Make() {
    std::vector<Way> ways;
    if (!expression_.ok()) return ways;
    // Vantrel: a column for each name; a name that is none of the variables (or "$deg")
    // is the integer 0, as the hosts of the other benchmarks answer.
    for (const std::string_view name : expression_.names()) {
      size_t v = 0;
      while (v < bench::kVariables.size() && name != bench::kVariables[v].name) ++v;
      if (v < bench::kVariables.size()) {
        columns_.emplace_back(std::span<const double>(rows_.columns[v]));
        variable_of_name_.push_back(int(v));
      } else {
        columns_.emplace_back(vantrel::Value(0));
        variable_of_name_.push_back(-1);
      }
    }
    results_.resize(rows_.count);
    ways.push_back({"vantrel table", [this](std::vector<double>& out) {
                      expression_.evaluate_table(columns_, results_);
                      for (size_t r = 0; r < rows_.count; ++r) out[r] = Real(results_[r]);
                    }});
    ways.push_back({"vantrel row", [this](std::vector<double>& out) {
                      std::vector<vantrel::Value> values(columns_.size(), vantrel::Value(0));
                      for (size_t r = 0; r < rows_.count; ++r) {
                        for (size_t i = 0; i < values.size(); ++i) {
                          if (variable_of_name_[i] >= 0)
                            values[i] = rows_.columns[size_t(variable_of_name_[i])][r];
                        }
                        out[r] = Real(expression_.evaluate_row(values));
                      }
                    }});
    AddFparser(ways);
    AddMuparser(ways);
#if defined(VANTREL_BENCH_TINYEXPR)
    AddTinyexpr(ways);
#endif
#if defined(VANTREL_BENCH_EXPRTK)
    AddExprtk(ways);
#endif
    return ways;
  }

  ~LineWays() {
#if defined(VANTREL_BENCH_TINYEXPR)
    te_free(tinyexpr_);
#endif
  }

 private:
  static double Real(const vantrel::Value& v) {
    if (v.is_error()) return std::nan("");
    return v.as_double();
  }

  // The values of row r in the bound variables.
  void Load(size_t r) {
    for (size_t v = 0; v < bench::kVariables.size(); ++v) bound_[v] = rows_.columns[v][r];
  }

  void AddFparser(std::vector<Way>& ways) {
    if (fparser_.Parse(text_, bench::VariableList()) >= 0) return;
    fparser_.Optimize();
    ways.push_back({"fparser", [this](std::vector<double>& out) {
                      for (size_t r = 0; r < rows_.count; ++r) {
                        Load(r);
                        out[r] = fparser_.Eval(bound_.data());
                      }
                    }});
  }

  void AddMuparser(std::vector<Way>& ways) {
    try {
      for (size_t v = 0; v < bench::kVariables.size(); ++v) {
        muparser_.DefineVar(bench::kVariables[v].name, &bound_[v]);
        bulk_.DefineVar(bench::kVariables[v].name, rows_.columns[v].data());
      }
      muparser_.SetExpr(text_);
      muparser_.Eval();
      bulk_.SetExpr(text_);
      bulk_.Eval();
    } catch (const mu::Parser::exception_type&) {
      return;
    }
    ways.push_back({"muparser", [this](std::vector<double>& out) {
                      for (size_t r = 0; r < rows_.count; ++r) {
                        Load(r);
                        out[r] = muparser_.Eval();
                      }
                    }});
    ways.push_back({"muparser bulk", [this](std::vector<double>& out) {
                      bulk_.Eval(out.data(), int(rows_.count));
                    }});
  }

#if defined(VANTREL_BENCH_TINYEXPR)
  void AddTinyexpr(std::vector<Way>& ways) {
    std::array<te_variable, bench::kVariables.size()> variables{};
    for (size_t v = 0; v < bench::kVariables.size(); ++v) {
      variables[v] = {bench::kVariables[v].name, &bound_[v], TE_VARIABLE, nullptr};
    }
    int error = 0;
    tinyexpr_ = te_compile(text_.c_str(), variables.data(), int(variables.size()), &error);
    if (!tinyexpr_) return;
    ways.push_back({"tinyexpr", [this](std::vector<double>& out) {
                      for (size_t r = 0; r < rows_.count; ++r) {
                        Load(r);
                        out[r] = te_eval(tinyexpr_);
                      }
                    }});
  }
#endif

#if defined(VANTREL_BENCH_EXPRTK)
  void AddExprtk(std::vector<Way>& ways) {
    std::array<const char*, bench::kVariables.size()> names{};
    for (size_t v = 0; v < names.size(); ++v) names[v] = bench::kVariables[v].name;
    exprtk_ =
        std::make_unique<bench::ExprtkExpression>(text_, names.data(), bound_.data(), names.size());
    if (!exprtk_->compiled()) return;
    ways.push_back({"exprtk", [this](std::vector<double>& out) {
                      for (size_t r = 0; r < rows_.count; ++r) {
                        Load(r);
                        out[r] = exprtk_->value();
                      }
                    }});
  }
#endif

  std::string text_;
  Rows& rows_;
  vantrel::Expression expression_;
  std::vector<vantrel::Column> columns_;
  std::vector<int> variable_of_name_;
  std::vector<vantrel::Value> results_;
  std::array<double, bench::kVariables.size()> bound_{};
  FunctionParser fparser_;
  mu::Parser muparser_, bulk_;
#if defined(VANTREL_BENCH_TINYEXPR)
  te_expr* tinyexpr_ = nullptr;
#endif
#if defined(VANTREL_BENCH_EXPRTK)
  std::unique_ptr<bench::ExprtkExpression> exprtk_;
#endif
};

LineTimes TimeLine(const std::string& text, Rows& rows, int rounds) {
  LineTimes times{text, {}};
  LineWays line(text, rows);
  const std::vector<Way> ways = line.Make();
  if (ways.empty()) return times;
  std::vector<std::vector<double>> values(ways.size(), std::vector<double>(rows.count));
  std::vector<double> best(ways.size(), 1e300);
  for (int round = 0; round < rounds; ++round) {
    for (size_t w = 0; w < ways.size(); ++w) {
      const Clock::time_point start = Clock::now();
      ways[w].run(values[w]);
      best[w] = std::min(best[w], Seconds(Clock::now() - start));
    }
  }
  // A line whose Vantrel values are all errors or NaN is nothing to compare.
  if (std::all_of(values[0].begin(), values[0].end(), [](double v) { return std::isnan(v); })) {
    return times;
  }
  if (std::memcmp(values[0].data(), values[1].data(), rows.count * sizeof(double)) != 0) {
    std::cerr << "evaluate_row and evaluate_table disagree on " << text << '\n';
    std::exit(1);
  }
  for (size_t w = 0; w < ways.size(); ++w) {
    if (w < 2 || SameValues(values[0], values[w])) {
      times.ns_per_row[ways[w].name] = best[w] * 1e9 / double(rows.count);
    }
  }
  return times;
}

// Every line's figures, for a closer look (--lines).
void ReportLines(const std::vector<LineTimes>& lines) {
  for (const LineTimes& line : lines) {
    if (line.ns_per_row.empty()) continue;
    std::printf("  %-40.40s", line.text.c_str());
    for (const auto& [way, ns] : line.ns_per_row) std::printf(" %s %.2f", way.c_str(), ns);
    std::printf("\n");
  }
}

void Report(const bench::Corpus& corpus, const std::vector<LineTimes>& lines) {
  std::printf("\n%s: ns per row, summed over the lines both read alike\n", corpus.name.c_str());
  std::printf("  %-14s %6s %10s %10s %10s %8s %8s\n", "peer", "lines", "peer", "table", "row",
              "peer/tab", "peer/row");
  const char* peers[] = {"fparser", "muparser", "muparser bulk", "tinyexpr", "exprtk"};
  for (const char* peer : peers) {
    double peer_sum = 0, table_sum = 0, row_sum = 0;
    size_t count = 0;
    const LineTimes* worst = nullptr;
    double worst_ratio = 1e300;
    for (const LineTimes& line : lines) {
      const auto found = line.ns_per_row.find(peer);
      if (found == line.ns_per_row.end()) continue;
      ++count;
      peer_sum += found->second;
      table_sum += line.ns_per_row.at("vantrel table");
      row_sum += line.ns_per_row.at("vantrel row");
      const double ratio = found->second / line.ns_per_row.at("vantrel table");
      if (ratio < worst_ratio) {
        worst_ratio = ratio;
        worst = &line;
      }
    }
    if (count == 0) continue;
    std::printf("  %-14s %6zu %10.2f %10.2f %10.2f %8.2f %8.2f\n", peer, count, peer_sum, table_sum,
                row_sum, peer_sum / table_sum, peer_sum / row_sum);
    if (worst)
      std::printf("    worst line for the table: %.2f  %s\n", worst_ratio, worst->text.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // muparser's bulk mode runs on OpenMP's threads: one here. OpenMP reads the setting when
  // it is loaded, so the program starts again with it.
  const char* threads = std::getenv("OMP_NUM_THREADS");
  if (!threads || std::strcmp(threads, "1") != 0) {
    setenv("OMP_NUM_THREADS", "1", 1);
    execv("/proc/self/exe", argv);
    std::cerr << "cannot start again with OMP_NUM_THREADS=1\n";
    return 2;
  }
  size_t row_count = 100000;
  int rounds = 5;
  bool each_line = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rows=", 7) == 0) {
      row_count = std::strtoul(argv[i] + 7, nullptr, 10);
    } else if (std::strcmp(argv[i], "--lines") == 0) {
      each_line = true;
    } else if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
      rounds = std::atoi(argv[i] + 9);
    } else {
      paths.emplace_back(argv[i]);
    }
  }
  if (paths.empty()) paths.emplace_back(VANTREL_BENCH_CORPUS);
  Rows rows = MakeRows(row_count);
  for (const std::string& path : paths) {
    bench::Corpus corpus;
    if (!bench::ReadCorpus(path, path.substr(path.find_last_of('/') + 1), corpus)) {
      std::cerr << "cannot read the corpus " << path << '\n';
      return 2;
    }
    std::vector<LineTimes> lines;
    for (const std::string& text : corpus.expressions)
      lines.push_back(TimeLine(text, rows, rounds));
    if (each_line) ReportLines(lines);
    Report(corpus, lines);
  }
  return 0;
}
