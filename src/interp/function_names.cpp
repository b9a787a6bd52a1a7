/*
 * Turns a name into its 1-based offset in FunctionTable, 0 when not found.
 */
#include "function_names.h"

namespace orvana {

static_assert(FunctionTable.size() == 358);

int FunctionCode(std::string_view name) {
  const auto found = FunctionTable.find(name);
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

bool IsFunctionCode(int code) {
  // Code 1 has no character before it, so the test for a preceding space is skipped.
  return code >= 1 && code <= static_cast<int>(FunctionTable.size()) &&
         FunctionTable[code - 1] != ' ' && (code == 1 || FunctionTable[code - 2] == ' ');
}

}  // namespace orvana
