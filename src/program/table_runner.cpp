// A run over a table goes step by step over a block of rows at once: each step is a plain
// loop over the block (two rows an instruction for + - * / and the minus, four with AVX2
// (math/rows_avx.h), whole powers four rows at once by fused multiply-add where the
// processor has it, the same glibc call for each row elsewhere), so every row gets the
// bits its own run would give. What
// is the same for every row is decided once per call: a column of one value read as a
// real, the unit "$deg" selects when its column is one value, and which way the whole
// call goes. A run reads its values without a call; so a block that would show a
// math-error message, and a call that needs the host within its steps (a value that is a
// name, an integer operation, an assignment), run row by row through RunBoundRow, so that
// callbacks, messages and the flags they see come in the rows' order.
#include "program/table_runner.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "base/attributes.h"
#include "eval/functions.h"
#include "eval/message_channel.h"
#include "eval/operators.h"
#include "fpu/exception_flags.h"
#include "math/rows_avx.h"
#include "program/bound_row.h"
#include "program/names.h"
#include "program/steps.h"
#include "program/trial.h"
#include "value/conversions.h"
#include "value/record.h"

namespace vantrel {

namespace {

// Rows a step goes over at once, and the most reals a block's slots may take.
constexpr size_t kBlockRows = 256;
constexpr size_t kMostSlotReals = size_t{1} << 16;
// Scratch up to this size lives in the frame.
constexpr size_t kFrameScratch = 8192;

// How the steps of a block read a name: its column of reals, its column of integers
// (converted once a block), or one real for every row.
enum class Source : uint8_t { kReals, kIntegers, kConstant };

struct NameSource {
  Source source = Source::kConstant;
  double constant = 0;                // kConstant: what every row reads
  value_t value{};                    // kConstant: the record, for a final name
  const double* reals = nullptr;      // kReals
  const int32_t* integers = nullptr;  // kIntegers
  double* converted = nullptr;        // kIntegers: the block's rows as reals
};

// An operand of a step over a block: a real for each row, or one for all.
struct Operand {
  const double* rows;  // null for one real
  double real;
};

struct EachRow {
  const double* rows;
  double operator[](size_t i) const { return rows[i]; }
#if defined(__SSE2__)
  __m128d Pair(size_t i) const { return _mm_loadu_pd(rows + i); }
#endif
};

struct EveryRow {
  double real;
  double operator[](size_t) const { return real; }
#if defined(__SSE2__)
  __m128d Pair(size_t) const { return _mm_set1_pd(real); }
#endif
};

template <typename Body>
VANTREL_ALWAYS_INLINE void WithOperand(const Operand& a, Body body) {
  if (a.rows) {
    body(EachRow{a.rows});
  } else {
    body(EveryRow{a.real});
  }
}

template <typename Body>
VANTREL_ALWAYS_INLINE void WithOperands(const Operand& a, const Operand& b, Body body) {
  if (a.rows) {
    if (b.rows) {
      body(EachRow{a.rows}, EachRow{b.rows});
    } else {
      body(EachRow{a.rows}, EveryRow{b.real});
    }
  } else if (b.rows) {
    body(EveryRow{a.real}, EachRow{b.rows});
  } else {
    body(EveryRow{a.real}, EveryRow{b.real});
  }
}

// + and * as Sum and Product compute them, two rows at once where the processor has SSE2
// (fpu's PairSum and PairProduct): of two NaNs the right operand's is kept; - and / cannot
// be reordered.
template <RowOperation kind, typename A, typename B>
VANTREL_ALWAYS_INLINE void ArithmeticOverRows(A a, B b, double* out, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 2 <= n; i += 2) {
    const __m128d x = a.Pair(i), y = b.Pair(i);
    __m128d r;
    if constexpr (kind == RowOperation::kAdd) {
      r = PairSum(x, y);
    } else if constexpr (kind == RowOperation::kMultiply) {
      r = PairProduct(x, y);
    } else if constexpr (kind == RowOperation::kSubtract) {
      r = _mm_sub_pd(x, y);
    } else {
      r = _mm_div_pd(x, y);
    }
    _mm_storeu_pd(out + i, r);
  }
#endif
  for (; i < n; ++i) {
    if constexpr (kind == RowOperation::kAdd) {
      out[i] = Sum(a[i], b[i]);
    } else if constexpr (kind == RowOperation::kMultiply) {
      out[i] = Product(a[i], b[i]);
    } else if constexpr (kind == RowOperation::kSubtract) {
      out[i] = Difference(a[i], b[i]);
    } else {
      out[i] = Quotient(a[i], b[i]);
    }
  }
}

template <RowOperation kind>
void ArithmeticStep(const Operand& a, const Operand& b, double* out, size_t n) {
#if defined(VANTREL_ROWS_WITH_AVX)
  if (kProcessorHasAvx2) {
    ArithmeticOverRowsWithAvx(kind, a.rows ? a.rows : &a.real, a.rows != nullptr,
                              b.rows ? b.rows : &b.real, b.rows != nullptr, out, n);
    return;
  }
#endif
  WithOperands(a, b, [&](auto x, auto y) { ArithmeticOverRows<kind>(x, y, out, n); });
}

// A scratch block, in the frame when small.
class Scratch {
 public:
  // False when the memory cannot be had.
  bool Reserve(size_t bytes) {
    if (bytes <= sizeof frame_) {
      data_ = frame_;
      return true;
    }
    heap_.reset(new (std::nothrow) char[bytes]);
    data_ = heap_.get();
    return data_ != nullptr;
  }
  char* data() const { return data_; }

 private:
  alignas(16) char frame_[kFrameScratch];
  std::unique_ptr<char[]> heap_;
  char* data_ = nullptr;
};

// The columns of a call, as the run reads them.
struct TableColumns {
  const vantrel_column_t* columns;

  int kind(size_t i) const { return columns[i].kind; }
  const value_t& value(size_t i) const { return columns[i].value; }
  const void* data(size_t i) const { return columns[i].data; }
  value_t At(size_t i, size_t row) const {
    switch (columns[i].kind) {
      case VANTREL_COLUMN_REALS: return MakeReal(static_cast<const double*>(columns[i].data)[row]);
      case VANTREL_COLUMN_INTEGERS:
        return MakeInteger(static_cast<const int32_t*>(columns[i].data)[row]);
      default: return columns[i].value;
    }
  }
};

// The rows from first to last, each run on its own with its values bound, the reports of
// its messages marked with its row.
template <typename Values>
void RunRowByRow(const EvalContext& host, const Program& program, const Values& values,
                 value_t* row, value_t* results, size_t first, size_t last) {
  const size_t count = program.names().count;
  for (size_t r = first; r < last; ++r) {
    for (size_t i = 0; i < count; ++i) row[i] = values.At(i, r);
    const size_t outer = SetMessageRow(r);
    struct RowEnd {
      size_t outer;
      ~RowEnd() { SetMessageRow(outer); }
    } const row_end{outer};
    StoreRecord(&results[r], RunBoundRow(host, program, row));
  }
}

// A call whose steps go over blocks of rows.
class BlockRun {
 public:
  BlockRun(const Program& program, const NameSource* sources, size_t block_rows)
      : program_(program), sources_(sources), block_rows_(block_rows) {}

  // The unit of every row, or of each row of the block (degrees non-null).
  void SetUnits(int constant, const uint8_t* degrees) {
    unit_ = constant;
    degrees_ = degrees;
  }
  void SetSlots(double* slots) { slots_ = slots; }

  // Runs the steps over rows [start, start + n) and writes their results; false, with
  // nothing written and the flags as before, when a step would show a message.
  bool Run(size_t start, size_t n, value_t* results) {
    if (!program_.names().steps_may_report) {
      RunSteps(start, n);
    } else {
      ExceptionFlags raised;
      {
        Trial trial;
        RunSteps(start, n);
        raised = trial.recording().Take();
        if (trial.shown()) return false;
      }
      RaiseFlags(raised);
    }
    WriteResults(start, n, results);
    return true;
  }

 private:
  Operand OperandOf(Mode mode, uint32_t offset, size_t start) const {
    switch (mode) {
      case Mode::kConstant: return {nullptr, Record(offset).rval};
      case Mode::kName: {
        const NameSource& source = SourceOf(offset);
        if (source.source == Source::kReals) return {source.reals + start, 0};
        if (source.source == Source::kIntegers) return {source.converted, 0};
        return {nullptr, source.constant};
      }
      case Mode::kReal: return {Slot(offset), 0};
      default: return {Slot(accumulator_), 0};  // the accumulator
    }
  }

  const value_t& Record(uint32_t offset) const {
    return *reinterpret_cast<const value_t*>(reinterpret_cast<const char*>(program_.records()) +
                                             offset);
  }
  const NameSource& SourceOf(uint32_t offset) const {
    return sources_[program_.names().index_of_record[offset / sizeof(value_t)] - 1];
  }
  double* Slot(uint32_t offset) const { return slots_ + offset / sizeof(double) * block_rows_; }

  // Out of line, so that the steps' arithmetic stays inside a trial's recording.
  VANTREL_FLAGS_BOUNDARY void RunSteps(size_t start, size_t n) {
    for (const Step* step = program_.begin(); step != program_.end(); ++step) {
      double* const out = Slot(step->result);
      const auto code = uint8_t(step->code);
      if (code < uint8_t(StepCode::kNegate)) {
        const Operand a = OperandOf(step->left_mode, step->left, start);
        const Operand b = OperandOf(step->right_mode, step->right, start);
        switch (code / 16) {
          case 0: ArithmeticStep<RowOperation::kAdd>(a, b, out, n); break;
          case 1: ArithmeticStep<RowOperation::kSubtract>(a, b, out, n); break;
          case 2: ArithmeticStep<RowOperation::kMultiply>(a, b, out, n); break;
          case 3: ArithmeticStep<RowOperation::kDivide>(a, b, out, n); break;
          default:
            // One row's power where both operands are the same for every row.
            PowerOverRows(a.rows ? a.rows : &a.real, a.rows ? 1 : 0, b.rows ? b.rows : &b.real,
                          b.rows ? 1 : 0, out, a.rows || b.rows ? n : 1);
            if (!a.rows && !b.rows) std::fill(out + 1, out + n, out[0]);
            break;
        }
      } else if (code < uint8_t(StepCode::kWholePower)) {
        const Operand a = OperandOf(step->right_mode, step->right, start);
        const Op op = step->op;
        if (code < uint8_t(StepCode::kAngleFunction)) {
          WithOperand(a, [&](auto x) {
            size_t i = 0;
#if defined(__SSE2__)
            const __m128d sign = _mm_set1_pd(-0.0);
            for (; i + 2 <= n; i += 2) _mm_storeu_pd(out + i, _mm_xor_pd(x.Pair(i), sign));
#endif
            for (; i < n; ++i) out[i] = -x[i];
          });
        } else if (code < uint8_t(StepCode::kPlainFunction) && degrees_) {
          WithOperand(a, [&](auto x) {
            for (size_t i = 0; i < n; ++i) {
              out[i] = AngleFunctionInUnit(op, degrees_[i] != 0, x[i]);
            }
          });
        } else if (a.rows) {
          FunctionOverRows(op, unit_ != 0, a.rows, out, n);
        } else {
          // One operand for every row: one result for every row, whose message, should it
          // have one, sends the block row by row.
          FunctionOverRows(op, unit_ != 0, &a.real, out, 1);
          std::fill(out + 1, out + n, out[0]);
        }
      } else if (step->code == StepCode::kRaiseFlags) {
        RaiseFlags(ExceptionFlags::Unpacked(step->left));
        continue;
      } else if (step->code == StepCode::kFoldedAngle) {
        FoldedAngle(*step, out, n);
      } else {  // a whole power
        const Operand a = OperandOf(step->left_mode, step->left, start);
        WholePowerOverRows(a.rows ? a.rows : &a.real, step->right, out, a.rows ? n : 1);
        if (!a.rows) std::fill(out + 1, out + n, out[0]);
      }
      accumulator_ = step->result;
    }
  }

  // An angle function done at preparation in both units: the flags of each unit that a
  // row of the block asks for, and each row's result in its unit.
  void FoldedAngle(const Step& step, double* out, size_t n) const {
    double by_unit[2];
    std::memcpy(by_unit, reinterpret_cast<const char*>(program_.records()) + step.right,
                sizeof by_unit);
    if (!degrees_) {
      RaiseFlags(ExceptionFlags::Unpacked(unit_ ? step.left >> 16 : step.left));
      for (size_t i = 0; i < n; ++i) out[i] = by_unit[unit_];
      return;
    }
    bool asked[2] = {false, false};
    for (size_t i = 0; i < n; ++i) {
      out[i] = by_unit[degrees_[i]];
      asked[degrees_[i]] = true;
    }
    if (asked[0]) RaiseFlags(ExceptionFlags::Unpacked(step.left & 0xFFFF));
    if (asked[1]) RaiseFlags(ExceptionFlags::Unpacked(step.left >> 16));
  }

  void WriteResults(size_t start, size_t n, value_t* results) const {
    value_t* const to = results + start;
    if (program_.failure() != 0) {
      for (size_t i = 0; i < n; ++i) StoreRecord(&to[i], ErrorRecord({program_.failure(), 0}));
      return;
    }
    const uint32_t offset = program_.result();
    const double* reals = nullptr;
    switch (program_.result_mode()) {
      case Mode::kReal: reals = Slot(offset); break;
      case Mode::kAccumulator: reals = Slot(accumulator_); break;
      case Mode::kName: {
        const NameSource& source = SourceOf(offset);
        if (source.source == Source::kReals) {
          reals = source.reals + start;
        } else if (source.source == Source::kIntegers) {
          for (size_t i = 0; i < n; ++i) StoreInteger(&to[i], source.integers[start + i]);
          return;
        } else {
          Fill(to, n, source.value);
          return;
        }
        break;
      }
      default: Fill(to, n, Record(offset)); return;  // a number of the text
    }
    for (size_t i = 0; i < n; ++i) StoreReal(&to[i], reals[i]);
  }

  // Kind and payload of record in every row, as a run's result is made.
  static void Fill(value_t* to, size_t n, const value_t& record) {
    const RecordHalves halves{record.kind, PayloadOf(record)};
    for (size_t i = 0; i < n; ++i) StoreRecord(&to[i], halves);
  }

  const Program& program_;
  const NameSource* const sources_;
  const size_t block_rows_;
  double* slots_ = nullptr;
  int unit_ = 0;
  const uint8_t* degrees_ = nullptr;
  uint32_t accumulator_ = 0;
};

// The whole call.
template <typename Values>
void Run(const EvalContext& host, const Program& program, const Values& values, value_t* results,
         size_t rows) {
  if (rows == 0) return;
  const NameTable& names = program.names();
  const size_t count = names.count;
  // Which way the call goes, and how its steps read each name.
  bool in_bulk = names.steps_in_bulk && program.result_mode() != Mode::kRecordSlot;
  const int32_t final_name = names.final_name;
  size_t integer_columns = 0;
  bool degrees_vary = false;
  int unit = 0;
  for (size_t i = 0; i < count && in_bulk; ++i) {
    const int kind = values.kind(i);
    if (kind == VANTREL_COLUMN_VALUE) {
      const value_t& value = values.value(i);
      if (int32_t(i) == names.degree) {
        int32_t integer = 0;
        const Meaning meaning = InterpretAsInteger(value.kind, PayloadOf(value), integer);
        in_bulk = meaning != Meaning::kName;
        unit = integer != 0;
      } else {
        double real = 0;
        in_bulk = InterpretAsReal(value.kind, PayloadOf(value), real) != Meaning::kName &&
                  !(int32_t(i) == final_name && IsNameKind(value.kind));
      }
    } else if (int32_t(i) == names.degree) {
      degrees_vary = true;
    } else if (kind == VANTREL_COLUMN_INTEGERS) {
      ++integer_columns;
    }
  }

  // The scratch: a row's records (for rows run on their own), and for blocks the slots,
  // the sources, the integer columns' rows as reals and each row's unit.
  const size_t row_bytes = (count * sizeof(value_t) + 15) / 16 * 16;
  const size_t real_slots = program.real_slots() == 0 ? 1 : program.real_slots();
  size_t block_rows = rows < kBlockRows ? rows : kBlockRows;
  if (real_slots * block_rows > kMostSlotReals) {
    block_rows = kMostSlotReals / real_slots == 0 ? 1 : kMostSlotReals / real_slots;
  }
  const size_t sources_bytes = (count * sizeof(NameSource) + 15) / 16 * 16;
  const size_t block_bytes = (real_slots + integer_columns) * block_rows * sizeof(double) +
                             sources_bytes + (block_rows + 15) / 16 * 16;
  Scratch scratch;
  if (!scratch.Reserve(row_bytes + (in_bulk ? block_bytes : 0))) {
    for (size_t r = 0; r < rows; ++r) {
      StoreRecord(&results[r], ErrorRecord({error_code::kOutOfMemory, 0}));
    }
    return;
  }
  auto* const row = reinterpret_cast<value_t*>(scratch.data());
  if (!in_bulk) {
    RunRowByRow(host, program, values, row, results, 0, rows);
    return;
  }

  char* place = scratch.data() + row_bytes;
  auto* const slots = reinterpret_cast<double*>(place);
  place += real_slots * block_rows * sizeof(double);
  auto* const sources = reinterpret_cast<NameSource*>(place);
  place += sources_bytes;
  auto* const degrees = reinterpret_cast<uint8_t*>(place);
  place += (block_rows + 15) / 16 * 16;
  for (size_t i = 0; i < count; ++i) {
    NameSource& source = *new (&sources[i]) NameSource();
    switch (values.kind(i)) {
      case VANTREL_COLUMN_REALS:
        source.source = Source::kReals;
        source.reals = static_cast<const double*>(values.data(i));
        break;
      case VANTREL_COLUMN_INTEGERS:
        source.source = Source::kIntegers;
        source.integers = static_cast<const int32_t*>(values.data(i));
        if (int32_t(i) != names.degree) {
          source.converted = reinterpret_cast<double*>(place);
          place += block_rows * sizeof(double);
        }
        break;
      default:
        source.value = values.value(i);
        InterpretAsReal(source.value.kind, PayloadOf(source.value), source.constant);
        break;
    }
  }

  BlockRun run(program, sources, block_rows);
  run.SetSlots(slots);
  run.SetUnits(unit, degrees_vary ? degrees : nullptr);
  for (size_t start = 0; start < rows; start += block_rows) {
    const size_t n = rows - start < block_rows ? rows - start : block_rows;
    for (size_t i = 0; i < count; ++i) {
      const NameSource& source = sources[i];
      if (int32_t(i) == names.degree && source.source != Source::kConstant) {
        // The unit of each row, as DegreeMode reads the answer for "$deg".
        for (size_t r = 0; r < n; ++r) {
          degrees[r] = source.source == Source::kReals
                           ? TruncateToInteger(source.reals[start + r]) != 0
                           : source.integers[start + r] != 0;
        }
      } else if (source.source == Source::kIntegers) {
        for (size_t r = 0; r < n; ++r) source.converted[r] = source.integers[start + r];
      }
    }
    if (!run.Run(start, n, results)) {
      RunRowByRow(host, program, values, row, results, start, start + n);
    }
  }
}

}  // namespace

void RunTable(const EvalContext& host, const Program& program, const vantrel_column_t* columns,
              value_t* results, size_t rows) {
  Run(host, program, TableColumns{columns}, results, rows);
}

}  // namespace vantrel
