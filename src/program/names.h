// The names a program's runs ask for: each distinct name of the text that a run looks up
// and "$deg" where an angle function asks for it, in the order Eval first asks for them
// and in the form the lookup receives them. A run with bound values answers them by
// position; any other name (a later link of a name chain) goes to the host.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program/program.h"
#include "vantrel.h"

namespace vantrel {

struct NameTable {
  uint32_t count = 0;
  int32_t degree = -1;                  // the index of "$deg" among the names, or -1
  uint32_t records = 0;                 // entries of index_of_record
  const char** texts = nullptr;         // each name, NUL-terminated
  uint64_t* keys = nullptr;             // each name as one word (PackName)
  uint32_t* index_of_record = nullptr;  // by record: its name's index + 1, or 0
  // Whether every step computes reals of reals, so that a run over a table may take them
  // over a block of rows, and whether one of them may show a math-error message.
  bool steps_in_bulk = true;
  bool steps_may_report = false;
  // Whether a run of one row may read the values as reals (program/row_runner.h): the
  // steps in bulk, a result that is no record slot, and few enough names and slots.
  bool steps_in_row = false;
  // The index of the name that is the program's result, or -1 (a final name is followed
  // while it is a name, also one with number bits).
  int32_t final_name = -1;

  // The table of program; null when the memory cannot be had.
  static NameTable* Make(const Program& program);
  static void Release(NameTable* table);

  // The index of name (as a lookup receives it) among the names, or -1. A name of the
  // program's own records is found by where it lies.
  int32_t Find(const value_t* program_records, const char* name) const;
};

}  // namespace vantrel
