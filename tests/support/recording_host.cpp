/*
 * Routes the library's callbacks to a host object and checks result records. The callbacks are
 * static, so each run points the thread's current_host at its own object, calls the library and
 * then puts the former host back, which lets runs of several hosts nest on one thread. During the
 * call Lookup and Assign log flags, names and order in the current host, and Lookup answers from
 * its table. The checks on records need no host and say in their failure text what differed.
 */
#include "support/recording_host.h"

#include <cstring>

#include "support/float_state.h"

namespace vantrel::testing {

namespace {
// The callbacks carry no user data, so they find their host through the thread.
thread_local RecordingHost* current_host = nullptr;
}  // namespace

// A new host becomes the thread's current one and remembers its predecessor, which the destructor
// puts back. Hosts on one thread therefore have to be destroyed in the reverse order of their
// construction, or current_host ends at the wrong object.
RecordingHost::RecordingHost() : previous_(current_host) { current_host = this; }
RecordingHost::~RecordingHost() { current_host = previous_; }

RecordingHost& RecordingHost::Set(const std::string& name, value_t value) {
  table_[name] = value;
  return *this;
}

value_t RecordingHost::Eval(const char* expression) {
  // The current host may be another one, such as a host constructed later, so it is saved here and
  // not taken to be previous_.
  RecordingHost* outer = current_host;
  current_host = this;
  const value_t result = ::Eval(expression, Lookup, Assign);
  current_host = outer;
  return result;
}

#if VANTREL_PREPARED_EXPORTS
value_t RecordingHost::Run(const vantrel_program_t* program) {
  RecordingHost* outer = current_host;
  current_host = this;
  const value_t result = vantrel_run(program, Lookup, Assign);
  current_host = outer;
  return result;
}

int RecordingHost::RunRow(const vantrel_program_t* program, const value_t* values, size_t count,
                          value_t& result) {
  RecordingHost* outer = current_host;
  current_host = this;
  const int status = vantrel_run_row(program, values, count, Lookup, Assign, &result);
  current_host = outer;
  return status;
}

int RecordingHost::RunTable(const vantrel_program_t* program, const vantrel_column_t* columns,
                            size_t count, value_t* results, size_t rows) {
  RecordingHost* outer = current_host;
  current_host = this;
  const int status = vantrel_run_table(program, columns, count, results, rows, Lookup, Assign);
  current_host = outer;
  return status;
}
#endif

value_t RecordingHost::Lookup(const char* name) {
  RecordingHost& host = *current_host;
  host.flags_seen.push_back(ReadExceptionFlags());  // before the host computes anything
  host.lookups.push_back(name);
  host.calls.push_back(std::string("lookup ") + name);
  // The name is already logged, so one that gets the default answer is recorded as well.
  const auto found = host.table_.find(name);
  return found == host.table_.end() ? Integer(0) : found->second;
}

void RecordingHost::Assign(const char* name, value_t value) {
  RecordingHost& host = *current_host;
  host.flags_seen.push_back(ReadExceptionFlags());
  host.assignments.push_back({name, value});
  host.calls.push_back(std::string("assign ") + name);
}

::testing::AssertionResult IsInteger(const value_t& v, int32_t expected) {
  if (v.kind != VT_INT)
    return ::testing::AssertionFailure() << "kind " << int(v.kind) << ", not integer";
  if (v.ival != expected)
    return ::testing::AssertionFailure() << "ival " << v.ival << ", expected " << expected;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult IsReal(const value_t& v, double expected) {
  if (v.kind != VT_REAL) {
    if (v.kind == VT_KIND_ERROR) {
      return ::testing::AssertionFailure() << "error " << v.code << " at " << int(v.position);
    }
    return ::testing::AssertionFailure() << "kind " << int(v.kind) << ", not real";
  }
  // Comparing bits tells -0.0 from 0.0, which == calls equal, and accepts a NaN of the same bits,
  // which == would refuse.
  if (BitsOf(v.rval) != BitsOf(expected)) {
    return ::testing::AssertionFailure()
           << "rval " << v.rval << " (bits " << std::hex << BitsOf(v.rval) << "), expected "
           << expected << " (bits " << BitsOf(expected) << ")";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult IsError(const value_t& v, char code, uint8_t position) {
  if (v.kind != VT_KIND_ERROR) {
    return ::testing::AssertionFailure() << "kind " << int(v.kind) << " (rval " << v.rval
                                         << ", ival " << v.ival << "), not an error";
  }
  // Six bytes take in the terminating NUL, so a text that merely begins with "Error" fails.
  if (std::memcmp(v.error_text, "Error", 6) != 0)
    return ::testing::AssertionFailure() << "text is not \"Error\"";
  if (v.code != static_cast<uint8_t>(code) || v.position != position) {
    return ::testing::AssertionFailure() << "error " << v.code << " at " << int(v.position)
                                         << ", expected " << code << " at " << int(position);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameRecord(const value_t& got, const value_t& expected) {
  // The payload is compared as bytes through rval whatever the kind, so no floating-point
  // comparison takes part.
  if (got.kind == expected.kind && std::memcmp(&got.rval, &expected.rval, 8) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "kind 0x" << std::hex << int(got.kind) << " payload 0x" << BitsOf(got.rval)
         << ", expected kind 0x" << int(expected.kind) << " payload 0x" << BitsOf(expected.rval);
}

}  // namespace vantrel::testing
