// The fast sine, cosine, their ratios, exponential, logarithm and power
// against the extended routines they stand for, one value at a time and over
// a column; and presets dominated by them, compiled, over columns of blocks
// and in muparser, per sample.
#include <benchmark/benchmark.h>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <muParser.h>
#include <string>
#include <vector>

#include "bench.h"
#include "elementary/columns.h"
#include "elementary/exp_log.h"
#include "elementary/extended.h"
#include "elementary/fast_or_extended.h"
#include "elementary/hyperbolic.h"
#include "elementary/roots_powers.h"
#include "elementary/sine_cosine.h"
#include "interp/compiled.h"
#include "muparser_translation.h"
#include "plot/platform.h"
#include "plot/viewport.h"

namespace orvana::bench {
namespace {

// The column-pass points of sample_bench: 755 x 681 at zoom 1, every eighth
// column, rows 1, 4, 7, ...; kept as two columns of coordinates.
struct Grid {
  // Entry i of x and entry i of y are one point, so the two must grow together. Points of one
  // column lie next to each other and share the same x, which PresetBlocks needs to find its
  // blocks.
  std::vector<double> x;
  std::vector<double> y;
};

// Built on the first call and shared afterwards, so the checks, the timed loops and the per-value
// figures all rest on the same points. Columns 1, 9, ..., 753 are 95 and rows 1, 4, ..., 679 are
// 227, which makes 21565 points.
const Grid& Points() {
  static const Grid grid = [] {
    HeadlessPlatform platform;
    InterpreterGlobals state;
    DrawContext context{.Window = platform, .Interpreter = state};
    context.OffscreenImage = QImage(755, 681, QImage::Format_RGB32);
    SetUpViewport(context, -6, 6, {});
    const WorldView& view = context.View;
    // Widened before the division, so the step keeps its extended precision; a coordinate is
    // rounded just once, by Stored, when it goes into the grid.
    const Extended dx = static_cast<Extended>(view.XRange) / 755;
    const Extended dy = static_cast<Extended>(view.YRange) / 681;
    Grid g;
    // Columns outside, rows inside: the other nesting would scatter a column's points and leave
    // PresetBlocks with blocks of one point.
    for (int c = 1; c <= 755; c += 8) {
      for (int r = 1; r <= 681; r += 3) {
        g.x.push_back(Stored(c * dx + view.XMin));
        // Rows count downwards from the top edge, so y falls as r rises.
        g.y.push_back(Stored(view.YMax - r * dy));
      }
    }
    return g;
  }();
  return grid;
}

// The size of the grid, 21565. Buffers are sized by it, and it is the divisor that turns seconds
// per iteration into nanoseconds per value.
std::size_t Count() { return Points().x.size(); }

// --- Single routines -------------------------------------------------------

// The argument each routine sees in its preset: X+Y, X*Y, |X/2| and so on.
std::vector<double> Arguments(const std::string& routine) {
  const Grid& g = Points();
  std::vector<double> in(Count());
  // Sums, products and quotients are formed in extended precision and rounded once. A name that
  // matches none of the tests leaves its arguments at 0, so a new routine needs a line here.
  for (std::size_t i = 0; i < in.size(); ++i) {
    const Extended x = g.x[i];
    const Extended y = g.y[i];
    if (routine == "sine") in[i] = Stored(x + y);
    if (routine == "cosine") in[i] = Stored(x * y);
    if (routine == "exponential") in[i] = Stored(x - y);
    if (routine == "tangent") in[i] = Stored(x);
    if (routine == "cotangent") in[i] = Stored(y);
    if (routine == "secant" || routine == "cosecant") in[i] = Stored(x * y);
    // Adding 2^-20 keeps the argument above 0 even where x is 0, because both routines take its
    // logarithm. For x = -3 the argument is 1.5 + 2^-20.
    if (routine == "logarithm" || routine == "power") in[i] = Stored(std::fabs(x / 2) + 0x1p-20);
  }
  return in;
}

// Divided in extended precision, then rounded to a double. The reference and the fast power both
// take this rounded exponent; with different exponents their results could differ in the last bits
// and CheckRoutine would stop the program.
constexpr double TwoThirds = static_cast<double>(2 / Extended(3));

// The reference value of a routine: computed in extended precision and rounded once at the end.
// Names not tested here fall through to the power on the last line, so a new routine needs its own
// branch above it.
double ExtendedOf(const std::string& routine, double t) {
  if (routine == "sine") return Stored(ExtendedSine(t));
  if (routine == "cosine") return Stored(ExtendedCosine(t));
  // A zero cosine gives 0 instead of a division's infinity, and the cotangent does the same for a
  // zero sine. CheckRoutine expects the fast ratios to hold that same 0 at such a point.
  if (routine == "tangent") return ExtendedCosine(t) == 0 ? 0 : Stored(std::tan(Extended(t)));
  if (routine == "cotangent") return ExtendedSine(t) == 0 ? 0 : Stored(ExtendedCosine(t) / ExtendedSine(t));
  if (routine == "secant") return Stored(1 / ExtendedCosine(t));
  if (routine == "cosecant") return Stored(1 / ExtendedSine(t));
  if (routine == "exponential") return Stored(std::exp(Extended(t)));
  if (routine == "logarithm") return Stored(std::log(Extended(t)));
  // t^(2/3) as exp(2/3 * log t), which needs t > 0; Arguments sees to that with its small shift.
  return Stored(std::exp(TwoThirds * std::log(Extended(t))));
}

using Scalar = double (*)(double);
using Block = void (*)(const double*, double*, std::size_t);

// Binds the exponent and the bound so that the power fits the one-argument Scalar type. Only the
// value is passed on, and CheckRoutine compares it with the reference.
double PowerTwoThirds(double t) { return PowerOfPositive(t, TwoThirds, 16).value; }

// The stack buffers and exponent columns below have this length, so callers cut the grid into
// pieces of at most this many values.
constexpr std::size_t BlockSize = 256;

// n <= BlockSize.
void PowerTwoThirdsBlock(const double* in, double* out, std::size_t n) {
  // The block form reads one exponent per value, so a column of equal exponents is filled once and
  // reused. A larger n would read past its end and write past the end of beyond.
  static const std::vector<double> exponent(BlockSize, TwoThirds);
  bool beyond[BlockSize];
  PowerOfPositiveBlock(in, exponent.data(), 16, out, beyond, n);
}

// The ratios' values; the grid has no argument where SEC or CSC fails.
template <Ratio R>
double RatioScalar(double t) {
  // R is a template parameter so that each ratio becomes a plain function of one double, which the
  // table of routines can point to.
  return TrigonometricRatio(R, t).value;
}

// n <= BlockSize.
template <Ratio R>
void RatioColumn(const double* in, double* out, std::size_t n) {
  // RatioBlock writes RatioValue records, so the plain values are copied out afterwards. That copy
  // is part of the time measured for the block variant of the ratios.
  RatioValue value[BlockSize];
  RatioBlock(R, in, value, n);
  for (std::size_t i = 0; i < n; ++i) out[i] = value[i].value;
}

// The name does three jobs: it selects the arguments in Arguments, the reference formula in
// ExtendedOf and the middle part of the benchmark's name. It must therefore match the strings
// tested in those two functions.
struct Routine {
  const char* name;
  Scalar scalar;
  Block block;
};

// Registration and the printed table both follow this order. Each row is checked against
// ExtendedOf before its benchmarks are registered.
const Routine Routines[] = {
    {"sine", Sine, SineBlock},
    {"cosine", Cosine, CosineBlock},
    {"tangent", RatioScalar<Ratio::Tangent>, RatioColumn<Ratio::Tangent>},
    {"cotangent", RatioScalar<Ratio::Cotangent>, RatioColumn<Ratio::Cotangent>},
    {"secant", RatioScalar<Ratio::Secant>, RatioColumn<Ratio::Secant>},
    {"cosecant", RatioScalar<Ratio::Cosecant>, RatioColumn<Ratio::Cosecant>},
    {"exponential", Exponential, ExponentialBlock},
    {"logarithm", Logarithm, LogarithmBlock},
    {"power", PowerTwoThirds, PowerTwoThirdsBlock},
};

// One iteration is a whole pass over the grid. The body must handle exactly Count() values,
// because the item rate here and the later division in NanosecondsPerItem both assume it.
template <class Body>
void OverColumn(benchmark::State& state, Body body) {
  for (auto _ : state) body();
  state.SetItemsProcessed(state.iterations() * static_cast<long>(Count()));
}

// The arguments are prepared before the timed loop, so building them does not count.
void ExtendedRoutine(benchmark::State& state, std::string routine) {
  const std::vector<double> in = Arguments(routine);
  std::vector<double> out(in.size());
  OverColumn(state, [&] {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = ExtendedOf(routine, in[i]);
    // Tells the compiler that the results are used; otherwise it could drop computations whose
    // output nobody reads.
    benchmark::DoNotOptimize(out.data());
  });
}

// Calls the routine through its pointer once per value, where BlockRoutine makes one call for up
// to 256 values.
void ScalarRoutine(benchmark::State& state, Routine r) {
  const std::vector<double> in = Arguments(r.name);
  std::vector<double> out(in.size());
  OverColumn(state, [&] {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = r.scalar(in[i]);
    benchmark::DoNotOptimize(out.data());
  });
}

// Blocks of BlockSize, the size of a column batch.
void BlockRoutine(benchmark::State& state, Routine r) {
  const std::vector<double> in = Arguments(r.name);
  std::vector<double> out(in.size());
  OverColumn(state, [&] {
    // The last block is shorter: 21565 values are 84 blocks of 256 and one of 61, which the
    // minimum provides for.
    for (std::size_t i = 0; i < in.size(); i += BlockSize)
      r.block(&in[i], &out[i], std::min(BlockSize, in.size() - i));
    benchmark::DoNotOptimize(out.data());
  });
}

// Fast and extended must agree on every argument, or the timing means nothing.
void CheckRoutine(const Routine& r) {
  // Runs while the benchmarks are being registered, before anything is timed, and ends the program
  // with status 1 at the first difference. The blocks are cut as in BlockRoutine, so the short
  // last block is checked as well.
  const std::vector<double> in = Arguments(r.name);
  std::vector<double> out(in.size());
  for (std::size_t i = 0; i < in.size(); i += BlockSize)
    r.block(&in[i], &out[i], std::min(BlockSize, in.size() - i));
  for (std::size_t i = 0; i < in.size(); ++i) {
    const double expected = ExtendedOf(r.name, in[i]);
    // Compares values, not bits: 0 and -0 count as equal, while a NaN on either side counts as a
    // difference.
    if (r.scalar(in[i]) != expected || out[i] != expected) {
      // The %a format prints the argument in hexadecimal, without rounding, so the failing value
      // can be fed back exactly.
      std::fprintf(stderr, "fast %s differs at %a\n", r.name, in[i]);
      std::exit(1);
    }
  }
}

// --- Presets ----------------------------------------------------------------

// A preset's steps as the compiled form takes them, one block at a time:
// X+Y, X-Y, X*Y in extended precision rounded, the functions through the
// column forms. Valid on the grid (|X|, |Y| < 1e10: no operator limit).
using ColumnSteps = void (*)(const double* x, const double* y, double* out, std::size_t n);

// SIN(X+Y)-COS(X*Y)+1. The difference is rounded before 1 is added, since the compiled form is
// matched operator by operator; dropping the inner Stored could change the last bit. At x = y = 0
// the steps give 0 - 1 + 1 = 0, a point on the curve.
void Kurve1Steps(const double* x, const double* y, double* out, std::size_t n) {
  double a[BlockSize] = {}, b[BlockSize] = {};
  for (std::size_t i = 0; i < n; ++i) a[i] = Stored(Extended(x[i]) + y[i]);
  for (std::size_t i = 0; i < n; ++i) b[i] = Stored(Extended(x[i]) * y[i]);
  // Input and output are the same array here and in Kurve2Steps, so the block routines have to go
  // on allowing work in place.
  SineBlock(a, a, n);
  CosineBlock(b, b, n);
  for (std::size_t i = 0; i < n; ++i) out[i] = Stored(Extended(Stored(Extended(a[i]) - b[i])) + 1);
}

// SIN(X+Y)+SIN(X-Y). Where x = y the second argument is 0, so the result is just the sine of 2x.
void Kurve2Steps(const double* x, const double* y, double* out, std::size_t n) {
  double a[BlockSize] = {}, b[BlockSize] = {};
  for (std::size_t i = 0; i < n; ++i) a[i] = Stored(Extended(x[i]) + y[i]);
  for (std::size_t i = 0; i < n; ++i) b[i] = Stored(Extended(x[i]) - y[i]);
  SineBlock(a, a, n);
  SineBlock(b, b, n);
  for (std::size_t i = 0; i < n; ++i) out[i] = Stored(Extended(a[i]) + b[i]);
}

// Y^2-4*COS(X)-P*4 at P = 1.
void CatEyeSteps(const double* x, const double* y, double* out, std::size_t n) {
  double c[BlockSize] = {};
  // No operator comes before the cosine, so it reads the column of x directly and leaves it
  // unchanged.
  CosineBlock(x, c, n);
  for (std::size_t i = 0; i < n; ++i) {
    const double square = Stored(Extended(y[i]) * y[i]);
    const double fourCos = Stored(4 * Extended(c[i]));
    // The final 4 is P*4 with P fixed at 1, so these steps match the compiled form only while
    // ParamP is 1. For x = 0 and y = 3 the result is 9 - 4 - 4 = 1.
    out[i] = Stored(Extended(Stored(Extended(square) - fourCos)) - 4);
  }
}

// ABS(X/2)^(2/3)+ABS(Y/2)^(2/3)-1: a base 0 gives 0; a power beyond the
// bound gives 0 with code 2, after which the second power gives 0 too.
void AstroidSteps(const double* x, const double* y, double* out, std::size_t n) {
  static const std::vector<double> exponent(BlockSize, TwoThirds);
  double bx[BlockSize], by[BlockSize], px[BlockSize], py[BlockSize];
  bool overX[BlockSize], overY[BlockSize];
  for (std::size_t i = 0; i < n; ++i) bx[i] = std::fabs(Stored(Extended(x[i]) / 2));
  for (std::size_t i = 0; i < n; ++i) by[i] = std::fabs(Stored(Extended(y[i]) / 2));
  // Zero bases go through the block form with the rest, which keeps the call free of branches; the
  // loop below then ignores both the power and the flag at those places.
  PowerOfPositiveBlock(bx, exponent.data(), 16, px, overX, n);
  PowerOfPositiveBlock(by, exponent.data(), 16, py, overY, n);
  for (std::size_t i = 0; i < n; ++i) {
    // A failed first power forces both terms to 0, so the result is 0 + 0 - 1 = -1. Without
    // failures, x = 2 and y = 0 give the bases 1 and 0, hence 1 + 0 - 1 = 0, a point on the curve.
    const bool failedX = bx[i] != 0 && overX[i];
    const double first = bx[i] == 0 || failedX ? 0 : px[i];
    const double second = failedX || by[i] == 0 || overY[i] ? 0 : py[i];
    out[i] = Stored(Extended(Stored(Extended(first) + second)) - 1);
  }
}

// A null steps pointer means that no hand-made columns exist: CheckColumns then returns at once
// and no "columns" benchmark is registered.
struct PresetCase {
  const char* name;
  const char* equation;
  ColumnSteps steps;
};

// PrintFastMathSummary looks up "Kurve 1" by name to decide whether anything ran, so renaming that
// row means changing the lookup too.
const PresetCase PresetCases[] = {
    {"Kurve 1", "SIN(X+Y)-COS(X*Y)+1", Kurve1Steps},
    {"Kurve 2", "SIN(X+Y)+SIN(X-Y)", Kurve2Steps},
    {"Katzenaugen-Kurve", "Y^2-4*COS(X)-P*4", CatEyeSteps},
    {"Astroide", "ABS(X/2)^(2/3)+ABS(Y/2)^(2/3)-1", AstroidSteps},
    {"Quadratrix des Dinostratus", "X-Y*COT(Y/P)", nullptr},
    {"TAN(X)-Y", "TAN(X)-Y", nullptr},
};

// The compiled form takes x as an argument and the row through VarQ, so Y becomes Q:
// "X-Y*COT(Y/P)" turns into "X-Q*COT(Q/P)". Every capital Y is replaced, even within a longer
// word, so an equation whose function names contain one does not fit.
std::string WithQ(std::string text) {
  for (char& c : text)
    if (c == 'Y') c = 'Q';
  return text;
}

void PresetCompiled(benchmark::State& state, PresetCase p) {
  const CompiledExpression compiled(WithQ(p.equation));
  InterpreterGlobals& g = Globals();
  // These are the shared globals, which whole drawings are also given, so P is set here and not
  // assumed.
  g.ParamP = 1;
  const Grid& grid = Points();
  long negative = 0;
  OverColumn(state, [&] {
    for (std::size_t i = 0; i < Count(); ++i) {
      g.VarQ = grid.y[i];
      // Counting the negative results gives every evaluation a use at little cost. PresetMuparser
      // counts in the same way, so both loops carry the same extra work.
      negative += compiled.Evaluate(grid.x[i], g) < 0;
    }
    benchmark::DoNotOptimize(negative);
  });
}

// CompiledExpression::EvaluateBlock, each column of the grid as one block
// along Q, as the column pass asks for it.
void PresetBlocks(benchmark::State& state, PresetCase p) {
  const CompiledExpression compiled(WithQ(p.equation));
  InterpreterGlobals& g = Globals();
  g.ParamP = 1;
  const Grid& grid = Points();
  std::vector<double> values(Count());
  std::vector<std::uint8_t> errors(Count());
  OverColumn(state, [&] {
    // Each round takes the run of points with equal x: first 0 to 227, then 227 to 454, 95 blocks
    // in all. Comparing doubles exactly is right here because the points of one column store the
    // same computed x.
    for (std::size_t start = 0, end = 0; start < Count(); start = end) {
      while (end < Count() && grid.x[end] == grid.x[start]) ++end;
      compiled.EvaluateBlock(CompiledExpression::Along::Q, grid.x[start], &grid.y[start], end - start, &values[start],
                             &errors[start], g);
    }
    benchmark::DoNotOptimize(values.data());
  });
}

// Calls steps without a test, so it may be registered only for presets that have them.
void PresetColumns(benchmark::State& state, PresetCase p) {
  const Grid& grid = Points();
  std::vector<double> out(Count());
  OverColumn(state, [&] {
    for (std::size_t i = 0; i < Count(); i += BlockSize)
      p.steps(&grid.x[i], &grid.y[i], &out[i], std::min(BlockSize, Count() - i));
    benchmark::DoNotOptimize(out.data());
  });
}

void PresetMuparser(benchmark::State& state, std::string text) {
  double x = 0, y = 0, p = 1;
  // The parser is given the addresses of x, y and p, so assigning to them in the loop is what
  // moves it to the next point. They are declared before the parser and therefore outlive it.
  mu::Parser parser = MuparserFor(text, &x, &y, &p);
  const Grid& grid = Points();
  long negative = 0;
  OverColumn(state, [&] {
    for (std::size_t i = 0; i < Count(); ++i) {
      x = grid.x[i];
      y = grid.y[i];
      negative += parser.Eval() < 0;
    }
    benchmark::DoNotOptimize(negative);
  });
}

// The block steps must give the compiled form's bits on every point.
void CheckColumns(const PresetCase& p) {
  if (p.steps == nullptr) return;
  const CompiledExpression compiled(WithQ(p.equation));
  // A separate set of globals, so the check leaves the shared P and Q as they were.
  InterpreterGlobals g;
  g.ParamP = 1;
  const Grid& grid = Points();
  std::vector<double> out(Count());
  for (std::size_t i = 0; i < Count(); i += BlockSize)
    p.steps(&grid.x[i], &grid.y[i], &out[i], std::min(BlockSize, Count() - i));
  for (std::size_t i = 0; i < Count(); ++i) {
    g.VarQ = grid.y[i];
    if (compiled.Evaluate(grid.x[i], g) != out[i]) {
      std::fprintf(stderr, "column steps of %s differ at x=%a y=%a\n", p.name, grid.x[i], grid.y[i]);
      std::exit(1);
    }
  }
}

// Returns 0 for a benchmark that did not run, which callers test before they divide. An iteration
// of 0.00021565 s over 21565 values comes to 10 ns.
double NanosecondsPerItem(const std::map<std::string, double>& seconds, const std::string& name) {
  const auto it = seconds.find(name);
  return it == seconds.end() ? 0 : it->second * 1e9 / static_cast<double>(Count());
}

// --- Hyperbolic functions, roots, powers of P, GAUSS and LOG to a base -------

// What a function's typical equation hands it on the grid.
enum class GridArgument {
  X,
  HalfAbsX,  // |X|/2, which the domain tests of the roots and LOG let through
  XMinusY,
};

// Each as the extended formula and the fast routine, on the argument its
// typical equation hands it (Y-SINH(X), TANH(X-Y), Y-W3(X), Y^2-W4(X),
// Y-EXPP(X), X^2+Y^2-GAUSS(X), ...) at P = 3 (EXPP: P = 2).
struct FormulaRoutine {
  // Both forms are plain function pointers. The lambdas in the table therefore capture nothing,
  // and the bases reach them through PowerBase and LogBase.
  const char* name;
  double (*extended)(double);
  double (*fast)(double);
  GridArgument argument;
};

// A failure (exponent beyond the bound) as -1 in both forms.
double Failing(PowerValue v) { return v.beyond ? -1 : v.value; }

// P read at run time, as the language reads it, so that no logarithm of it is
// folded into a constant.
volatile double PowerP = 2;
volatile double LogP = 3;
double PowerBase() { return PowerP; }
double LogBase() { return LogP; }

template <Hyperbolic F>
double HyperbolicFast(double t) {
  return HyperbolicFunction(F, t);
}
template <Hyperbolic F>
double HyperbolicExtended(double t) {
  return forms::Hyperbolic::Rounded(t, F);
}

const FormulaRoutine FormulaRoutines[] = {
    {"sinh", HyperbolicExtended<Hyperbolic::Sine>, HyperbolicFast<Hyperbolic::Sine>, GridArgument::X},
    {"cosh", HyperbolicExtended<Hyperbolic::Cosine>, HyperbolicFast<Hyperbolic::Cosine>, GridArgument::X},
    {"tanh", HyperbolicExtended<Hyperbolic::Tangent>, HyperbolicFast<Hyperbolic::Tangent>, GridArgument::XMinusY},
    {"W3", [](double t) { return Stored(std::exp(std::log(Extended(t)) / 3)); },
     [](double t) { return RootOfOrder(t, 3); }, GridArgument::HalfAbsX},
    {"W4", [](double t) { return Stored(std::exp(std::log(Extended(t)) / 4)); },
     [](double t) { return RootOfOrder(t, 4); }, GridArgument::HalfAbsX},
    {"WP", [](double t) {
       // The bound applies to both signs of the exponent. The smallest argument is 2^-20, whose
       // logarithm is about -13.86; a third of that is -4.62, far from the bound.
       const Extended exponent = std::log(Extended(t)) / 3;
       return std::fabs(exponent) >= 50 ? -1 : Stored(std::exp(exponent));
     },
     [](double t) { return Failing(BoundedRoot(t, 3, 50)); }, GridArgument::HalfAbsX},
    {"EXPP", [](double t) {
       // Only large positive exponents fail here; large negative ones simply give tiny values.
       // With P = 2 and t = 3 the exponent is about 2.079 and the result about 8, and the bound is
       // reached near t = 72.1.
       const Extended exponent = Extended(t) * std::log(Extended(PowerBase()));
       return exponent >= 50 ? -1 : Stored(std::exp(exponent));
     },
     [](double t) { return Failing(PowerOfBase(PowerBase(), t, 50)); }, GridArgument::X},
    {"GAUSS", [](double t) { return Stored(std::exp(-(Extended(t) * t) / 2) / 2.506628274631L); }, GaussDensity,
     GridArgument::X},
    {"LOG", [](double t) { return Stored(std::log(Extended(t)) / std::log(Extended(LogBase()))); },
     [](double t) { return LogarithmToBase(t, LogBase()); }, GridArgument::HalfAbsX},
};

std::vector<double> FormulaArguments(const FormulaRoutine& r) {
  const Grid& g = Points();
  std::vector<double> in(Count());
  for (std::size_t i = 0; i < in.size(); ++i) {
    switch (r.argument) {
      case GridArgument::X: in[i] = g.x[i]; break;
      // The 2^-20 shift serves the same purpose as in Arguments: W3, W4, WP and LOG all take the
      // logarithm of this value.
      case GridArgument::HalfAbsX: in[i] = Stored(std::fabs(Extended(g.x[i]) / 2) + 0x1p-20); break;
      case GridArgument::XMinusY: in[i] = Stored(Extended(g.x[i]) - g.y[i]); break;
    }
  }
  return in;
}

// The form is picked before the loop and both are called through a pointer, so the call costs the
// same on either side. The pointer r refers to the static table and stays valid when the benchmark
// runs after registration.
template <bool Fast>
void FormulaRoutineTimed(benchmark::State& state, const FormulaRoutine* r) {
  const std::vector<double> in = FormulaArguments(*r);
  std::vector<double> out(in.size());
  const auto routine = Fast ? r->fast : r->extended;
  OverColumn(state, [&] {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = routine(in[i]);
    benchmark::DoNotOptimize(out.data());
  });
}

void CheckFormulaRoutine(const FormulaRoutine& r) {
  for (const double t : FormulaArguments(r)) {
    // Stricter than CheckRoutine: comparing bits tells 0 from -0 and accepts a NaN only if both
    // forms give the same one.
    if (std::bit_cast<std::uint64_t>(r.fast(t)) != std::bit_cast<std::uint64_t>(r.extended(t))) {
      std::fprintf(stderr, "fast %s differs at %a\n", r.name, t);
      std::exit(1);
    }
  }
}

// The caller passes in add, so these benchmarks get the same minimum time and repetitions as the
// others.
void RegisterFormulaRoutines(const auto& add) {
  for (const FormulaRoutine& r : FormulaRoutines) {
    CheckFormulaRoutine(r);
    const std::string base = std::string("fastmath/") + r.name + "/";
    add(base + "extended", FormulaRoutineTimed<false>, &r);
    add(base + "fast", FormulaRoutineTimed<true>, &r);
  }
}

void PrintFormulaRoutines(const std::map<std::string, double>& seconds) {
  bool header = false;
  for (const FormulaRoutine& r : FormulaRoutines) {
    const std::string base = std::string("fastmath/") + r.name + "/";
    const double extended = NanosecondsPerItem(seconds, base + "extended");
    const double fast = NanosecondsPerItem(seconds, base + "fast");
    if (extended == 0 || fast == 0) continue;
    // The heading waits for the first row that has both times, so a run without these benchmarks
    // prints nothing here.
    if (!header) {
      std::printf("\nHyperbolic functions, roots, powers of P, GAUSS, LOG to a base on grid arguments (ns per "
                  "value):\n");
      std::printf("%-12s %9s %9s %9s\n", "routine", "extended", "fast", "ext/fast");
      header = true;
    }
    std::printf("%-12s %9.1f %9.1f %9.2f\n", r.name, extended, fast, extended / fast);
  }
}

}  // namespace

// The checks run here, before main hands the command line to the library, so they are made even
// when a filter later leaves out these benchmarks.
void RegisterFastMathBenchmarks() {
  // No real or manual time is requested, so CollectingReporter takes the CPU time, and of the
  // three repetitions it keeps the median.
  auto add = [](const std::string& name, auto function, auto argument) {
    benchmark::RegisterBenchmark(name.c_str(), function, argument)
        ->MinTime(0.05)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
  };
  for (const Routine& r : Routines) {
    CheckRoutine(r);
    const std::string base = std::string("fastmath/") + r.name + "/";
    add(base + "extended", ExtendedRoutine, std::string(r.name));
    add(base + "scalar", ScalarRoutine, r);
    add(base + "block", BlockRoutine, r);
  }
  for (const PresetCase& p : PresetCases) {
    CheckColumns(p);
    const std::string base = std::string("fastpreset/") + p.name + "/";
    add(base + "compiled", PresetCompiled, p);
    add(base + "blocks", PresetBlocks, p);
    if (p.steps != nullptr) add(base + "columns", PresetColumns, p);
    // An equation that cannot be translated gets no muparser benchmark, and the summary then
    // leaves out its row.
    if (const auto translated = ToMuparser(p.equation)) add(base + "muparser", PresetMuparser, *translated);
  }
  RegisterFormulaRoutines(add);
}

void PrintFastMathSummary(const std::map<std::string, double>& seconds) {
  PrintFormulaRoutines(seconds);
  // One benchmark stands for each table: when neither of the two ran, both tables and their
  // headings are left out.
  if (NanosecondsPerItem(seconds, "fastmath/sine/extended") == 0 &&
      NanosecondsPerItem(seconds, "fastpreset/Kurve 1/compiled") == 0)
    return;
  std::printf("\nFast routines on the column-pass arguments of their presets (ns per value):\n");
  std::printf("%-12s %9s %9s %9s %9s %9s\n", "routine", "extended", "scalar", "block", "ext/scl", "ext/blk");
  for (const Routine& r : Routines) {
    const std::string base = std::string("fastmath/") + r.name + "/";
    const double extended = NanosecondsPerItem(seconds, base + "extended");
    const double scalar = NanosecondsPerItem(seconds, base + "scalar");
    const double block = NanosecondsPerItem(seconds, base + "block");
    if (extended == 0 || scalar == 0 || block == 0) continue;
    // Ratios above 1 favour the fast routine: 20 ns extended against 8 ns per value in blocks
    // prints 2.50.
    std::printf("%-12s %9.1f %9.1f %9.1f %9.2f %9.2f\n", r.name, extended, scalar, block, extended / scalar,
                extended / block);
  }
  std::printf("\nPresets per sample (ns): compiled, blocks (EvaluateBlock), hand-made block columns, muparser "
              "(target: blocks <= 1.0x muparser)\n");
  for (const PresetCase& p : PresetCases) {
    const std::string base = std::string("fastpreset/") + p.name + "/";
    const double compiled = NanosecondsPerItem(seconds, base + "compiled");
    const double blocks = NanosecondsPerItem(seconds, base + "blocks");
    const double columns = NanosecondsPerItem(seconds, base + "columns");
    const double muparser = NanosecondsPerItem(seconds, base + "muparser");
    // Only the compiled and muparser times are required. A preset without hand-made steps shows
    // 0.0 in the columns place and a ratio of 0.00.
    if (compiled == 0 || muparser == 0) continue;
    std::printf("%-20s %8.1f %8.1f %8.1f %8.1f   compiled/muparser %.2f, blocks/muparser %.2f, columns/muparser "
                "%.2f\n",
                p.name, compiled, blocks, columns, muparser, compiled / muparser, blocks / muparser,
                columns / muparser);
  }
}

}  // namespace orvana::bench
