// Evaluates one fuzz input and checks what must hold for every text and every host.
//
// An input is the expression text up to its first NUL byte, then a script for the host:
// one byte that picks the callback call (counted from 1, lookups and assigns together)
// that throws, 0 for none, followed by the answers that lookup gives, read in turn and
// from the start again when they run out. Without a NUL the whole input is the text and
// every name is the integer 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantrel::fuzz {

// Runs the input twice through a scripted host, through the program prepared from its
// text twice with the same script, with the program's names bound to rows of values the
// script gives (Eval, vantrel_run_row and vantrel_run_table), and once with the built-in
// callbacks.
// Returns an empty string when every check passes, otherwise what failed.
std::string CheckEvaluation(const uint8_t* data, size_t size);

}  // namespace vantrel::fuzz
