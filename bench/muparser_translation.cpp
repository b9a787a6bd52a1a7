#include "muparser_translation.h"

#include <array>
#include <cctype>

namespace orvana::bench {
namespace {

struct Rename {
  std::string_view from;
  std::string_view to;
};

// Longest names first, so SQRT is not taken for SQR.
constexpr std::array<Rename, 4> Renames{{{"SQRT", "sqrt"}, {"ABS", "abs"}, {"SIN", "sin"}, {"COS", "cos"}}};

// A bar opens where an operand is expected: at the start, after an
// operator, after "(" or after an opening bar.
bool OperandExpected(const std::string& out) {
  if (out.empty()) return true;
  const char last = out.back();
  return last == '(' || last == '+' || last == '-' || last == '*' || last == '/' || last == '^' || last == ',';
}

}  // namespace

std::optional<std::string> ToMuparser(std::string_view equation) {
  std::string out;
  for (std::size_t i = 0; i < equation.size();) {
    const char c = equation[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    if (c == '|') {
      out += OperandExpected(out) ? "abs(" : ")";
      ++i;
      continue;
    }
    if (c == 'X' || c == 'Y' || c == 'P') {
      out += c;
      ++i;
      continue;
    }
    if (std::isupper(static_cast<unsigned char>(c))) {
      const Rename* found = nullptr;
      for (const Rename& r : Renames)
        if (equation.substr(i).starts_with(r.from)) {
          found = &r;
          break;
        }
      if (found == nullptr) return std::nullopt;
      out += found->to;
      i += found->from.size();
      continue;
    }
    // "^" chains would associate the other way in muparser.
    if (c == '^' && equation.find('^', i + 1) != std::string_view::npos &&
        equation.substr(i + 1).find_first_of("+-*/()") > equation.substr(i + 1).find('^'))
      return std::nullopt;
    out += c;
    ++i;
  }
  return out;
}

mu::Parser MuparserFor(const std::string& text, double* x, double* y, double* p) {
  mu::Parser parser;
  parser.DefineVar("X", x);
  parser.DefineVar("Y", y);
  parser.DefineVar("P", p);
  parser.SetExpr(text);
  return parser;
}

}  // namespace orvana::bench
