/*
 * Loads user functions and constants into the interpreter's globals, reading each constant under a
 * temporary stop flag.
 */
#include "plot/user_definitions.h"

#include "interp/fktint.h"
#include "plot/number_field.h"

namespace orvana {

namespace {

double ReadConstant(const std::string& text, InterpreterGlobals& g, const std::atomic<std::uint8_t>* interrupt) {
  const std::atomic<std::uint8_t>* previous = g.Interrupt;
  // A null `interrupt` also displaces the caller's flag during this reading.
  g.Interrupt = interrupt;
  double value = 0;
  try {
    value = ReadNumberField(text, g);
  } catch (const EvaluationInterrupted&) {
  }
  g.Interrupt = previous;
  return value;
}

}  // namespace

void ApplyUserDefinitions(const UserDefinitions& definitions, InterpreterGlobals& g,
                          const std::atomic<std::uint8_t>* interrupt) {
  g.UserFunctions = definitions.Functions;
  // A text naming its own or a later constant gets the value g held before this call.
  for (std::size_t i = 0; i < g.ConstK.size(); ++i) g.ConstK[i] = ReadConstant(definitions.Constants[i], g, interrupt);
}

}  // namespace orvana
