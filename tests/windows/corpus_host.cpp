/*
 * Runs an expression through an evaluator with a fixed set of callbacks, writes what it did as one
 * line of text, and compares two such lines. RunCorpusCase resets the one state record and the
 * callbacks, which take no context argument, append to it. Messages are drained before a callback
 * notes itself, so the notes keep the order of events. As the record is shared, cases have to run
 * one after another, not nested or on several threads.
 */
#include "corpus_host.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Relative to the larger magnitude: 1000 and 1000.0000005 differ by 5e-7, within the limit of
// about 1e-6.
constexpr double kPlatformTolerance = 1e-9;

struct HostState {
  std::string calls;
  MessageDrain drain = nullptr;
  int degree_mode = 0;
};
HostState state;

// The payload is copied as raw bytes, so NaN and text patterns arrive unchanged. Zeroing the
// record first leaves the upper half of an integer's payload zero.
value_t Record(uint8_t kind, const void* payload, size_t size) {
  value_t v{};
  v.kind = kind;
  std::memcpy(&v.rval, payload, size);
  return v;
}
value_t Integer(int32_t i) { return Record(VANTREL_VT_INT, &i, sizeof i); }
value_t Real(double r) { return Record(VT_REAL, &r, sizeof r); }
// Eight payload bytes, given as a literal of eight characters.
value_t Text(uint8_t kind, const char (&payload)[9]) { return Record(kind, payload, 8); }

std::string Hex(const void* bytes, size_t size) {
  // Little-endian bytes printed most significant first, as the number they hold.
  std::string text;
  char digits[3];
  // The index is unsigned, so it is tested before it is decremented; the bytes 10 00 00 00 become
  // "00000010".
  for (size_t i = size; i-- > 0;) {
    std::snprintf(digits, sizeof digits, "%02X", static_cast<const uint8_t*>(bytes)[i]);
    text += digits;
  }
  return text;
}

std::string Describe(const value_t& v) {
  char kind[3];
  std::snprintf(kind, sizeof kind, "%02X", v.kind);
  // An integer shows four bytes, which keeps the unused half of its payload out of the comparison.
  // The real 2.5 becomes "04 4004000000000000".
  const bool integer = (v.kind & VANTREL_VT_INT) && !(v.kind & VT_REAL);
  return std::string(kind) + " " + Hex(&v.rval, integer ? 4 : 8);
}

void Note(const std::string& call) {
  if (!state.calls.empty()) state.calls += '|';
  state.calls += call;
}

void DrainMessages() {
  std::vector<std::string> messages;
  state.drain(messages);
  for (const std::string& message : messages) Note("M " + message);
}

value_t VANTREL_CALLBACK CorpusLookup(const char* name) {
  DrainMessages();
  Note(std::string("L ") + name);
  const std::string n = name;
  if (n == "$deg") return state.degree_mode == 2 ? Real(0.5) : Integer(state.degree_mode);
  if (n == "x") return Real(2.5);
  if (n == "n") return Integer(16);
  if (n == "p") return Text(VT_KIND_NAME, "x\0\0\0\0\0\0\x01");
  if (n == "y") return Real(-0.75);
  if (n == "i") return Integer(-7);
  if (n == "big") return Real(1e300);
  if (n == "tiny") return Real(std::numeric_limits<double>::denorm_min());
  if (n == "z") return Real(0.0);
  if (n == "nz") return Real(-0.0);
  if (n == "inf") return Real(std::numeric_limits<double>::infinity());
  if (n == "nan") return Real(std::numeric_limits<double>::quiet_NaN());
  if (n == "err") return Text(VT_KIND_ERROR, "Error\0!\x03");
  if (n == "tok") return Text(VT_KIND_TOKEN, "+\0\0\0\0\0\0\x02");
  if (n == "odd") return Text(0x11, "\x01\x02\x03\x04\x05\x06\x07\x08");
  return Integer(0);
}

void VANTREL_CALLBACK CorpusAssign(const char* name, value_t value) {
  DrainMessages();
  Note(std::string("A ") + name + "=" + Describe(value));
}

// A tab turns into \x09, so the expression cannot add a field to the line. The backslash is
// escaped too, which keeps a literal "\x09" distinct from a tab.
std::string Printable(const std::string& text) {
  std::string out;
  char escape[5];
  for (const unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    }
  }
  return out;
}

// Empty fields are kept, which matters because the calls field is empty when nothing was called
// back: "a\t\tb" gives "a", "" and "b".
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

double DoubleOf(const std::string& hex) {
  const uint64_t bits = std::stoull(hex, nullptr, 16);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool IsNaNBits(const std::string& hex) {
  const uint64_t bits = std::stoull(hex, nullptr, 16);
  // An exponent of all ones means infinity or NaN. The shift drops sign and exponent, so
  // 7FF8000000000000 leaves a nonzero fraction and is NaN, while 7FF0000000000000 leaves zero.
  return (bits & 0x7FF0000000000000ULL) == 0x7FF0000000000000ULL && (bits << 12) != 0;
}

}  // namespace

std::string RunCorpusCase(CorpusEval eval, const CorpusCase& c, MessageDrain drain) {
  state = HostState{};
  state.drain = drain;
  state.degree_mode = c.degree_mode;
  const value_t result = eval(c.expression.c_str(), CorpusLookup, CorpusAssign);
  // Picks up messages raised after the last callback, which would otherwise turn up in the next
  // case.
  DrainMessages();
  return Describe(result) + "\t" + state.calls + "\t" + Printable(c.expression);
}

bool LinesAgree(const std::string& expected, const std::string& actual, bool exact) {
  if (exact) return expected == actual;
  const std::vector<std::string> e = Fields(expected), a = Fields(actual);
  if (e.size() != 3 || a.size() != 3 || e[1] != a[1] || e[2] != a[2]) return false;
  if (e[0] == a[0]) return true;
  // Both reals: NaN against NaN, or the same to nine significant digits: the check where
  // no reference says how far the platforms' routines may be off.
  if (e[0].compare(0, 3, "04 ") != 0 || a[0].compare(0, 3, "04 ") != 0) return false;
  const std::string x = e[0].substr(3), y = a[0].substr(3);
  if (IsNaNBits(x) || IsNaNBits(y)) return IsNaNBits(x) && IsNaNBits(y);
  const double p = DoubleOf(x), q = DoubleOf(y);
  // Infinities agree when their signs do; subtracting equal ones below would give NaN and fail.
  if (!std::isfinite(p) || !std::isfinite(q)) return p == q;
  return std::fabs(p - q) <= kPlatformTolerance * std::max(std::fabs(p), std::fabs(q));
}
