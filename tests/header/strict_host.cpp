// A host that uses every part of vantrel.hpp, its templates instantiated, compiled by
// check_strict_headers.cmake with every warning as an error, by GCC and Clang, as C++17
// and C++20.
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel.hpp"

// Instantiates the C++ interface with the argument types a host may pass: a variables table,
// lambdas and a std::function as callbacks, and text as a literal, string or string_view. Prepared
// expressions and tables follow where the library and the standard library offer them. Exceptions
// caught at the end become return codes.
int StrictHost();
int StrictHost() {
  vantrel::Variables variables(vantrel::Variables::Mode::kStrict);
  variables.set("x", 2.0);
  variables.set("n", 3);
  variables.set("r", vantrel_real(1.5));
  const std::string text = "y = x * n";
  const vantrel::Value a = vantrel::evaluate(text, variables, variables);
  // Dropping four characters of "y = x * n" leaves "x * n", which assigns nothing and so needs
  // only the lookup.
  const vantrel::Value b = vantrel::evaluate(std::string_view(text).substr(4), variables);
  // The lookup may return a plain double or, in the next call, a 32-bit integer; each is a
  // separate instantiation.
  const vantrel::Value c = vantrel::evaluate("q", [](const char*) { return 1.5; });
  const vantrel::Value d = vantrel::evaluate("q", [](const char*) { return std::int32_t{2}; });
  const std::function<vantrel::Value(const char*)> lookup = [](const char*) {
    return vantrel::Value(4);
  };
  const vantrel::Value e =
      vantrel::evaluate("z = q", lookup, [](const char*, const vantrel::Value&) {});
  std::cout << a << b << c << d << e << '\n';
#if !defined(VANTREL_EVAL_ONLY)
  std::vector<vantrel::MathMessage> messages;
  vantrel::evaluate("sqrt(-1)", nullptr, nullptr, messages);
  {
    // While the scope lives, the messages of calls that name no vector of their own are collected
    // here.
    const vantrel::MessageScope scope(messages);
    vantrel::evaluate("ln(0)");
  }
  vantrel::Expression prepared(std::string("q * 2"));
  vantrel::Expression moved(std::move(prepared));
  if (!moved.ok()) return moved.error().error_code();
  std::cout << moved.evaluate(lookup) << moved.evaluate(variables)
            << moved.evaluate([](const char*) { return 3; }, nullptr, messages) << '\n';
#if defined(__cpp_lib_span)
  // The names are q, r and $deg, so three columns are needed. The constant third column selects
  // radians with 0 and degrees with 1.
  const vantrel::Expression formula("q * r + sin(q)");
  for (const std::string_view name : formula.names()) std::cout << name << ' ';
  const std::vector<double> q = {1.5, 2.5};
  const std::vector<std::int32_t> r = {3, 4};
  std::vector<vantrel::Value> results(q.size());
  formula.evaluate_table({vantrel::Column(q), vantrel::Column(r), vantrel::Column(0)}, results);
  formula.evaluate_table({vantrel::Column(q), vantrel::Column(r), vantrel::Column(1)}, results,
                         lookup, nullptr, messages);
  std::cout << results[1] << formula.evaluate_row({1.5, 3, 0}) << '\n';
#endif
#endif
  try {
    return a.as_integer() + static_cast<int>(b.as_double());
  } catch (const vantrel::ErrorValue& error) {
    return error.code();
  } catch (const vantrel::UnknownVariable& unknown) {
    return static_cast<int>(unknown.name().size());
  }
}
