/*
 * Turns a compiled program's steps into the table of names its runs ask for, and answers later
 * which position a looked-up name has. One walk over the steps reproduces the order of asks, and
 * the table is built by taking that walk twice: first to size the working arrays, then to number
 * the distinct names by first ask. A third pass over the steps derives the flags that say how a
 * run may take them. Lookups then try the name's address within the program's records before
 * comparing packed words.
 */
#include "program/names.h"

#include <algorithm>
#include <string_view>
#include <memory>
#include <new>

#include "program/row_runner.h"
#include "value/operation.h"
#include "value/record.h"

namespace vantrel {

namespace {

constexpr char kDegreeName[] = "$deg";
constexpr uint32_t kDegree = UINT32_MAX;  // an ask for "$deg" rather than a record

// Each ask of a run in order: visit(record number) for a name of the text, visit(kDegree)
// for "$deg". The order is the evaluator's: + - * / \ left before right, ^ and % the
// right operand first, = its right operand alone, an angle function its operand and then
// "$deg", and a final name last.
template <typename Visit>
void ForEachAsk(const Program& program, Visit visit) {
  auto name = [&](Mode mode, uint32_t offset) {
    // Offsets count bytes, so 2 * sizeof(value_t) is record 2. Operands in any other mode ask for
    // nothing.
    if (mode == Mode::kName) visit(uint32_t(offset / sizeof(value_t)));
  };
  for (const Step* step = program.begin(); step != program.end(); ++step) {
    switch (FamilyOf(step->code)) {
      case StepCode::kAdd:
      case StepCode::kSubtract:
      case StepCode::kMultiply:
      case StepCode::kDivide:
        name(step->left_mode, step->left);
        name(step->right_mode, step->right);
        break;
      case StepCode::kPower:
        name(step->right_mode, step->right);
        name(step->left_mode, step->left);
        break;
      case StepCode::kNegate:
      case StepCode::kPlainFunction: name(step->right_mode, step->right); break;
      case StepCode::kAngleFunction:
        name(step->right_mode, step->right);
        visit(kDegree);
        break;
      case StepCode::kWholePower: name(step->left_mode, step->left); break;
      case StepCode::kUnaryToReal:
      case StepCode::kUnaryToRecord:
        name(step->right_mode, step->right);
        // Negating a record slot also arrives as kUnaryToReal, so the op is tested before
        // FunctionInfoOf is consulted.
        if (step->op >= Op::kSqrt && IsUnary(step->op) &&
            FunctionInfoOf(step->op).angle != Angle::kNone) {
          visit(kDegree);
        }
        break;
      case StepCode::kBinaryToReal:
      case StepCode::kBinaryToRecord:
        switch (step->op) {
          case Op::kPower:
          case Op::kRemainder:
            name(step->right_mode, step->right);
            name(step->left_mode, step->left);
            break;
          // The left side is the name assigned to and is not looked up: a = b asks for b alone.
          case Op::kAssign: name(step->right_mode, step->right); break;
          default:
            name(step->left_mode, step->left);
            name(step->right_mode, step->right);
            break;
        }
        break;
      // The operand was already computed in both units; only the choice between them is left to
      // ask.
      case StepCode::kFoldedAngle: visit(kDegree); break;
      default: break;  // raising flags asks for nothing
    }
  }
  // A program that ends in a failure never had its result set, so it has no final name to ask for.
  if (program.failure() == 0) name(program.result_mode(), program.result());
}

}  // namespace

NameTable* NameTable::Make(const Program& program) {
  size_t asks = 0;
  uint32_t named_records = 0;
  // Repeated asks count too, so asks is an upper bound on the distinct names. Names in records 0
  // and 3 give named_records 4.
  ForEachAsk(program, [&](uint32_t record) {
    ++asks;
    if (record != kDegree && record + 1 > named_records) named_records = record + 1;
  });

  // The distinct names in order of their first ask, found through a hash of their words;
  // the working arrays are sized for every ask and dropped once the table is made.
  size_t hash_size = 16;
  while (hash_size < 2 * asks) hash_size *= 2;
  const std::unique_ptr<uint64_t[]> keys(new (std::nothrow) uint64_t[asks + 1]);
  const std::unique_ptr<const char*[]> texts(new (std::nothrow) const char*[asks + 1]);
  // Zeroed because 0 marks an empty place. The size is a power of two at least twice the asks (20
  // asks give 64), so probing always meets an empty place and ends.
  const std::unique_ptr<uint32_t[]> hash(new (std::nothrow) uint32_t[hash_size]());
  const std::unique_ptr<uint32_t[]> index_of_record(new (std::nothrow)
                                                        uint32_t[named_records + 1]());
  if (!keys || !texts || !hash || !index_of_record) return nullptr;
  uint32_t count = 0;
  int32_t degree = -1;
  const value_t* const program_records = program.records();
  // Gives the index of key, appending it when new. The hash holds index + 1, and a collision moves
  // on to the next place, wrapping at the end.
  auto add = [&](uint64_t key, const char* text) {
    size_t at = size_t((key * 0x9E3779B97F4A7C15u) >> 40) & (hash_size - 1);
    while (hash[at] != 0 && keys[hash[at] - 1] != key) at = (at + 1) & (hash_size - 1);
    if (hash[at] == 0) {
      keys[count] = key;
      texts[count] = text;
      hash[at] = ++count;
    }
    return hash[at] - 1;
  };
  ForEachAsk(program, [&](uint32_t record) {
    if (record == kDegree) {
      // Goes through the same add as the text's names, so an equal key shares one index.
      if (degree < 0) degree = int32_t(add(PackName(kDegreeName), kDegreeName));
      return;
    }
    if (index_of_record[record] != 0) return;
    const value_t& name = program_records[record];
    // The text ends within its record.
    index_of_record[record] = add(PayloadOf(name) & record_layout::kTextBytes, name.text) + 1;
  });

  // One block holds the table and its three arrays, so a single delete frees them. With 8-byte
  // pointers, 3 names and 5 records take 3 * 16 + 5 * 4 = 68 bytes after the table.
  const size_t bytes = sizeof(NameTable) + count * (sizeof(const char*) + sizeof(uint64_t)) +
                       named_records * sizeof(uint32_t);
  void* block = ::operator new(bytes, std::nothrow);
  if (!block) return nullptr;
  auto* table = new (block) NameTable();
  char* const after = static_cast<char*>(block) + sizeof(NameTable);
  table->texts = reinterpret_cast<const char**>(after);
  table->keys = reinterpret_cast<uint64_t*>(after + count * sizeof(const char*));
  table->index_of_record =
      reinterpret_cast<uint32_t*>(after + count * (sizeof(const char*) + sizeof(uint64_t)));
  table->count = count;
  table->degree = degree;
  table->records = named_records;
  // Copies pointers, not characters: the names still lie in the program's records, so the table
  // must not outlive them.
  std::copy_n(texts.get(), count, table->texts);
  std::copy_n(keys.get(), count, table->keys);
  std::copy_n(index_of_record.get(), named_records, table->index_of_record);

  // The walk visited this record under the same condition, so its entry is within the array and
  // not 0.
  if (program.failure() == 0 && program.result_mode() == Mode::kName) {
    table->final_name = int32_t(table->index_of_record[program.result() / sizeof(value_t)]) - 1;
  }
  for (const Step* step = program.begin(); step != program.end(); ++step) {
    switch (FamilyOf(step->code)) {
      case StepCode::kUnaryToReal:
      case StepCode::kUnaryToRecord:
      case StepCode::kBinaryToReal:
      case StepCode::kBinaryToRecord: table->steps_in_bulk = false; break;
      case StepCode::kPower:
      case StepCode::kAngleFunction:
      case StepCode::kPlainFunction:
      case StepCode::kWholePower: table->steps_may_report = true; break;
      default: break;
    }
  }
  table->steps_in_row = table->steps_in_bulk && program.result_mode() != Mode::kRecordSlot &&
                        count <= kRowNames && program.real_slots() <= kFrameSlots;
  return table;
}

void NameTable::Release(NameTable* table) {
  // Null is accepted because a preparation that fails releases a program that has no table yet.
  if (!table) return;
  table->~NameTable();
  ::operator delete(table);
}

int32_t NameTable::Find(const value_t* program_records, const char* name) const {
  // Unsigned, so an address below the records wraps to a huge value and the one bound check
  // rejects it as well.
  const auto at = reinterpret_cast<uintptr_t>(name) - reinterpret_cast<uintptr_t>(program_records);
  if (at < records * sizeof(value_t) && at % sizeof(value_t) == offsetof(value_t, text)) {
    const uint32_t index = index_of_record[at / sizeof(value_t)];
    // An entry of 0 is a record no run asks for, such as an assignment's target; its name is still
    // compared by word below.
    if (index != 0) return int32_t(index - 1);
  }
  // Any other name, as the lookup receives it: at most seven characters before its NUL.
  size_t length = 0;
  while (length < 7 && name[length] != '\0') ++length;
  const uint64_t key = PackName(std::string_view(name, length));
  // A name from elsewhere that equals one of the table's is answered by position too; for the
  // rest, -1 makes BoundLookup turn to the host.
  for (uint32_t i = 0; i < count; ++i) {
    if (keys[i] == key) return int32_t(i);
  }
  return -1;
}

}  // namespace vantrel
