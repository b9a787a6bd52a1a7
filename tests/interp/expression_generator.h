// Random expression texts over the whole language: every function name and
// some abbreviations, all operators, matched and mismatched brackets, bars,
// unary minus, invalid characters, ";", MCARLO and user functions.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "interp/language/vocabulary.h"

namespace orvana::test {

inline const std::vector<std::string> Atoms = {
    "X", "Y", "Q", "P", "R", "PI", "PHI", "PH", "\xC9", "K1", "K3", "K9", "K", "0", "1", "2", "3",
    "0.5", ".5", "5.", ".", "1.2.3", "2.5\xE9" "3", "7", "10", "99999", "1,5", "0.001", "1e3", "x",
    "?", " ", "2 5", "PHX"};
inline const std::vector<std::string> Operators = {"+", "-", "*", "/", "%", "~", "^", "\\", "<", ">", "&",
                                            "#", ";", "\xB7", "?", "E", "x", "Y", ",", " "};
inline const std::vector<std::string> Openers = {"(", "[", "|", "(-X^", "-"};
inline const std::vector<std::string> Closers = {")", "]", "|", "", ""};
// Abbreviations and names that fail on purpose are in here too.
inline const std::vector<std::string> ExtraNames = {"W", "SQ", "ARCS", "HEA", "IN", "HE", "T", "B", "A",
                                             "C", "E", "F", "L", "S", "V", "GAMM", "ZZ", "SIN+X"};

class ExpressionGenerator {
 public:
  explicit ExpressionGenerator(unsigned seed) : random_(seed) {
    for (std::size_t start = 0; start < FunctionTable.size();) {
      const auto end = FunctionTable.find(' ', start);
      names_.emplace_back(FunctionTable.substr(start, end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    names_.insert(names_.end(), ExtraNames.begin(), ExtraNames.end());
  }

  std::string Expression(int depth = 0) {
    std::string text = Operand(depth);
    const int operators = Pick(4);
    for (int i = 0; i < operators; ++i) text += Choose(Operators) + Operand(depth);
    if (Pick(8) == 0) text += Choose(Operators);  // a trailing character
    return text;
  }

 private:
  std::string Operand(int depth) {
    const int kind = depth > 3 ? 0 : Pick(10);
    if (kind <= 4) return (Pick(6) == 0 ? "-" : "") + Choose(Atoms);
    if (kind <= 6) return Choose(Openers) + Expression(depth + 1) + Choose(Closers);
    return Choose(names_) + (Pick(10) == 0 ? "" : "(") + Expression(depth + 1) + Choose(Closers);
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  const std::string& Choose(const std::vector<std::string>& from) {
    return from[static_cast<std::size_t>(Pick(static_cast<int>(from.size())))];
  }

  std::mt19937 random_;
  std::vector<std::string> names_;
};

}  // namespace orvana::test
