#include "interp/fktint.h"

namespace orvana {
namespace {

InterpreterGlobals programGlobals;
thread_local InterpreterGlobals* boundGlobals = &programGlobals;

}  // namespace

InterpreterGlobals& Globals() { return *boundGlobals; }

GlobalsScope::GlobalsScope(InterpreterGlobals& own) : previous_(boundGlobals) {
  boundGlobals = &own;
}

GlobalsScope::~GlobalsScope() { boundGlobals = previous_; }

}  // namespace orvana
