/*
 * Normalizes a field's text, compiles it and evaluates it once; EvalError decides between the
 * value and 0.
 */
#include "plot/number_field.h"

#include "interp/compiled.h"

namespace orvana {

double ReadNumberField(std::string text, InterpreterGlobals& g) {
  for (char& ch : text) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch == ',') ch = '.';
  }
  // Cleared first, since an error left by an earlier evaluation would turn a readable field into
  // 0.
  g.EvalError = 0;
  const double value = CompiledExpression(text).Evaluate(1.0, g);
  return g.EvalError != 0 ? 0.0 : value;
}

}  // namespace orvana
