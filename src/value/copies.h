// Functions kept in two copies, one for Eval and one for the run of a prepared program, so
// that each copy has one caller and is inlined into it: with both callers calling the one
// function, the compiler inlined it into neither. The copies are marked so that the
// compiler does not fold the identical functions back into one.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#define VANTREL_NO_MERGE [[gnu::no_icf]]
#else
#define VANTREL_NO_MERGE
#endif
