// What a correctly rounding mathematical library would make of a corpus case, found on
// Linux by the reference tool (vantrel_math_reference, with MPFR), and how a result is
// judged against it. A case is within one unit when its result lies between what the
// library gives with the platform routine rounded one unit below and one unit above the
// correctly rounded value: the check the rule "within 1 ulp of the correctly rounded
// result" asks for, also where a degree conversion follows the routine.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct Reference {
  std::string routine = "-";                 // the platform routine called last; "-" for none
  bool direct = false;                       // the routine's value is the case's result
  uint64_t nearest = 0;                      // the result, routine correctly rounded
  uint64_t low = 0, high = 0;                // the result, routine one unit below and above
  double exact_high = 0.0, exact_low = 0.0;  // the routine's exact value, when direct
};

// "routine direct nearest low high exact_high exact_low", the numbers in hexadecimal.
std::string FormatReference(const Reference& reference);
bool ParseReference(const std::string& line, Reference& reference);

// The bits of a real result from a corpus line ("04 <16 hex digits>..."); false for other kinds.
bool RealBitsOf(const std::string& line, uint64_t& bits);

struct Judgement {
  bool within_one_unit;
  double ulps;  // from the exact value where the case is direct, else whole steps
};
Judgement Judge(const Reference& reference, uint64_t result_bits);

// What a run found for one routine.
struct RoutineTally {
  size_t cases = 0;
  size_t windows_off = 0, linux_off = 0;  // results more than one unit off
  size_t differing = 0;                   // results that are not the same bits
  double windows_worst = 0.0, linux_worst = 0.0;
};
using Tallies = std::map<std::string, RoutineTally>;

// One line a routine: cases, the largest errors and the counts above.
std::string FormatTallies(const Tallies& tallies);
