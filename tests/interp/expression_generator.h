// Random expression texts, and random boxes for them.
//
// The whole language by default: every function name and some abbreviations,
// all operators, matched and mismatched brackets, bars, unary minus, invalid
// characters, ";", MCARLO and user functions. Options narrow it to what the
// interval reading verifies, and steer it to the awkward regions: the
// binomial with huge and non-integer operands, results near the subnormal
// range, the 1e10 clamp and every substitute, NaN and infinite values,
// arguments near 2^20, 2^53, 2^63 and 1e10.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "interp/language/vocabulary.h"

namespace orvana::test {

struct GeneratorOptions {
  // Texts the reader fails on: unknown characters and names, abbreviations
  // that fail, names without a bracket, trailing operators.
  bool Malformed = true;
  // MCARLO and TIME, which the interval reading refuses.
  bool Unverifiable = true;
  // Operands from the edges of the language (the list below), as often as
  // plain ones.
  bool Awkward = false;
  int MaxDepth = 4;
  int MaxOperators = 3;
};

// Operands where the language changes its rules or its values leave the
// ordinary range. Each is a complete operand.
inline const std::vector<std::string> AwkwardOperands = {
    // 2^20, 2^53 and neighbours, 2^63, 1e10 and its neighbours
    "1048576", "1048575.5", "9007199254740992", "9007199254740994", "9007199254740996", "9007199254740991",
    "9223372036854775808", "10000000000", "9999999999.999998", "10000000000.000002", "4294967296",
    "2147483646", "2147483647",
    // the binomial with huge and non-integer operands
    "(X~9007199254740992)", "(1~(Q+9007199254740990))", "(X~(Q*1000))", "(0.5~Q)", "((Q-0.5)~Q)",
    "(X~Q)", "((X*1E3)~3)", "(2.5~(X+1))", "(9007199254740992~X)",
    // near and in the subnormal range
    "0.5^1074", "0.5^1070", "(0.9^(X*10000))", "(X^(Q*20000))", "(0.5^1060*X)", "(X/0.5^1000)",
    "0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
    // infinities and NaN
    "(1/0.5^1074)", "(0-1/0.5^1074)", "(1/0.5^1074-1/0.5^1074)", "(X/0.5^1074)", "(Q*X/0.5^1074/0.5^1074)",
    "1" + std::string(320, '0'), "(X*X*X*X*X*X*X*X*X*X*1E30)",
    // the clamp and substitutes
    "(X*100000*100000)", "(1E10*X)", "(X/Q)", "(X%Q)", "SQRT(X)", "ARCSIN(X)", "LN(Q)", "EXP(X*20)",
    "SINH(X*20)", "(X^0.5)", "(X\\Q)", "INT(X)", "HEAVISIDE(Q)", "SGN(X)", "TAN(X)", "COT(Q)",
    // P and the codes
    "P", "(X;Q)", "LOG(X;Q)", "WP(X;Q)", "EXPP(X;2)", "(P;X)", "SGN(LN(X))",
    // trigonometry beyond 2^63 and 1e10 clamps
    "SIN(X*9223372036854775808)", "COS(Q*1E18)", "EULERPHI(X*1000)", "FRAC(X*1E10)"};

class ExpressionGenerator {
 public:
  explicit ExpressionGenerator(unsigned seed, GeneratorOptions options = {}) : random_(seed), options_(options) {
    for (std::size_t start = 0; start < FunctionTable.size();) {
      const auto end = FunctionTable.find(' ', start);
      const std::string name(FunctionTable.substr(start, end - start));
      if (options_.Unverifiable || !IsUnverifiable(name)) names_.push_back(name);
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    if (options_.Malformed) names_.insert(names_.end(), ExtraNames.begin(), ExtraNames.end());
    else names_.insert(names_.end(), Abbreviations.begin(), Abbreviations.end());
  }

  std::string Expression(int depth = 0) {
    std::string text = Operand(depth);
    const int operators = Pick(options_.MaxOperators + 1);
    for (int i = 0; i < operators; ++i) text += Choose(Operators()) + Operand(depth);
    if (options_.Malformed && Pick(8) == 0) text += Choose(Operators());  // a trailing character
    return text;
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  inline static const std::vector<std::string> Atoms = {
      "X", "Y", "Q", "P", "R", "PI", "PHI", "PH", "\xC9", "K1", "K3", "K9", "K", "0", "1", "2", "3",
      "0.5", ".5", "5.", ".", "1.2.3", "2.5\xE9" "3", "7", "10", "99999", "1,5", "0.001", "1e3", "x",
      "?", " ", "2 5", "PHX"};
  inline static const std::vector<std::string> CleanAtoms = {
      "X", "Q", "X", "Q", "P", "R", "PI", "PHI", "\xC9", "K1", "K2", "K9", "0", "1", "2", "3", "0.5",
      "7", "10", "0.001", "1.2345678901234", "99999", "50", "2.5", "16", ".5", "1,5"};
  inline static const std::vector<std::string> AllOperators = {
      "+", "-", "*", "/", "%", "~", "^", "\\", "<", ">", "&", "#", ";", "\xB7", "?", "E", "x", "Y", ",", " "};
  inline static const std::vector<std::string> CleanOperators = {
      "+", "-", "*", "/", "%", "~", "^", "\\", "<", ">", "&", "#", ";", "\xB7", "+", "-", "*", "*"};
  inline static const std::vector<std::string> Openers = {"(", "[", "|", "(-X^", "-"};
  inline static const std::vector<std::string> Closers = {")", "]", "|", "", ""};
  // Abbreviations and names that fail on purpose are in here too.
  inline static const std::vector<std::string> ExtraNames = {
      "W", "SQ", "ARCS", "HEA", "IN", "HE", "T", "B", "A", "C", "E", "F", "L", "S", "V", "GAMM", "ZZ", "SIN+X"};
  inline static const std::vector<std::string> Abbreviations = {"W", "SQ", "ARCS", "HEA", "A", "C", "E", "L", "S", "V"};

  static bool IsUnverifiable(const std::string& name) {
    return name == "MCARLO" || name == "TIME";
  }

  const std::vector<std::string>& Operators() const { return options_.Malformed ? AllOperators : CleanOperators; }

  std::string Operand(int depth) {
    const int kind = depth >= options_.MaxDepth ? 0 : Pick(10);
    if (options_.Awkward && Pick(3) == 0) return Choose(AwkwardOperands);
    if (kind <= 4) return (Pick(6) == 0 ? "-" : "") + Choose(options_.Malformed ? Atoms : CleanAtoms);
    if (kind <= 6) return Choose(Openers) + Expression(depth + 1) + Closer();
    const bool bracket = !options_.Malformed || Pick(10) != 0;
    return Choose(names_) + (bracket ? "(" : "") + Expression(depth + 1) + Closer();
  }

  // Missing closers are no failure; only the malformed texts drop the
  // closing bracket in the middle of the text.
  std::string Closer() { return options_.Malformed ? Choose(Closers) : Choose(CleanClosers); }
  inline static const std::vector<std::string> CleanClosers = {")", "]", "|", ")"};

  const std::string& Choose(const std::vector<std::string>& from) {
    return from[static_cast<std::size_t>(Pick(static_cast<int>(from.size())))];
  }

  std::mt19937 random_;
  GeneratorOptions options_;
  std::vector<std::string> names_;
};

// Boxes at full precision: random 53-bit centres, some close to the points
// where the language changes pieces or codes (whole and half numbers,
// multiples of pi/2, ±50, 1e-10, 10000, 2^20, 2^53, 2^63, ±1e10), some far
// out or infinite; widths from a few doubles to 30.
class BoxGenerator {
 public:
  explicit BoxGenerator(unsigned seed) : random_(seed) {}

  struct Side {
    double Lo, Hi;
  };

  Side Next() {
    const double u = Uniform(-1, 1);
    double centre = 6 * u;
    switch (Pick(8)) {
      case 0: centre = std::round(2 * centre) / 2 + u * 1e-9; break;
      case 1: centre = 1000 * u; break;
      case 2: centre = Choose(PiecePoints) * (1 + u * 1e-15) + u * 1e-12; break;
      case 3: centre = std::round(centre / (std::numbers::pi / 2)) * (std::numbers::pi / 2) + u * 1e-9; break;
      case 4: return Wide();
      default: break;
    }
    const double width = std::pow(10.0, Uniform(-15, 1.5)) * std::max(1.0, std::fabs(centre) * 1e-15);
    return {centre - width / 2, centre + width / 2};
  }

  // Points of a side: the ends first, then the middle, whole numbers and
  // multiples of pi/2 inside, random full-precision points.
  double Inside(Side side, int i) {
    if (i == 0) return side.Lo;
    if (i == 1) return side.Hi;
    if (!std::isfinite(side.Lo) || !std::isfinite(side.Hi)) {
      static constexpr double Finite[] = {0, 1, -1, 1e300, -1e300, 0x1p63, 2.5};
      const double v = Finite[static_cast<std::size_t>(Pick(static_cast<int>(std::size(Finite))))];
      return std::clamp(v, side.Lo, side.Hi);
    }
    if (i == 2) return std::clamp(0.5 * side.Lo + 0.5 * side.Hi, side.Lo, side.Hi);
    if (i == 3) {
      const double whole = std::ceil(side.Lo);
      if (whole <= side.Hi) return whole;
      const double quarter = std::ceil(side.Lo / (std::numbers::pi / 2)) * (std::numbers::pi / 2);
      if (quarter >= side.Lo && quarter <= side.Hi) return quarter;
    }
    const double t = Uniform(0, 1);
    return std::clamp(side.Lo + t * (side.Hi - side.Lo), side.Lo, side.Hi);
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  inline static const std::vector<double> PiecePoints = {
      0,     1,     -1,     0.5,    -0.5,   2,       50,       -50,       1e-10,   -1e-10, 10000,
      10000.5, 0x1p20, 0x1p53, -0x1p53, 0x1p63, -0x1p63, 1e10,  -1e10,   25,      24,     0x1p31};

  // Infinite, or out at the ends of the doubles.
  Side Wide() {
    static constexpr double inf = __builtin_inf();
    static constexpr Side Sides[] = {{-inf, inf}, {1e308, inf}, {-inf, -1e308}, {-1e308, 1e308},
                                     {0, inf},     {inf, inf},   {-inf, -inf},   {1.7e308, 1.7976931348623157e308}};
    return Sides[static_cast<std::size_t>(Pick(static_cast<int>(std::size(Sides))))];
  }

  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }
  double Choose(const std::vector<double>& from) { return from[static_cast<std::size_t>(Pick(static_cast<int>(from.size())))]; }

  std::mt19937_64 random_;
};

}  // namespace orvana::test
