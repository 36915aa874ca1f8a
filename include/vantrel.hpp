// Vantrel for C++17 hosts, inline over the C interface of vantrel.h:
//  - vantrel::evaluate(text, lookup, assign), which takes any callables: lambdas with
//    captures, std::function, function objects, plain functions;
//  - vantrel::Value, the record with typed accessors;
//  - vantrel::Variables, a variable table that applies the language's name rules and
//    serves as both callables.
//  - vantrel::Expression, a text prepared once and evaluated many times (not on Windows).
// Everything here is compiled into the host, over the library's C functions.
#ifndef VANTREL_HPP
#define VANTREL_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "vantrel.h"

#if defined(VANTREL_NO_ANONYMOUS_MEMBERS)
#error "vantrel.hpp reads the anonymous members; VANTREL_NO_ANONYMOUS_MEMBERS is for C99"
#endif

namespace vantrel {

// A value as Eval returns it, a lookup answers it and assign receives it. Converts to
// and from the plain record.
class Value {
 public:
  // The integer 0, the value of a record created without contents.
  Value() : record_(vantrel_int(0)) {}
  Value(const vantrel_value_t& record) : record_(record) {}  // implicit: a record is a value

  const vantrel_value_t& record() const { return record_; }
  operator const vantrel_value_t&() const { return record_; }
  std::uint8_t kind() const { return record_.kind; }

  // Kinds are read as the library reads them: the error result by its whole kind byte,
  // numbers by their bits. Test is_error first.
  bool is_error() const { return record_.kind == VANTREL_VT_KIND_ERROR; }
  bool is_real() const { return (record_.kind & VANTREL_VT_REAL) != 0; }
  bool is_integer() const { return (record_.kind & VANTREL_VT_INT) != 0; }

  // The number as an operator reads its operand: a real's rval, else an integer's ival;
  // 0 for any other kind.
  double as_double() const {
    if (is_real()) return record_.rval;
    if (is_integer()) return record_.ival;
    return 0.0;
  }

  // The number as `fix` reads its operand: an integer's ival, else a real truncated toward
  // zero and wrapped to 32 bits (2^32 + 1 gives 1); 0 for NaN, an infinity, a magnitude of
  // 2^63 or more and any other kind.
  std::int32_t as_integer() const {
    if (is_integer()) return record_.ival;
    if (!is_real()) return 0;
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    const double r = record_.rval;
    if (!(r > -kLimit && r < kLimit)) return 0;  // NaN fails both comparisons
    const auto low =
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(r)));
    std::int32_t wrapped;
    std::memcpy(&wrapped, &low, sizeof wrapped);
    return wrapped;
  }

  // Of an error result: its code (a VANTREL_ERROR_ constant), the offset of the error
  // modulo 256 (0 for the evaluator's codes), and the code in words. '\0', 0 and "" for
  // any other value.
  char error_code() const { return is_error() ? static_cast<char>(record_.code) : '\0'; }
  unsigned error_position() const { return is_error() ? record_.position : 0u; }
  const char* error_text() const { return is_error() ? vantrel_error_text(record_.code) : ""; }

 private:
  vantrel_value_t record_;
};

namespace detail {

// The callables of the evaluation that runs on this thread. Eval's callbacks carry no
// context, so the plain callbacks below, PlainLookup and PlainAssign, find them here.
// Each evaluate call puts its own in place and the outer call's back when it ends, also
// through an exception, so that a callable may evaluate in turn; threads each have their
// own.
struct Callables {
  void* lookup = nullptr;
  vantrel_value_t (*call_lookup)(void* lookup, const char* name) = nullptr;
  void* assign = nullptr;
  void (*call_assign)(void* assign, const char* name, const Value& value) = nullptr;
#if defined(_WIN32)
  // An exception cannot pass through the DLL, which has a C++ runtime of its own: the
  // first one is kept here and thrown again once Eval has returned.
  std::exception_ptr failure;
#endif
};

inline Callables*& Current() {
  static thread_local Callables* current = nullptr;
  return current;
}

class CurrentScope {
 public:
  explicit CurrentScope(Callables& callables) : outer_(Current()) { Current() = &callables; }
  ~CurrentScope() { Current() = outer_; }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  Callables* outer_;
};

template <class Callable>
vantrel_value_t CallLookup(void* lookup, const char* name) {
  return (*static_cast<Callable*>(lookup))(name);
}

template <class Callable>
void CallAssign(void* assign, const char* name, const Value& value) {
  (*static_cast<Callable*>(assign))(name, value);
}

#if defined(_WIN32)
// After a callable has thrown, the rest of the evaluation, whose result is dropped, runs
// without the host: every further name counts as 1, which no function refuses.
inline vantrel_value_t HeldBack() { return vantrel_real(1.0); }

inline vantrel_value_t VANTREL_CALLBACK PlainLookup(const char* name) {
  Callables& callables = *Current();
  if (callables.failure) return HeldBack();
  try {
    return callables.call_lookup(callables.lookup, name);
  } catch (...) {
    callables.failure = std::current_exception();
    return HeldBack();
  }
}

inline void VANTREL_CALLBACK PlainAssign(const char* name, vantrel_value_t value) {
  Callables& callables = *Current();
  if (callables.failure) return;
  try {
    callables.call_assign(callables.assign, name, value);
  } catch (...) {
    callables.failure = std::current_exception();
  }
}
#else
// Elsewhere the host and the library share one C++ runtime: an exception passes through
// Eval unchanged, and Eval releases what it holds on the way.
inline vantrel_value_t VANTREL_CALLBACK PlainLookup(const char* name) {
  const Callables& callables = *Current();
  return callables.call_lookup(callables.lookup, name);
}

inline void VANTREL_CALLBACK PlainAssign(const char* name, vantrel_value_t value) {
  const Callables& callables = *Current();
  callables.call_assign(callables.assign, name, value);
}
#endif

template <class Callable>
struct IsStdFunction : std::false_type {};
template <class Signature>
struct IsStdFunction<std::function<Signature>> : std::true_type {};

// Whether callable stands for no callback: nullptr, a null function pointer, an empty
// std::function. Eval's own defaults then apply.
template <class Callable>
bool IsAbsent(Callable& callable) {
  using Type = std::remove_cv_t<Callable>;
  if constexpr (std::is_null_pointer_v<Type>) {
    return true;
  } else if constexpr (std::is_pointer_v<Type> || IsStdFunction<Type>::value) {
    return !callable;
  } else {
    return false;
  }
}

template <class Callable>
void* Address(Callable& callable) {
  return const_cast<void*>(static_cast<const void*>(std::addressof(callable)));
}

}  // namespace detail

namespace detail {

// The evaluation with the host's callables: run is called with the plain callbacks (null
// for a callable left out) and returns the record, from Eval or from a prepared program.
template <class Run, class Lookup, class Assign>
Value EvaluateWith(const Run& run, Lookup&& lookup, Assign&& assign) {
  using LookupTarget = std::remove_reference_t<Lookup>;
  using AssignTarget = std::remove_reference_t<Assign>;
  if constexpr (std::is_function_v<LookupTarget>) {
    LookupTarget* const function = &lookup;
    return EvaluateWith(run, function, std::forward<Assign>(assign));
  } else if constexpr (std::is_function_v<AssignTarget>) {
    AssignTarget* const function = &assign;
    return EvaluateWith(run, std::forward<Lookup>(lookup), function);
  } else {
    Callables callables;
    vantrel_lookup_t plain_lookup = nullptr;
    vantrel_assign_t plain_assign = nullptr;
    if constexpr (!std::is_null_pointer_v<std::remove_cv_t<LookupTarget>>) {
      static_assert(std::is_invocable_r_v<vantrel_value_t, LookupTarget&, const char*>,
                    "lookup is called with a const char* and answers a vantrel_value_t");
      if (!IsAbsent(lookup)) {
        callables.lookup = Address(lookup);
        callables.call_lookup = &CallLookup<LookupTarget>;
        plain_lookup = &PlainLookup;
      }
    }
    if constexpr (!std::is_null_pointer_v<std::remove_cv_t<AssignTarget>>) {
      static_assert(std::is_invocable_v<AssignTarget&, const char*, const Value&>,
                    "assign is called with a const char* and a vantrel::Value");
      if (!IsAbsent(assign)) {
        callables.assign = Address(assign);
        callables.call_assign = &CallAssign<AssignTarget>;
        plain_assign = &PlainAssign;
      }
    }
    const CurrentScope scope(callables);
    const Value result = run(plain_lookup, plain_assign);
#if defined(_WIN32)
    if (callables.failure) std::rethrow_exception(callables.failure);
#endif
    return result;
  }
}

}  // namespace detail

// Evaluates text with lookup answering the names and assign receiving what '=' assigns.
// lookup is called with the name (const char*) and returns a vantrel_value_t or a Value;
// assign is called with the name and the Value. Either may be left out or be nullptr, a
// null function pointer or an empty std::function: names then count as the integer 0,
// assignments are discarded. The callables are called on this thread only, from inside
// this call; they may call evaluate themselves. An exception they throw comes out of
// evaluate unchanged, after Eval has released what it held; on Windows Eval first runs to
// its end without calling them again, and the exception is then thrown here.
template <class Lookup = std::nullptr_t, class Assign = std::nullptr_t>
Value evaluate(const char* text, Lookup&& lookup = nullptr, Assign&& assign = nullptr) {
  return detail::EvaluateWith(
      [text](vantrel_lookup_t plain_lookup, vantrel_assign_t plain_assign) {
        return Eval(text, plain_lookup, plain_assign);
      },
      std::forward<Lookup>(lookup), std::forward<Assign>(assign));
}

template <class Lookup = std::nullptr_t, class Assign = std::nullptr_t>
Value evaluate(const std::string& text, Lookup&& lookup = nullptr, Assign&& assign = nullptr) {
  return evaluate(text.c_str(), std::forward<Lookup>(lookup), std::forward<Assign>(assign));
}

// A host's variables under the language's name rules: case does not matter and only the
// first six characters count, so "Counter1" and "COUNTER2" are one variable, whichever
// spelling sets or finds it. Serves as both callables: evaluate(text, table, table).
// Not locked: give each thread its own table, or hold a lock around evaluate.
class Variables {
 public:
  using Table = std::map<std::string, Value, std::less<>>;

  // Only this many characters of a name count.
  static constexpr std::size_t kSignificantLength = 6;

  // The name as the library passes it to the host: A to Z as a to z, the first six
  // characters. "$deg", the name of degree mode, stays "$deg".
  static std::string key(std::string_view name) { return std::string(Key(name)); }

  // Whether an expression can write name: a letter or '_', then letters, digits and '_'.
  static bool is_name(std::string_view name) {
    if (name.empty() || !IsLetter(name.front())) return false;
    for (const char c : name) {
      if (!IsLetter(c) && !(c >= '0' && c <= '9')) return false;
    }
    return true;
  }

  void set(std::string_view name, const Value& value) { table_.insert_or_assign(key(name), value); }

  // Null when the variable has not been set.
  const Value* find(std::string_view name) const {
    const auto found = table_.find(std::string_view(Key(name)));
    return found == table_.end() ? nullptr : &found->second;
  }

  bool erase(std::string_view name) {
    const auto found = table_.find(std::string_view(Key(name)));
    if (found == table_.end()) return false;
    table_.erase(found);
    return true;
  }

  void clear() { table_.clear(); }
  bool empty() const { return table_.empty(); }
  std::size_t size() const { return table_.size(); }

  // The variables by key, in order.
  Table::const_iterator begin() const { return table_.begin(); }
  Table::const_iterator end() const { return table_.end(); }

  // As lookup: the variable's value, the integer 0 for one never set (as Eval's own
  // lookup answers). A value set to "$deg" switches the trigonometric functions.
  Value operator()(const char* name) const {
    const Value* value = find(name);
    return value ? *value : Value();
  }

  // As assign.
  void operator()(const char* name, const Value& value) { set(name, value); }

 private:
  static bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  }

  // A name's key in a buffer of its own, so that finding a variable allocates nothing.
  class Key {
   public:
    explicit Key(std::string_view name)
        : size_(name.size() < kSignificantLength ? name.size() : kSignificantLength) {
      for (std::size_t i = 0; i < size_; ++i) {
        const char c = name[i];
        text_[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      }
    }
    explicit operator std::string_view() const { return {text_, size_}; }
    explicit operator std::string() const { return {text_, size_}; }

   private:
    char text_[kSignificantLength] = {};
    std::size_t size_;
  };

  Table table_;
};

// --- Prepared expressions (the Linux libraries; the Windows DLL exports Eval alone) ---
#if !defined(_WIN32)

// A text read once, to be evaluated many times: each evaluate gives exactly what
// vantrel::evaluate gives on the text, with the same callback calls, and costs a fraction
// of it. Move-only; never changed by evaluate, so that threads may share one.
//
//   vantrel::Expression expression("price * (1 + rate)");
//   if (!expression.ok()) report(expression.error());
//   for (const Row& row : rows) total += expression.evaluate(row_lookup).as_double();
class Expression {
 public:
  explicit Expression(const char* text) : error_(vantrel_prepare(text, &program_)) {}
  explicit Expression(const std::string& text) : Expression(text.c_str()) {}
  Expression(Expression&& other) noexcept
      : program_(std::exchange(other.program_, nullptr)),
        error_(std::exchange(other.error_, Absent())) {}
  Expression& operator=(Expression&& other) noexcept {
    if (this != &other) {
      vantrel_release(program_);
      program_ = std::exchange(other.program_, nullptr);
      error_ = std::exchange(other.error_, Absent());
    }
    return *this;
  }
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;
  ~Expression() { vantrel_release(program_); }

  // Whether the text could be prepared.
  bool ok() const { return program_ != nullptr; }
  // The error result Eval gives for a text that could not be prepared (its code and
  // position); the integer 0 for one that could. A moved-from expression has the error
  // of a null text.
  Value error() const { return error_; }

  // Takes what vantrel::evaluate takes besides the text, and returns what it returns: for
  // a text that could not be prepared, error(), with no callable called.
  template <class Lookup = std::nullptr_t, class Assign = std::nullptr_t>
  Value evaluate(Lookup&& lookup = nullptr, Assign&& assign = nullptr) const {
    if (!program_) return error_;
    const vantrel_program_t* const program = program_;
    return detail::EvaluateWith(
        [program](vantrel_lookup_t plain_lookup, vantrel_assign_t plain_assign) {
          return vantrel_run(program, plain_lookup, plain_assign);
        },
        std::forward<Lookup>(lookup), std::forward<Assign>(assign));
  }

 private:
  static vantrel_value_t Absent() { return vantrel_run(nullptr, nullptr, nullptr); }

  vantrel_program_t* program_ = nullptr;
  vantrel_value_t error_;
};

#endif  // !_WIN32
// --- end of prepared expressions ---

}  // namespace vantrel

#endif  // VANTREL_HPP
