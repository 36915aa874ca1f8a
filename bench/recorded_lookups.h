// What one evaluation asks the host, recorded through Eval: for the benchmark's tape.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace bench {

// The names one evaluation of text looks up, in order, each as the eight bytes the
// lookup callback receives.
std::vector<std::array<char, 8>> LookupsOf(const std::string& text);

}  // namespace bench
