// What the enclosures take as given about the extended-precision library
// routines their formulas use: each errs by far less than the slack every
// step is widened by (2^-57 of the value, arith.cpp), and so one step
// computed in extended precision and stored stays within the 2^-52 the
// mean-value form allows (slopes.h). Measured against values from a 50-digit
// reference (mpmath), on arguments where the routines are hardest: large
// sines and cosines, near poles, near 1 for the logarithm and the arc sine.
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace orvana::test {
namespace {

using Routine = long double (*)(long double);

Routine Named(const std::string& name) {
  if (name == "exp") return [](long double v) { return std::exp(v); };
  if (name == "log") return [](long double v) { return std::log(v); };
  if (name == "sqrt") return [](long double v) { return std::sqrt(v); };
  if (name == "sin") return [](long double v) { return std::sin(v); };
  if (name == "cos") return [](long double v) { return std::cos(v); };
  if (name == "tan") return [](long double v) { return std::tan(v); };
  if (name == "atan") return [](long double v) { return std::atan(v); };
  if (name == "asin") return [](long double v) { return std::asin(v); };
  return [](long double v) { return std::acos(v); };
}

TEST(IntervalSlack, LibraryRoutinesErrFarLessThanTheSlack) {
  struct Row {
    const char* name;
    double argument;
    long double exact;
    int line = __builtin_LINE();
  };
  const Row rows[] = {
      {"exp", -700.0, 9.859676543759770856705373e-305L},
      {"exp", -50.0, 1.928749847963917783017343e-22L},
      {"exp", -1e-10, 9.999999999000000000050000e-1L},
      {"exp", 0.5, 1.648721270700128146848651L},
      {"exp", 1.0, 2.718281828459045235360287L},
      {"exp", 16.0, 8.886110520507872636763024e+6L},
      {"exp", 49.9, 4.691315563763484967613712e+21L},
      {"exp", 700.0, 1.014232054735004509455330e+304L},
      {"log", 1e-300, -6.907755278982137051803383e+2L},
      {"log", 0.5, -6.931471805599453094172321e-1L},
      {"log", 0.9999999999999999, -1.110223024625156602053390e-16L},
      {"log", 1.0000000000000002, 2.220446049250312834328230e-16L},
      {"log", 2.0, 6.931471805599453094172321e-1L},
      {"log", 10000000000.0, 2.302585092994045684017991e+1L},
      {"log", 1.7e+308, 7.097268368932282410377910e+2L},
      {"sqrt", 2.0, 1.414213562373095048801689L},
      {"sqrt", 3.0, 1.732050807568877293527446L},
      {"sqrt", 1e-300, 1.000000000000000012529546e-150L},
      {"sqrt", 1e+300, 1.000000000000000026252380e+150L},
      {"sqrt", 0.5, 7.071067811865475244008444e-1L},
      {"sin", 1e-10, 1.000000000000000036430531e-10L},
      {"sin", 1.0, 8.414709848078965066525023e-1L},
      {"sin", 3.141592653589793, 1.224646799147353177226066e-16L},
      {"sin", 10000000000.0, -4.875060250875106915277943e-1L},
      {"sin", 1e+18, -9.929693207404050762095530e-1L},
      {"sin", 9.2e+18, 4.468697073437947231434872e-1L},
      {"sin", 314159.26535897935, 2.424700691716521377407791e-11L},
      {"cos", 1e-10, 9.999999999999999999950000e-1L},
      {"cos", 1.0, 5.403023058681397174009366e-1L},
      {"cos", 1.5707963267948966, 6.123233995736765886130330e-17L},
      {"cos", 10000000000.0, 8.731196226768560011761913e-1L},
      {"cos", 1e+18, 1.183719902187107326119543e-1L},
      {"cos", 9.2e+18, 8.945990524578434050663582e-1L},
      {"tan", 1.5707963267948966, 1.633123935319536975596774e+16L},
      {"tan", 1.0, 1.557407724654902230506975L},
      {"tan", 1000000000000000.0, -1.672414782127583042955521L},
      {"tan", 0.001, 1.000000333333466687537337e-3L},
      {"atan", 1e-10, 1.000000000000000036428864e-10L},
      {"atan", 1.0, 7.853981633974483096156608e-1L},
      {"atan", 10000000000.0, 1.570796326694896619231322L},
      {"atan", 0.5, 4.636476090008061162142562e-1L},
      {"asin", 0.5, 5.235987755982988730771072e-1L},
      {"asin", 0.9999999999999999, 1.570796311893735425383665L},
      {"asin", -0.9999999999999999, -1.570796311893735425383665L},
      {"asin", 1e-10, 1.000000000000000036433864e-10L},
      {"acos", 0.5, 1.047197551196597746154214L},
      {"acos", 0.9999999999999999, 1.490116119384765638786344e-8L},
      {"acos", -0.9999999999999999, 3.141592638688632044614987L},
      {"acos", 1e-10, 1.570796326694896619231322L},
  };
  for (const Row& row : rows) {
    const long double got = Named(row.name)(row.argument);
    // 2^-60: eight times below the slack, four times above the routines' own few units of 2^-64.
    EXPECT_LE(std::fabs(got - row.exact), std::ldexp(std::fabs(row.exact), -60))
        << "row at line " << row.line << ": " << row.name << "(" << row.argument << ")";
  }
}

}  // namespace
}  // namespace orvana::test
