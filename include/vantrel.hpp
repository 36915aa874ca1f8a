// Vantrel for C++17 hosts, inline over the C interface of vantrel.h:
//  - vantrel::evaluate(text, lookup, assign), which takes any callables: lambdas with
//    captures, std::function, function objects, plain functions;
//  - vantrel::Value, the record with typed accessors;
//  - vantrel::Variables, a variable table that applies the language's name rules and
//    serves as both callables;
//  - vantrel::MessageScope, which collects the math-error messages of the evaluations in
//    its lifetime (not with the 32-bit Windows DLL, VANTREL_EVAL_ONLY);
//  - vantrel::Expression, a text prepared once and evaluated many times (on 32-bit
//    Windows, whose DLL exports Eval alone, built on Eval); where the library prepares
//    texts, in C++20 also over a table: its names(), evaluate_row and evaluate_table
//    with vantrel::Column.
// Everything here is compiled into the host.
#ifndef VANTREL_HPP
#define VANTREL_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>
#if defined(__has_include)
#if __has_include(<span>) && __cplusplus >= 202002L
#include <span>  // the runs with bound values, in C++20
#endif
#endif

#include "vantrel.h"

#if defined(VANTREL_NO_ANONYMOUS_MEMBERS)
#error "vantrel.hpp reads the anonymous members; VANTREL_NO_ANONYMOUS_MEMBERS is for C99"
#endif

namespace vantrel {

// What as_double() and as_integer() throw for an error result: the result carries no
// number. what() gives the code in words and the place, "bracket mismatch at position 4".
class ErrorValue : public std::runtime_error {
 public:
  ErrorValue(char code, unsigned position)
      : std::runtime_error(Describe(code, position)), code_(code), position_(position) {}

  char code() const noexcept { return code_; }
  unsigned position() const noexcept { return position_; }

 private:
  static std::string Describe(char code, unsigned position) {
    std::string text = vantrel_error_text(static_cast<unsigned char>(code));
    // The evaluator's codes carry no place in the text.
    if (code != VANTREL_ERROR_TOO_FEW_OPERANDS && code != VANTREL_ERROR_CANNOT_APPLY) {
      text += " at position " + std::to_string(position);
    }
    return text;
  }

  char code_;
  unsigned position_;
};

// A value as Eval returns it, a lookup answers it and assign receives it. Converts to
// and from the plain record, and from a number: Value(2.5) is the real 2.5, Value(7) the
// integer 7.
class Value {
 public:
  // The integer 0, the value of a record created without contents.
  Value() : record_(vantrel_int(0)) {}
  Value(const vantrel_value_t& record) : record_(record) {}  // implicit: a record is a value

  // A floating-point number becomes a real; an integer type whose every value fits in
  // 32 bits (int, short, std::uint16_t, ...) an integer. Wider integer types must be
  // converted by the host, which knows what to do with values beyond 32 bits.
  template <
      class Number,
      std::enable_if_t<std::is_arithmetic_v<Number> && !std::is_same_v<Number, bool>, int> = 0>
  Value(Number number) : record_(FromNumber(number)) {}  // implicit: a number is a value

  const vantrel_value_t& record() const { return record_; }
  operator const vantrel_value_t&() const { return record_; }
  std::uint8_t kind() const { return record_.kind; }

  // Kinds are read as the library reads them: the error result by its whole kind byte,
  // numbers by their bits. Test is_error first.
  bool is_error() const { return record_.kind == VANTREL_VT_KIND_ERROR; }
  bool is_real() const { return (record_.kind & VANTREL_VT_REAL) != 0; }
  bool is_integer() const { return (record_.kind & VANTREL_VT_INT) != 0; }
  bool is_name() const { return (record_.kind & VANTREL_VT_KIND_NAME) == VANTREL_VT_KIND_NAME; }

  // The number as an operator reads its operand: a real's rval, else an integer's ival;
  // 0 for a kind of the host's own. Throws ErrorValue for an error result.
  double as_double() const {
    if (is_error()) ThrowError();
    if (is_real()) return record_.rval;
    if (is_integer()) return record_.ival;
    return 0.0;
  }

  // The number as `fix` reads its operand: an integer's ival, else a real truncated toward
  // zero and wrapped to 32 bits (2^32 + 1 gives 1); 0 for NaN, an infinity, a magnitude of
  // 2^63 or more and a kind of the host's own. Throws ErrorValue for an error result.
  std::int32_t as_integer() const {
    if (is_error()) ThrowError();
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
  template <class Number>
  static vantrel_value_t FromNumber(Number number) {
    if constexpr (std::is_floating_point_v<Number>) {
      return vantrel_real(static_cast<double>(number));
    } else {
      static_assert(sizeof(Number) < sizeof(std::int32_t) ||
                        (sizeof(Number) == sizeof(std::int32_t) && std::is_signed_v<Number>),
                    "a vantrel::Value holds a 32-bit integer: convert wider integer types "
                    "to std::int32_t or to double first");
      return vantrel_int(static_cast<std::int32_t>(number));
    }
  }

  [[noreturn]] void ThrowError() const {
    throw ErrorValue(static_cast<char>(record_.code), record_.position);
  }

  vantrel_value_t record_;
};

// Writes a real as the stream writes a double (its precision and format apply), an
// integer as the stream writes an int, an error result as "error $ at position 4:
// bracket mismatch" ("error B: cannot apply operation" for the evaluator's codes), a
// name as its text and any other kind as "(kind 0x..)".
inline std::ostream& operator<<(std::ostream& out, const Value& value) {
  if (value.is_error()) {
    const char code = value.error_code();
    out << "error " << code;
    if (code != VANTREL_ERROR_TOO_FEW_OPERANDS && code != VANTREL_ERROR_CANNOT_APPLY) {
      out << " at position " << value.error_position();
    }
    return out << ": " << value.error_text();
  }
  if (value.is_real()) return out << value.record().rval;
  if (value.is_integer()) return out << value.record().ival;
  if (value.is_name()) return out << value.record().text;
  static const char kDigits[] = "0123456789abcdef";
  return out << "(kind 0x" << kDigits[value.kind() >> 4] << kDigits[value.kind() & 0xF] << ")";
}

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

// The answer may be a record, a Value or a number (Value's constructors).
template <class Callable>
vantrel_value_t CallLookup(void* lookup, const char* name) {
  return Value((*static_cast<Callable*>(lookup))(name)).record();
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
      static_assert(std::is_invocable_v<LookupTarget&, const char*>,
                    "lookup is called with a const char*");
      static_assert(
          std::is_constructible_v<Value, std::invoke_result_t<LookupTarget&, const char*>>,
          "lookup answers a vantrel_value_t, a vantrel::Value, a double or an int32_t");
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
// lookup is called with the name (const char*) and returns a vantrel_value_t, a Value, a
// double or an int32_t; assign is called with the name and the Value. Either may be left out or be
// nullptr, a null function pointer or an empty std::function: names then count as the integer 0,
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

// The text of a std::string, which always ends in NUL, is passed as it is.
template <class Lookup = std::nullptr_t, class Assign = std::nullptr_t>
Value evaluate(const std::string& text, Lookup&& lookup = nullptr, Assign&& assign = nullptr) {
  return evaluate(text.c_str(), std::forward<Lookup>(lookup), std::forward<Assign>(assign));
}

namespace detail {

// A view's text with the NUL that Eval needs: on the stack up to a few hundred
// characters, on the heap beyond.
class TerminatedText {
 public:
  explicit TerminatedText(std::string_view text) {
    if (text.size() < sizeof small_) {
      text.copy(small_, text.size());
      small_[text.size()] = '\0';
    } else {
      large_.assign(text);
      pointer_ = large_.c_str();
    }
  }
  TerminatedText(const TerminatedText&) = delete;
  TerminatedText& operator=(const TerminatedText&) = delete;
  const char* c_str() const { return pointer_; }

 private:
  char small_[256];
  std::string large_;
  const char* pointer_ = small_;
};

}  // namespace detail

// A view is copied with a NUL after it, unless its last character is a NUL already.
// Eval reads the text up to its first NUL.
template <class Lookup = std::nullptr_t, class Assign = std::nullptr_t>
Value evaluate(std::string_view text, Lookup&& lookup = nullptr, Assign&& assign = nullptr) {
  if (!text.empty() && text.back() == '\0') {
    return evaluate(text.data(), std::forward<Lookup>(lookup), std::forward<Assign>(assign));
  }
  const detail::TerminatedText terminated(text);
  return evaluate(terminated.c_str(), std::forward<Lookup>(lookup), std::forward<Assign>(assign));
}

#if !defined(VANTREL_EVAL_ONLY)
// A math-error report as the library makes it: "sqrt: DOMAIN error" is the routine "sqrt"
// with the kind VANTREL_MATH_DOMAIN, "DOMAIN".
struct MathMessage {
  int kind;               // VANTREL_MATH_DOMAIN, VANTREL_MATH_SING or VANTREL_MATH_OVERFLOW
  std::string kind_name;  // "DOMAIN", "SING" or "OVERFLOW"
  std::string routine;    // "sqrt", "pow", "log", "log10", ...
  std::string text;       // "sqrt: DOMAIN error"
  std::size_t row = 0;    // the row of Expression::evaluate_table that made it; else 0
};

// For its lifetime, the math-error messages of the calling thread's evaluations are
// appended to messages instead of going to standard error (or to the channel installed
// before); at its end that channel is back. Scopes nest. Not in the 32-bit Windows DLL,
// which shows every message in a message box.
class MessageScope {
 public:
  explicit MessageScope(std::vector<MathMessage>& messages)
      : messages_(messages), enclosing_(vantrel_set_message_channel({&Collect, this})) {}
  ~MessageScope() { vantrel_set_message_channel(enclosing_); }
  MessageScope(const MessageScope&) = delete;
  MessageScope& operator=(const MessageScope&) = delete;

 private:
  static void Collect(void* scope, const vantrel_math_message_t* message) {
    static_cast<MessageScope*>(scope)->messages_.push_back(
        {message->kind, message->kind_name, message->routine, message->text, message->row});
  }

  std::vector<MathMessage>& messages_;
  vantrel_message_channel_t enclosing_;
};

// As evaluate(text, lookup, assign), with the math-error messages of this evaluation
// appended to messages instead of shown.
template <class Text, class Lookup, class Assign>
Value evaluate(const Text& text, Lookup&& lookup, Assign&& assign,
               std::vector<MathMessage>& messages) {
  const MessageScope scope(messages);
  return evaluate(text, std::forward<Lookup>(lookup), std::forward<Assign>(assign));
}
#endif

// What a strict Variables table throws for a name never set: name() is the name as the
// library passes it, lower-cased and cut to six characters ("quanti" for "quantity").
class UnknownVariable : public std::runtime_error {
 public:
  explicit UnknownVariable(std::string name)
      : std::runtime_error("unknown variable '" + name + "'"), name_(std::move(name)) {}
  const std::string& name() const noexcept { return name_; }

 private:
  std::string name_;
};

// A host's variables under the language's name rules: case does not matter and only the
// first six characters count, so "Counter1" and "COUNTER2" are one variable, whichever
// spelling sets or finds it. Serves as both callables: evaluate(text, table, table).
// Not locked: give each thread its own table, or hold a lock around evaluate.
class Variables {
 public:
  using Table = std::map<std::string, Value, std::less<>>;

  // What a name never set is worth as lookup: the integer 0, as Eval's own lookup
  // answers (lenient), or an UnknownVariable exception (strict). "$deg" never set means
  // radians in both.
  enum class Mode { kLenient, kStrict };

  explicit Variables(Mode mode = Mode::kLenient) : mode_(mode) {}
  Mode mode() const { return mode_; }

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

  // A number stands for its Value: set("x", 2.5) sets the real, set("n", 3) the integer.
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

  // As lookup: the variable's value; for one never set the integer 0, or in strict mode
  // an UnknownVariable exception, which comes out of evaluate. A value set to "$deg"
  // switches the trigonometric functions.
  Value operator()(const char* name) const {
    if (const Value* value = find(name)) return *value;
    if (mode_ == Mode::kStrict && std::string_view(name) != "$deg") {
      throw UnknownVariable(key(name));
    }
    return Value();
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
  Mode mode_;
};

// --- Prepared expressions ---

// The names of an Expression, as the lookup receives them: a range of std::string_view.
class Names {
 public:
  class iterator {
   public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using reference = std::string_view;
    using pointer = void;
    using iterator_category = std::forward_iterator_tag;

    iterator() = default;
    explicit iterator(const char* const* at) : at_(at) {}
    std::string_view operator*() const { return *at_; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      const iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }
    bool operator!=(const iterator& other) const { return at_ != other.at_; }

   private:
    const char* const* at_ = nullptr;
  };

  Names() = default;
  Names(const char* const* texts, std::size_t size) : texts_(texts), size_(size) {}

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view operator[](std::size_t i) const { return texts_[i]; }
  iterator begin() const { return iterator(texts_); }
  iterator end() const { return iterator(texts_ + size_); }

 private:
  const char* const* texts_ = nullptr;
  std::size_t size_ = 0;
};

#if VANTREL_PREPARED_EXPORTS && defined(__cpp_lib_span)
// The values of one name for Expression::evaluate_table, row by row: a column of reals,
// of integers, or one Value that stands for every row. A column refers to the host's data,
// which must outlive the call.
class Column {
 public:
  Column(std::span<const double> reals)
      : column_{VANTREL_COLUMN_REALS, reals.size(), reals.data(), vantrel_int(0)} {}
  Column(std::span<const std::int32_t> integers)
      : column_{VANTREL_COLUMN_INTEGERS, integers.size(), integers.data(), vantrel_int(0)} {}
  Column(const Value& value) : column_{VANTREL_COLUMN_VALUE, 0, nullptr, value.record()} {}

  const vantrel_column_t& column() const { return column_; }

 private:
  vantrel_column_t column_;
};
#endif

namespace detail {

#if VANTREL_PREPARED_EXPORTS
// A text read once by the library into a program (vantrel_prepare), run by vantrel_run.
class PreparedText {
 public:
  explicit PreparedText(const char* text) : error_(vantrel_prepare(text, &program_)) {}
  PreparedText(PreparedText&& other) noexcept
      : program_(std::exchange(other.program_, nullptr)),
        error_(std::exchange(other.error_, Absent())),
        name_count_(std::exchange(other.name_count_, 0)) {}
  PreparedText& operator=(PreparedText&& other) noexcept {
    if (this != &other) {
      vantrel_release(program_);
      program_ = std::exchange(other.program_, nullptr);
      error_ = std::exchange(other.error_, Absent());
      name_count_ = std::exchange(other.name_count_, 0);
    }
    return *this;
  }
  PreparedText(const PreparedText&) = delete;
  PreparedText& operator=(const PreparedText&) = delete;
  ~PreparedText() { vantrel_release(program_); }

  bool ok() const { return program_ != nullptr; }
  const vantrel_value_t& error() const { return error_; }
  vantrel_value_t Run(vantrel_lookup_t lookup, vantrel_assign_t assign) const {
    return vantrel_run(program_, lookup, assign);
  }

  // The runs with bound values (Expression::names, evaluate_row, evaluate_table).
  Names names() const {
    const char* const* texts = nullptr;
    const std::size_t count = vantrel_names(program_, &texts);
    return Names(texts, count);
  }
  std::size_t name_count() const { return name_count_; }
  vantrel_value_t RunRow(const vantrel_value_t* values, std::size_t count, vantrel_lookup_t lookup,
                         vantrel_assign_t assign) const {
    vantrel_value_t result;
    vantrel_run_row(program_, values, count, lookup, assign, &result);
    return result;
  }
  int RunTable(const vantrel_column_t* columns, std::size_t count, vantrel_value_t* results,
               std::size_t rows, vantrel_lookup_t lookup, vantrel_assign_t assign) const {
    return vantrel_run_table(program_, columns, count, results, rows, lookup, assign);
  }

 private:
  static vantrel_value_t Absent() { return vantrel_run(nullptr, nullptr, nullptr); }

  vantrel_program_t* program_ = nullptr;
  vantrel_value_t error_;
  std::size_t name_count_ = vantrel_names(program_, nullptr);
};
#else
// Where the library exports Eval alone (the 32-bit Windows DLL): the text is kept, checked
// once, and each run is a call of Eval on it.
class PreparedText {
 public:
  explicit PreparedText(const char* text) : text_(text ? text : ""), error_(Check(text)) {}
  PreparedText(PreparedText&& other) noexcept
      : text_(std::move(other.text_)), error_(std::exchange(other.error_, Absent())) {}
  PreparedText& operator=(PreparedText&& other) noexcept {
    if (this != &other) {
      text_ = std::move(other.text_);
      error_ = std::exchange(other.error_, Absent());
    }
    return *this;
  }
  PreparedText(const PreparedText&) = delete;
  PreparedText& operator=(const PreparedText&) = delete;

  bool ok() const { return error_.kind != VANTREL_VT_KIND_ERROR; }
  const vantrel_value_t& error() const { return error_; }
  vantrel_value_t Run(vantrel_lookup_t lookup, vantrel_assign_t assign) const {
    return Eval(text_.c_str(), lookup, assign);
  }

 private:
  static vantrel_value_t Absent() { return Eval(nullptr, nullptr, nullptr); }

  // The error Eval gives for the text's reading, with nothing of it evaluated: Eval reads
  // the whole text first and then evaluates from the left, so behind a call of an unknown
  // function, whose step fails first, the text is only read. Its error's position is then
  // counted from the call's start, kCallLength characters before the text's (modulo 256).
  static vantrel_value_t Check(const char* text) {
    if (!text) return Absent();
    static constexpr char kCall[] = "_(0)+";
    constexpr unsigned kCallLength = sizeof kCall - 1;
    const vantrel_value_t result = Eval((kCall + std::string(text)).c_str(), nullptr, nullptr);
    if (result.kind != VANTREL_VT_KIND_ERROR || result.code == VANTREL_ERROR_CANNOT_APPLY) {
      return vantrel_int(0);
    }
    vantrel_value_t error = result;
    error.position = static_cast<std::uint8_t>(result.position - kCallLength);
    return error;
  }

  std::string text_;
  vantrel_value_t error_;
};
#endif

}  // namespace detail

// A text read once, to be evaluated many times: each evaluate gives exactly what
// vantrel::evaluate gives on the text, with the same callback calls, and costs a fraction
// of it where the library prepares texts (VANTREL_PREPARED_EXPORTS; on 32-bit Windows
// each evaluate is a call of Eval). Move-only; never changed by evaluate, so that threads
// may share one.
//
//   vantrel::Expression expression("price * (1 + rate)");
//   if (!expression.ok()) report(expression.error());
//   for (const Row& row : rows) total += expression.evaluate(row_lookup).as_double();
class Expression {
 public:
  explicit Expression(const char* text) : prepared_(text) {}
  explicit Expression(const std::string& text) : Expression(text.c_str()) {}

  // Whether the text could be prepared.
  bool ok() const { return prepared_.ok(); }
  // The error result Eval gives for a text that could not be prepared (its code and
  // position); the integer 0 for one that could. A moved-from expression has the error
  // of a null text.
  Value error() const { return prepared_.error(); }

#if VANTREL_PREPARED_EXPORTS
  // The distinct names its evaluations ask for, in the order evaluate first asks for them
  // and as the lookup receives them: lower case, at most six characters, "$deg" where an
  // angle function asks for it. None for a text that could not be prepared.
  Names names() const { return prepared_.names(); }
#endif

  // Takes what vantrel::evaluate takes besides the text, and returns what it returns: for
  // a text that could not be prepared, error(), with no callable called.
  template <class Lookup = std::nullptr_t, class Assign = std::nullptr_t>
  Value evaluate(Lookup&& lookup = nullptr, Assign&& assign = nullptr) const {
    if (!prepared_.ok()) return prepared_.error();
    const detail::PreparedText& prepared = prepared_;
    return detail::EvaluateWith(
        [&prepared](vantrel_lookup_t plain_lookup, vantrel_assign_t plain_assign) {
          return prepared.Run(plain_lookup, plain_assign);
        },
        std::forward<Lookup>(lookup), std::forward<Assign>(assign));
  }

#if !defined(VANTREL_EVAL_ONLY)
  // As evaluate(lookup, assign), with the math-error messages of this evaluation appended
  // to messages instead of shown.
  template <class Lookup, class Assign>
  Value evaluate(Lookup&& lookup, Assign&& assign, std::vector<MathMessage>& messages) const {
    const MessageScope scope(messages);
    return evaluate(std::forward<Lookup>(lookup), std::forward<Assign>(assign));
  }
#endif

#if VANTREL_PREPARED_EXPORTS && defined(__cpp_lib_span)
  // Evaluates with values bound to names(), values[i] to names()[i]: exactly what
  // evaluate(lookup, assign) gives with a lookup that answers names()[i] with values[i]
  // and passes any other name (a later link of a name chain) to lookup, without a call for
  // the names. Throws std::invalid_argument unless there is one value for each name.
  template <class Lookup = std::nullptr_t, class Assign = std::nullptr_t>
  Value evaluate_row(std::span<const Value> values, Lookup&& lookup = nullptr,
                     Assign&& assign = nullptr) const {
    CheckCount(values.size());
    if (!prepared_.ok()) return prepared_.error();
    const detail::PreparedText& prepared = prepared_;
    if constexpr (std::is_null_pointer_v<std::remove_cv_t<std::remove_reference_t<Lookup>>> &&
                  std::is_null_pointer_v<std::remove_cv_t<std::remove_reference_t<Assign>>>) {
      // No callables to put in place.
      return prepared.RunRow(Records(values.data()), values.size(), nullptr, nullptr);
    }
    return detail::EvaluateWith(
        [&prepared, values](vantrel_lookup_t plain_lookup, vantrel_assign_t plain_assign) {
          return prepared.RunRow(Records(values.data()), values.size(), plain_lookup, plain_assign);
        },
        std::forward<Lookup>(lookup), std::forward<Assign>(assign));
  }

  template <class Lookup = std::nullptr_t, class Assign = std::nullptr_t>
  Value evaluate_row(std::initializer_list<Value> values, Lookup&& lookup = nullptr,
                     Assign&& assign = nullptr) const {
    return evaluate_row(std::span<const Value>(values.begin(), values.size()),
                        std::forward<Lookup>(lookup), std::forward<Assign>(assign));
  }

#if !defined(VANTREL_EVAL_ONLY)
  // As evaluate_row(values, lookup, assign), with the math-error messages appended to
  // messages instead of shown.
  template <class Lookup, class Assign>
  Value evaluate_row(std::span<const Value> values, Lookup&& lookup, Assign&& assign,
                     std::vector<MathMessage>& messages) const {
    const MessageScope scope(messages);
    return evaluate_row(values, std::forward<Lookup>(lookup), std::forward<Assign>(assign));
  }

  template <class Lookup, class Assign>
  Value evaluate_row(std::initializer_list<Value> values, Lookup&& lookup, Assign&& assign,
                     std::vector<MathMessage>& messages) const {
    return evaluate_row(std::span<const Value>(values.begin(), values.size()),
                        std::forward<Lookup>(lookup), std::forward<Assign>(assign), messages);
  }

#endif

  // Evaluates every row of a table: columns[i] holds the values of names()[i], and row r's
  // result, results[r], is what evaluate_row gives with row r's values. assign is called
  // row by row in row order, and math-error messages come in row order. Throws
  // std::invalid_argument unless there is one column for each name and every column of
  // reals or integers has at least results.size() rows; nothing is written then. Without
  // the memory the run needs, every result is the out-of-memory error result.
  template <class Lookup = std::nullptr_t, class Assign = std::nullptr_t>
  void evaluate_table(std::span<const Column> columns, std::span<Value> results,
                      Lookup&& lookup = nullptr, Assign&& assign = nullptr) const {
    CheckCount(columns.size());
    if (!prepared_.ok()) {
      for (Value& result : results) result = prepared_.error();
      return;
    }
    static_assert(sizeof(Column) == sizeof(vantrel_column_t));
    const detail::PreparedText& prepared = prepared_;
    int status = VANTREL_RUN_DONE;
    detail::EvaluateWith(
        [&prepared, columns, results, &status](vantrel_lookup_t plain_lookup,
                                               vantrel_assign_t plain_assign) {
          status =
              prepared.RunTable(reinterpret_cast<const vantrel_column_t*>(columns.data()),
                                columns.size(), reinterpret_cast<vantrel_value_t*>(results.data()),
                                results.size(), plain_lookup, plain_assign);
          return vantrel_int(0);
        },
        std::forward<Lookup>(lookup), std::forward<Assign>(assign));
    if (status == VANTREL_RUN_BAD_COLUMN) {
      throw std::invalid_argument(
          "vantrel::Expression::evaluate_table: a column is shorter "
          "than the results");
    }
  }

  template <class Lookup = std::nullptr_t, class Assign = std::nullptr_t>
  void evaluate_table(std::initializer_list<Column> columns, std::span<Value> results,
                      Lookup&& lookup = nullptr, Assign&& assign = nullptr) const {
    evaluate_table(std::span<const Column>(columns.begin(), columns.size()), results,
                   std::forward<Lookup>(lookup), std::forward<Assign>(assign));
  }

#if !defined(VANTREL_EVAL_ONLY)
  // As evaluate_table(columns, results, lookup, assign), with the math-error messages
  // appended to messages instead of shown, each with its row.
  template <class Lookup, class Assign>
  void evaluate_table(std::span<const Column> columns, std::span<Value> results, Lookup&& lookup,
                      Assign&& assign, std::vector<MathMessage>& messages) const {
    const MessageScope scope(messages);
    evaluate_table(columns, results, std::forward<Lookup>(lookup), std::forward<Assign>(assign));
  }

  template <class Lookup, class Assign>
  void evaluate_table(std::initializer_list<Column> columns, std::span<Value> results,
                      Lookup&& lookup, Assign&& assign, std::vector<MathMessage>& messages) const {
    evaluate_table(std::span<const Column>(columns.begin(), columns.size()), results,
                   std::forward<Lookup>(lookup), std::forward<Assign>(assign), messages);
  }
#endif
#endif

 private:
#if VANTREL_PREPARED_EXPORTS
  // The test inline, the message built out of the caller's way.
  void CheckCount(std::size_t count) const {
    if (count != prepared_.name_count()) ThrowWrongCount(count, prepared_.name_count());
  }
  [[noreturn]] static void ThrowWrongCount(std::size_t count, std::size_t names) {
    throw std::invalid_argument("vantrel::Expression: " + std::to_string(count) + " values for " +
                                std::to_string(names) + " names");
  }

  static const vantrel_value_t* Records(const Value* values) {
    static_assert(sizeof(Value) == sizeof(vantrel_value_t));
    return reinterpret_cast<const vantrel_value_t*>(values);
  }
#endif

  detail::PreparedText prepared_;
};

// --- end of prepared expressions ---

}  // namespace vantrel

#endif  // VANTREL_HPP
