// Expression files: one expression a line; lines starting with '#' and empty lines are
// comments.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Corpus {
  std::string name;  // shown in the report
  std::vector<std::string> expressions;
};

// Reads the file at path; false when it cannot be opened.
bool ReadCorpus(const std::string& path, const std::string& name, Corpus& corpus);

}  // namespace bench
