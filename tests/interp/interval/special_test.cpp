// The enclosures of the special functions against the scalar call: on
// random boxes (full-precision ends, boxes around the routines' piece
// boundaries, poles, zeros and clamps) every value the call gives at the
// ends, the middle and random points lies in the enclosure, with a code the
// enclosure allows, and a box claimed continuous holds no jump.
// ORVANA_SPECIAL_BOXES=N sets the number of boxes per function,
// ORVANA_SPECIAL_FUNCTIONS=GAMMA,SN,... the functions (all when unset),
// ORVANA_SPECIAL_JUMP_EVERY=K bisects only every K-th box claimed continuous
// (the bisection costs ten times the rest; 1 when unset).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "interp/fktint.h"
#include "interp/interval/special.h"

namespace orvana::test {
namespace {

using interval::Flow;

// What comes second: nothing, P (BETA) or Q (SN, CN, DN).
enum class Second { None, P, Q };

struct Subject {
  const char* name;
  Interval (*one)(Interval, Flow&);
  Interval (*two)(Interval, Interval, Flow&);
  Second second;
  double lo, hi;                 // where random centres lie
  std::vector<double> special;   // piece boundaries, poles, zeros, clamps
  std::vector<double> seconds;   // centres for P or Q
};

const double Pi = 3.14159265358979323846;

std::vector<Subject> Subjects() {
  std::vector<double> integers;
  for (int n = -25; n <= 45; ++n) integers.push_back(n);
  std::vector<double> gamma = integers;
  gamma.insert(gamma.end(), {1.4616321449683623, -0.504083008264455, -1.5734984731623905, -170.5, -0x1p-53,
                             42.9999, 1e-300, -1e-300});
  std::vector<double> digamma = integers;
  digamma.insert(digamma.end(), {1e-5, -1e-5, -2.00001, -1.00001, -3.99999, 1.4616321449683623, 1e9, -1e9});
  for (int n = 1; n < 20; ++n) digamma.push_back(-n - 1e-5);
  std::vector<double> bessel = {0, 8, -8, 3.8317059702075123, 7.0155866698156187, 1.8411837813406593,
                                5.3314427735250325, 2.404825557695773, 5.520078110286311, 1e6, 4.5e12, 0x1p63, -0x1p63};
  std::vector<double> sine = {0, 50, Pi, 2 * Pi, 3 * Pi, 10 * Pi, 15 * Pi, 35, 45};
  std::vector<double> cosine = {0, 50, Pi / 2, 1.5 * Pi, 2.5 * Pi, 0.6165054856207162, 3.3842046070459, 40};
  std::vector<double> exponential = {0, 40, 0.37250741078136663, 1, 10, 30, 39.9};
  std::vector<double> airy = {-2.09, 2.09, 8.3203353, 25.77, 0, -1.0187929716474710, -2.338107410459767,
                              -1.173713222709128, -2.294439682614123, -1.4e8, -1e12, -5e13, 1.2, -1.3};
  std::vector<double> jacobi = {0, 1e-150, -1e-150, 1e-160, 1, -1, 1.8540746773013719, 3.7081493546027438,
                                1e5, -1e5, 1e19};
  std::vector<double> moduli = {0, 1, -1, 0.5, 0.9, 0.99999, 1.00001, 2, -3, 0.3, 1e-9};
  std::vector<double> betaP = {1, 2, 3, 0.5, -0.5, -1, 0, 10, 40, 43, 1.4616321449683623, -2.5};
  return {
      {"GAMMA", interval::Gamma, nullptr, Second::None, -30, 45, gamma, {}},
      {"GAMMALN", interval::GammaLn, nullptr, Second::None, -5, 21, gamma, {}},
      {"DIGAMMA", interval::Digamma, nullptr, Second::None, -25, 30, digamma, {}},
      {"BETA", nullptr, interval::Beta, Second::P, -6, 45, gamma, betaP},
      {"BESSJ0", interval::BesselJ0, nullptr, Second::None, -60, 60, bessel, {}},
      {"BESSJ1", interval::BesselJ1, nullptr, Second::None, -60, 60, bessel, {}},
      {"SI", interval::SineIntegral, nullptr, Second::None, -5, 55, sine, {}},
      {"CI", interval::CosineIntegral, nullptr, Second::None, -5, 55, cosine, {}},
      {"EI", interval::ExpIntegral, nullptr, Second::None, -5, 45, exponential, {}},
      {"AI", interval::AiryAi, nullptr, Second::None, -60, 30, airy, {}},
      {"BI", interval::AiryBi, nullptr, Second::None, -60, 30, airy, {}},
      {"SN", nullptr, interval::JacobiSn, Second::Q, -20, 20, jacobi, moduli},
      {"CN", nullptr, interval::JacobiCn, Second::Q, -20, 20, jacobi, moduli},
      {"DN", nullptr, interval::JacobiDn, Second::Q, -20, 20, jacobi, moduli},
  };
}

struct Call {
  double value;
  std::uint8_t code;
};

// The function as the language calls it, after LN(-1) left code 2.
Call Evaluate(const Subject& s, double x, double second) {
  InterpreterGlobals g;
  if (s.second == Second::P) g.ParamP = second;
  if (s.second == Second::Q) g.VarQ = second;
  const double v = EvalExpression(std::string("LN(-1)+") + s.name + "(X)", x, g);
  return {v, g.EvalError};
}

struct Enclosed {
  Interval value;
  std::uint8_t codes;
  bool continuous;
  bool unbounded;  // every value, and jumping: the NaN of a routine is allowed there
};

// With code 2 before the call, and the reading's final clamp above 1e10 (a
// jump).
Enclosed Enclose(const Subject& s, Interval x, Interval second) {
  Flow f;
  f.Codes = interval::Code(2);
  Interval v = s.one != nullptr ? s.one(x, f) : s.two(x, second, f);
  const bool unbounded = v.Lo == -INFINITY && v.Hi == INFINITY && !f.Continuous;
  if (v.Hi > OverflowLimit) {
    v = {std::min(v.Lo, OverflowLimit), OverflowLimit};
    f.Codes |= interval::Code(4);
    f.Jump();
  }
  return {v, f.Codes, f.Continuous, unbounded};
}

class Boxes {
 public:
  explicit Boxes(unsigned seed) : random_(seed) {}

  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // Around a random point of [lo, hi], a special point, or far out.
  Interval Side(double lo, double hi, const std::vector<double>& special) {
    double centre = Uniform(lo, hi);
    const int kind = Pick(10);
    if (kind < 4 && !special.empty()) {
      centre = special[static_cast<std::size_t>(Pick(static_cast<int>(special.size())))];
      if (Pick(2) == 0) centre += std::ldexp(Uniform(-1, 1), -Pick(50)) * (1 + std::fabs(centre));
      for (int k = Pick(4); k > 0; --k) centre = std::nextafter(centre, Pick(2) ? -INFINITY : INFINITY);
    } else if (kind == 4) {
      centre = (Pick(2) ? -1 : 1) * std::exp(Uniform(0, 60));
    }
    if (Pick(8) == 0) return {centre, centre};
    const double width = std::pow(10.0, Uniform(-16, 1)) * (Pick(4) == 0 ? 1 : 1 + std::fabs(centre));
    return Sane({centre - width * Uniform(0, 1), centre + width * Uniform(0, 1)});
  }

  // Ends, middle, special points inside, random points.
  std::vector<double> Points(Interval side, const std::vector<double>& special) {
    std::vector<double> p = {side.Lo, side.Hi, side.Lo + (side.Hi - side.Lo) / 2};
    for (const double c : special)
      for (const double d : {std::nextafter(c, -INFINITY), c, std::nextafter(c, INFINITY)})
        if (side.Lo <= d && d <= side.Hi) p.push_back(d);
    for (int k = 0; k < 5; ++k) p.push_back(std::clamp(side.Lo + Uniform(0, 1) * (side.Hi - side.Lo), side.Lo, side.Hi));
    return p;
  }

 private:
  static Interval Sane(Interval a) {
    if (!(a.Lo <= a.Hi)) return {a.Hi, a.Hi};
    return a;
  }
  std::mt19937_64 random_;
};

std::string Describe(const Subject& s, Interval x, Interval second, double px, double ps) {
  std::ostringstream out;
  out << std::setprecision(17) << s.name << " on [" << x.Lo << ", " << x.Hi << "]";
  if (s.second != Second::None) out << ", second [" << second.Lo << ", " << second.Hi << "]";
  out << " at " << px;
  if (s.second != Second::None) out << ", " << ps;
  return out.str();
}

// Along one coordinate from a to b: halving towards the larger difference
// ends at a steady step when there is a jump; a continuous function ends at
// a difference like its neighbours' (rounding noise included). The steps
// of a rounded intermediate do not count either: those below 1/4096 of the
// enclosure of a point (mc moving by one place), and those below what the
// function changes when its argument moves by 2^-48 (x - 1 rounded).
bool HoldsJump(const std::function<double(double)>& at, const std::function<double(double)>& pointWidth, double a,
               double b) {
  double s = a, t = b;
  for (int i = 0; i < 2100; ++i) {
    const double m = s + (t - s) / 2;
    if (m <= s || m >= t) break;
    if (std::fabs(at(m) - at(s)) >= std::fabs(at(t) - at(m))) t = m;
    else s = m;
  }
  const double jump = at(t) - at(s);
  if (!(std::fabs(jump) > 1e-13 * (1 + std::fabs(at(s))))) return false;
  double noise = 0;
  double left = s, right = t;
  for (int k = 0; k < 8; ++k) {
    const double l = std::nextafter(left, -INFINITY), r = std::nextafter(right, INFINITY);
    noise = std::max({noise, std::fabs(at(left) - at(l)), std::fabs(at(r) - at(right))});
    left = l;
    right = r;
  }
  const double shift = std::fabs(at(s + 0x1p-48 * (1 + std::fabs(s))) - at(s));
  return std::fabs(jump) > 4 * noise && std::fabs(jump) > pointWidth(s) / 4096 && std::fabs(jump) > shift &&
         std::fabs(at(right) - at(left) - jump) < std::fabs(jump) / 2;
}

double Width(Interval a) { return a.Hi - a.Lo; }
double Infinity() { return INFINITY; }

bool Chosen(const char* name) {
  const char* list = std::getenv("ORVANA_SPECIAL_FUNCTIONS");
  if (list == nullptr) return true;
  return ("," + std::string(list) + ",").find("," + std::string(name) + ",") != std::string::npos;
}

int Setting(const char* name, int otherwise) {
  const char* n = std::getenv(name);
  return n != nullptr ? std::atoi(n) : otherwise;
}

TEST(SpecialEnclosures, HoldEveryValueAndCodeOfTheCall) {
  const int count = Setting("ORVANA_SPECIAL_BOXES", 3000);
  const int jumpEvery = std::max(1, Setting("ORVANA_SPECIAL_JUMP_EVERY", 1));
  for (const Subject& s : Subjects()) {
    if (!Chosen(s.name)) continue;
    Boxes boxes(20261217);
    long points = 0, continuous = 0, bisected = 0;
    int findings = 0;
    for (int i = 0; i < count && findings < 5; ++i) {
      const Interval x = boxes.Side(s.lo, s.hi, s.special);
      const Interval second = s.second == Second::None ? Interval{} : boxes.Side(-3, 4, s.seconds);
      const Enclosed e = Enclose(s, x, second);
      const std::vector<double> xs = boxes.Points(x, s.special);
      const std::vector<double> seconds = s.second == Second::None ? std::vector<double>{0}
                                                                   : boxes.Points(second, s.seconds);
      for (std::size_t k = 0; k < xs.size(); ++k) {
        const double px = xs[k];
        const double ps = seconds[k % seconds.size()];
        const Call c = Evaluate(s, px, ps);
        ++points;
        const bool inside = std::isnan(c.value) ? e.unbounded : e.value.Lo <= c.value && c.value <= e.value.Hi;
        const bool coded = (e.codes >> c.code & 1) != 0;
        if (inside && coded) continue;
        ++findings;
        ADD_FAILURE() << Describe(s, x, second, px, ps) << ": value " << c.value << " code " << int(c.code)
                      << ", enclosure [" << e.value.Lo << ", " << e.value.Hi << "] codes " << int(e.codes);
      }
      if (!e.continuous || ++continuous % jumpEvery != 0) continue;
      ++bisected;
      const double ps = seconds.back();
      const auto alongX = [&](double px) { return Evaluate(s, px, ps).value; };
      const auto widthX = [&](double px) { return Width(Enclose(s, {px, px}, {ps, ps}).value); };
      if (x.Lo < x.Hi && HoldsJump(alongX, widthX, x.Lo, x.Hi)) {
        ++findings;
        ADD_FAILURE() << Describe(s, x, second, x.Lo, ps) << ": claimed continuous, jumps along X";
      }
      if (s.second == Second::None || second.Lo == second.Hi) continue;
      const double px = xs.back();
      const auto alongSecond = [&](double q) { return Evaluate(s, px, q).value; };
      const auto widthSecond = [&](double q) { return Width(Enclose(s, {px, px}, {q, q}).value); };
      if (HoldsJump(alongSecond, widthSecond, second.Lo, second.Hi)) {
        ++findings;
        ADD_FAILURE() << Describe(s, x, second, px, second.Lo) << ": claimed continuous, jumps along the second";
      }
    }
    std::printf("%-8s %d boxes, %ld points, %ld boxes claimed continuous, %ld of them bisected for jumps\n", s.name,
                count, points, continuous, bisected);
  }
}

// The steps where a loop's number of passes changes, found by scanning
// (a second difference far above its neighbours'), must each make every
// box around them jump.
// Enclosures of narrow boxes are as narrow as the stated error allows, and
// say what the call does at the routines' edges.
TEST(SpecialEnclosures, NarrowAndSharpCases) {
  struct Row {
    int line;
    const char* name;
    Interval x, second;
    double widest;  // of the enclosure
    bool continuous;
    std::uint8_t codes;
  };
  const std::uint8_t kept = interval::Code(2);
  const std::uint8_t cleared = interval::Code(0);
  const Row rows[] = {
      {__LINE__, "GAMMA", {2.5, 2.5 + 1e-9}, {}, 2e-6, true, kept},
      {__LINE__, "GAMMA", {-1, -1}, {}, 0, false, interval::Code(4)},
      {__LINE__, "GAMMA", {-0.6, -0.4}, {}, 0.21, true, kept},
      {__LINE__, "GAMMALN", {3, 3 + 1e-9}, {}, 3e-9, true, cleared},
      {__LINE__, "GAMMALN", {-0.7, -0.3}, {}, 0, false, interval::Code(4)},
      {__LINE__, "DIGAMMA", {-2.5, -2.5 + 1e-9}, {}, 1e-8, true, cleared},
      {__LINE__, "DIGAMMA", {-2.000001, -2.0000005}, {}, 0, false, interval::Code(4)},
      {__LINE__, "BETA", {2.5, 2.5 + 1e-9}, {3, 3}, 2e-7, true, kept},
      {__LINE__, "BETA", {2, 2 + 1e-9}, {3, 3}, 4e-7, false, kept},
      {__LINE__, "BESSJ0", {1, 1 + 1e-9}, {}, 3e-8, true, cleared},
      {__LINE__, "BESSJ0", {7.99, 8.01}, {}, 0.01, false, cleared},
      {__LINE__, "BESSJ1", {-30, -30 + 1e-9}, {}, 2e-9, true, cleared},
      {__LINE__, "SI", {1, 1 + 1e-9}, {}, 1e-4, true, kept},
      {__LINE__, "CI", {-1, 1}, {}, Infinity(), false, kept | interval::Code(2)},
      {__LINE__, "EI", {5, 5 + 1e-9}, {}, 5e-4, true, kept},
      {__LINE__, "AI", {-5, -5 + 1e-12}, {}, 1e-12, true, kept},
      {__LINE__, "AI", {25.7, 25.8}, {}, 1e-38, false, kept},
      {__LINE__, "BI", {25.7, 25.8}, {}, Infinity(), false, kept | interval::Code(4)},
      {__LINE__, "SN", {1, 1 + 1e-9}, {0.5, 0.5}, 1e-7, true, kept},
      {__LINE__, "CN", {1, 1 + 1e-9}, {0.999, 1.001}, Infinity(), false, kept},
      {__LINE__, "DN", {2, 2 + 1e-9}, {1.5, 1.5}, 2e-7, true, kept},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "line " << row.line << ": " << row.name);
    const Subject* s = nullptr;
    static const std::vector<Subject> subjects = Subjects();
    for (const Subject& candidate : subjects)
      if (std::string(candidate.name) == row.name) s = &candidate;
    ASSERT_NE(s, nullptr);
    const Enclosed e = Enclose(*s, row.x, row.second);
    EXPECT_LE(e.value.Hi - e.value.Lo, row.widest);
    EXPECT_EQ(e.continuous, row.continuous);
    EXPECT_EQ(e.codes, row.codes);
  }
}

// Steps of at() on [lo, hi]: where a second difference at spacing h stands
// far above the one before, halving towards the half that departs more from
// the slope outside locates the step to neighbouring doubles.
std::vector<double> StepsAlong(const std::function<double(double)>& at, double lo, double hi, double h) {
  std::vector<double> steps;
  double a = at(lo), b = at(lo + h), c = at(lo + 2 * h);
  double previous = 0;
  for (double x = lo + 2 * h; x < hi; x += h) {
    const double curve = std::fabs(c - 2 * b + a);
    if (curve > 1e-10 * (1 + std::fabs(b)) && curve > 64 * previous) {
      const double slope = (b - a) / h;
      double s = x - h, t = x;
      for (int i = 0; i < 200; ++i) {
        const double m = s + (t - s) / 2;
        if (m <= s || m >= t) break;
        const double left = std::fabs(at(m) - at(s) - slope * (m - s));
        const double right = std::fabs(at(t) - at(m) - slope * (t - m));
        if (left >= right) t = m;
        else s = m;
      }
      if (std::fabs(at(t) - at(s)) > 1e-12 * (1 + std::fabs(b))) steps.push_back(s);
    }
    previous = std::max(curve, 1e-300);
    a = b;
    b = c;
    c = at(x + h);
  }
  return steps;
}

TEST(SpecialEnclosures, StepsOfTheLoopsAreJumps) {
  const Subject none{};
  const struct {
    const char* name;
    Interval (*one)(Interval, Flow&);
    double lo, hi, h;
  } scans[] = {
      {"SI", interval::SineIntegral, 0.5, 12, 4e-5},
      {"CI", interval::CosineIntegral, 0.5, 12, 4e-5},
      {"EI", interval::ExpIntegral, 0.5, 12, 4e-5},
      {"AI", interval::AiryAi, -2.08, 2.08, 2e-6},
      {"BI", interval::AiryBi, 2, 8.3, 2e-6},
  };
  for (const auto& scan : scans) {
    Subject s = none;
    s.name = scan.name;
    s.one = scan.one;
    const auto at = [&](double x) { return Evaluate(s, x, 0).value; };
    const std::vector<double> steps = StepsAlong(at, scan.lo, scan.hi, scan.h);
    EXPECT_FALSE(steps.empty()) << scan.name;
    for (const double x : steps)
      for (const double w : {1e-12, 1e-9, 1e-6, 1e-3}) {
        const Interval box{x - w, std::nextafter(x, INFINITY) + w / 3};
        EXPECT_FALSE(Enclose(s, box, {}).continuous) << std::setprecision(17) << scan.name << " step at " << x;
      }
    std::printf("%-4s %zu steps of the loop\n", scan.name, steps.size());
  }
}

}  // namespace
}  // namespace orvana::test
