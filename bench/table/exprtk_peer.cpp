/*
 * Compiles a formula once against the caller's own doubles, so each value() sees what they hold at
 * that moment.
 */
#define exprtk_disable_string_capabilities
#define exprtk_disable_rtl_io_file
#define exprtk_disable_rtl_vecops
#define exprtk_disable_return_statement
#define exprtk_disable_break_continue
#define exprtk_disable_comments
#include <exprtk.hpp>

#include "exprtk_peer.h"

namespace bench {

struct ExprtkExpression::State {
  exprtk::symbol_table<double> symbols;
  exprtk::expression<double> expression;
};

ExprtkExpression::ExprtkExpression(const std::string& text, const char* const* names,
                                   double* values, size_t count)
    : state_(std::make_unique<State>()) {
  // Bound by reference: the values array must outlive this object and stay in place.
  for (size_t i = 0; i < count; ++i) state_->symbols.add_variable(names[i], values[i]);
  // Must precede compile, which resolves the formula's names through this table.
  state_->expression.register_symbol_table(state_->symbols);
  exprtk::parser<double> parser;
  compiled_ = parser.compile(text, state_->expression);
}

// Defined here because unique_ptr can delete State only where it is complete.
ExprtkExpression::~ExprtkExpression() = default;

double ExprtkExpression::value() const { return state_->expression.value(); }

}  // namespace bench
