/*
 * Turns names into codes by substring search and ranks operator characters; a code found inside a
 * word has to be rejected separately.
 */
#include "interp/language/vocabulary.h"

namespace orvana {

static_assert(FunctionTable.size() == 358);

int FunctionCode(std::string_view name) {
  const auto found = FunctionTable.find(name);
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

// A code counts only at the start of a word: "SQ" gives 1 and passes, "QR" gives 2 and fails
// because 'S' precedes it.
bool IsFunctionCode(int code) {
  return code >= 1 && code <= static_cast<int>(FunctionTable.size()) &&
         FunctionTable[code - 1] != ' ' && (code == 1 || FunctionTable[code - 2] == ' ');
}

std::uint8_t OperatorPriority(char c, bool& valid) {
  valid = true;
  switch (c) {
    case '#': case '&': case '+': case '-': case ';': case '<': case '>':
      return 1;
    case '%': case '*': case '/': case '~': case '\xB7':
      return 2;
    case '\\': case '^':
      return 3;
    case ')': case ']': case '|':
      return 0;
    default:
      valid = false;
      return 0;
  }
}

}  // namespace orvana
