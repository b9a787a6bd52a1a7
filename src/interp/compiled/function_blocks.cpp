#include "interp/compiled/function_blocks.h"

#include <algorithm>
#include <array>

#include "elementary/columns.h"
#include "elementary/exp_log.h"
#include "interp/language/vocabulary.h"
#include "interp/scalar/function_table.h"
#include "interp/scalar/functions.h"

namespace orvana {
namespace {

// The column form of a function's routine: out[i] exactly what the scalar
// routine gives for in[i].
using Column = void (*)(const double* in, double* out, std::size_t n);

// What the function does to its argument before the routine, per sample:
// EXP clamps (and sets a code), the degree functions convert.
using Prepare = double (*)(double t, std::uint8_t& error);

double Unchanged(double t, std::uint8_t&) { return t; }

double InRadians(double t, std::uint8_t&) { return Radians(t); }

// EXP: beyond ±50 the argument is ±50 and the code 4.
double ClampedExponent(double t, std::uint8_t& error) {
  if (t > 50 || t < -50) {
    error = 4;
    return t > 50 ? 50 : -50;
  }
  return t;
}

void ScaledLogarithmColumn(const double* in, double* out, std::size_t n, long double factor) {
  for (std::size_t i = 0; i < n; ++i) out[i] = ScaledLogarithm(in[i], factor);
}
void LgColumn(const double* in, double* out, std::size_t n) { ScaledLogarithmColumn(in, out, n, LgFactor); }
void LdColumn(const double* in, double* out, std::size_t n) { ScaledLogarithmColumn(in, out, n, LdFactor); }

constexpr std::size_t Chunk = 256;

// ApplyFunction's order per sample: the row's domain test (value 0, code 2),
// then the preparation, then the routine. A failing sample lends the routine
// the argument 2, which the logarithms take on their fast path.
template <Column C, Prepare P>
void ColumnKernel(int code, const FunctionBlock& block, InterpreterGlobals&) {
  const Outside outside = FindFunction(code)->outside;
  if (P == &Unchanged && outside == nullptr) {
    C(block.arguments, block.values, block.n);
    return;
  }
  std::array<double, Chunk> argument;
  std::array<bool, Chunk> failed;
  for (std::size_t start = 0; start < block.n; start += Chunk) {
    const std::size_t count = std::min(Chunk, block.n - start);
    std::uint8_t* errors = block.errors + start;
    double* values = block.values + start;
    for (std::size_t i = 0; i < count; ++i) {
      const double t = block.arguments[start + i];
      failed[i] = outside != nullptr && outside(t);
      argument[i] = failed[i] ? 2 : P(t, errors[i]);
    }
    C(argument.data(), values, count);
    for (std::size_t i = 0; i < count; ++i) {
      if (!failed[i]) continue;
      values[i] = 0;
      errors[i] = 2;
    }
  }
}

// TAN, COT, SEC, CSC and the degree forms: where SEC's or CSC's
// denominator is 0, DomainError's value 0 and code 2.
template <Ratio R, Prepare P>
void RatioKernel(int, const FunctionBlock& block, InterpreterGlobals&) {
  std::array<double, Chunk> argument;
  std::array<RatioValue, Chunk> ratio;
  for (std::size_t start = 0; start < block.n; start += Chunk) {
    const std::size_t count = std::min(Chunk, block.n - start);
    std::uint8_t* errors = block.errors + start;
    double* values = block.values + start;
    for (std::size_t i = 0; i < count; ++i) argument[i] = P(block.arguments[start + i], errors[i]);
    RatioBlock(R, argument.data(), ratio.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
      values[i] = ratio[i].defined ? ratio[i].value : 0;
      if (!ratio[i].defined) errors[i] = 2;
    }
  }
}

struct WiredFunction {
  std::string_view name;
  FunctionBlockKernel kernel;
};

// The functions whose value is one routine of the fast column forms applied
// to the argument (after its domain test, clamp or conversion). LOG, WP and
// the hyperbolic functions compute on with the extended logarithm and
// exponential: they stay per sample.
constexpr WiredFunction Wired[] = {
    {"SIN", ColumnKernel<SineBlock, Unchanged>},
    {"COS", ColumnKernel<CosineBlock, Unchanged>},
    {"SINW", ColumnKernel<SineBlock, InRadians>},
    {"COSW", ColumnKernel<CosineBlock, InRadians>},
    {"TAN", RatioKernel<Ratio::Tangent, Unchanged>},
    {"COT", RatioKernel<Ratio::Cotangent, Unchanged>},
    {"SEC", RatioKernel<Ratio::Secant, Unchanged>},
    {"CSC", RatioKernel<Ratio::Cosecant, Unchanged>},
    {"TANW", RatioKernel<Ratio::Tangent, InRadians>},
    {"COTW", RatioKernel<Ratio::Cotangent, InRadians>},
    {"EXP", ColumnKernel<ExponentialBlock, ClampedExponent>},
    {"EHOCH", ColumnKernel<ExponentialBlock, ClampedExponent>},
    {"LN", ColumnKernel<LogarithmBlock, Unchanged>},
    {"LG", ColumnKernel<LgColumn, Unchanged>},
    {"LD", ColumnKernel<LdColumn, Unchanged>},
};

using KernelIndex = std::array<FunctionBlockKernel, FunctionTable.size() + 1>;

KernelIndex BuildIndex() {
  KernelIndex index;
  index.fill(&ApplyFunctionPerSample);
  for (const WiredFunction& w : Wired) index[static_cast<std::size_t>(FunctionCode(w.name))] = w.kernel;
  return index;
}

}  // namespace

void ApplyFunctionPerSample(int code, const FunctionBlock& block, InterpreterGlobals& g) {
  for (std::size_t i = 0; i < block.n; ++i) {
    if (block.q != nullptr) g.VarQ = block.q[i];
    g.EvalError = block.errors[i];
    block.values[i] = ApplyFunction(code, block.arguments[i], g);
    block.errors[i] = g.EvalError;
  }
}

FunctionBlockKernel FunctionBlockKernelFor(int code) {
  static const KernelIndex index = BuildIndex();
  if (code < 0 || static_cast<std::size_t>(code) >= index.size()) return &ApplyFunctionPerSample;
  return index[static_cast<std::size_t>(code)];
}

}  // namespace orvana
