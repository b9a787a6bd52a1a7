/*
 * Keeps one interpreter state for the whole program.
 */
#include "interp/fktint.h"

namespace orvana {

// Built on the first call; callers on all threads share it.
InterpreterGlobals& Globals() {
  static InterpreterGlobals program;
  return program;
}

}  // namespace orvana
