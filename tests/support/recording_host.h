// A host for the tests: answers lookup from a table, records every callback call in
// order, and evaluates through the public Eval (or into a prefilled record) or runs a
// prepared program.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/values.h"
#include "vantrel.h"

namespace vantrel::testing {

inline value_t Name(const std::string& name) { return Name(name.c_str()); }

struct Assignment {
  std::string name;
  value_t value;
};

class RecordingHost {
 public:
  RecordingHost();
  ~RecordingHost();
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  // Names not in the table are answered with the integer 0.
  RecordingHost& Set(const std::string& name, value_t value);

  value_t Eval(const char* expression);
#if VANTREL_PREPARED_EXPORTS
  // Runs a prepared program with this host's callbacks, as Eval evaluates.
  value_t Run(const vantrel_program_t* program);
  // The same with bound values: one row, or rows of columns (vantrel_run_row and
  // vantrel_run_table); returns their status.
  int RunRow(const vantrel_program_t* program, const value_t* values, size_t count,
             value_t& result);
  int RunTable(const vantrel_program_t* program, const vantrel_column_t* columns, size_t count,
               value_t* results, size_t rows);
#endif

  std::vector<std::string> lookups;     // every name asked, in order
  std::vector<Assignment> assignments;  // every assign call, in order
  std::vector<std::string> calls;       // both, as "lookup x" / "assign x"
  std::vector<uint16_t> flags_seen;     // both units' exception flags at each call

 private:
  static value_t VANTREL_CALLBACK Lookup(const char* name);
  static void VANTREL_CALLBACK Assign(const char* name, value_t value);

  std::map<std::string, value_t> table_;
  RecordingHost* previous_;
};

// Expectations on a result record.
::testing::AssertionResult IsInteger(const value_t& v, int32_t expected);
::testing::AssertionResult IsReal(const value_t& v, double expected);  // bit for bit
::testing::AssertionResult IsError(const value_t& v, char code, uint8_t position);
// The same kind and the same eight payload bytes.
::testing::AssertionResult SameRecord(const value_t& got, const value_t& expected);

}  // namespace vantrel::testing
