/*
 * Loads a text file into a Corpus line by line, leaving out blank lines and comments.
 */
#include "corpus.h"

#include <fstream>

namespace bench {

bool ReadCorpus(const std::string& path, const std::string& name, Corpus& corpus) {
  std::ifstream file(path);
  if (!file) return false;
  corpus.name = name;
  corpus.expressions.clear();
  for (std::string line; std::getline(file, line);) {
    // Done before the empty test, so that a blank line ending in CRLF is skipped too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    corpus.expressions.push_back(line);
  }
  return true;
}

}  // namespace bench
