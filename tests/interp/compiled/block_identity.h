// One line of samples three ways: as a block, by the per-sample compiled
// form and by reading the text anew, each sample with the globals its
// predecessor left. Every sample must give the same value bits and EvalError
// all three ways, and P and the random seed must end the same.
#pragma once

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "elementary/extended.h"
#include "interp/compiled.h"
#include "interp/fktint.h"

namespace orvana::test {

inline InterpreterGlobals BlockStartState(double p) {
  InterpreterGlobals g;
  g.ParamP = p;
  g.RandomSeed = 12345;
  g.ConstK = {1.5, -2, 3, 0, 7};
  g.UserFunctions = {"X*X+P", "F1(X)+1", "X;3", "F5(X)", "F4(X)"};
  return g;
}

// Returns false after the first difference, which it reports.
inline bool ExpectSameLine(const std::string& text, const CompiledExpression& compiled,
                           CompiledExpression::Along along, double fixed, const std::vector<double>& line,
                           double p) {
  const std::size_t n = line.size();
  std::vector<double> values(n);
  std::vector<std::uint8_t> errors(n);
  InterpreterGlobals block = BlockStartState(p);
  compiled.EvaluateBlock(along, fixed, line.data(), n, values.data(), errors.data(), block);
  InterpreterGlobals single = BlockStartState(p);
  InterpreterGlobals reading = BlockStartState(p);
  const bool alongQ = along == CompiledExpression::Along::Q;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = alongQ ? fixed : line[i];
    single.VarQ = reading.VarQ = alongQ ? line[i] : fixed;
    const double bySample = compiled.Evaluate(x, single);
    const double byReading = EvalExpression(text, x, reading);
    const bool same = SameBits(values[i], bySample) && SameBits(bySample, byReading) &&
                      errors[i] == single.EvalError && single.EvalError == reading.EvalError;
    if (!same) {
      ADD_FAILURE() << std::hexfloat << "\"" << text << "\" sample " << i << " of " << n << " at X=" << x
                    << " Q=" << single.VarQ << " P=" << p << ": block " << values[i] << "/" << int(errors[i])
                    << ", per sample " << bySample << "/" << int(single.EvalError) << ", reading " << byReading
                    << "/" << int(reading.EvalError);
      return false;
    }
  }
  const bool sameEnd = SameBits(block.ParamP, single.ParamP) && SameBits(single.ParamP, reading.ParamP) &&
                       block.RandomSeed == single.RandomSeed && single.RandomSeed == reading.RandomSeed;
  if (!sameEnd) {
    ADD_FAILURE() << "\"" << text << "\": P " << block.ParamP << "/" << single.ParamP << "/" << reading.ParamP
                  << ", seed " << block.RandomSeed << "/" << single.RandomSeed << "/" << reading.RandomSeed;
    return false;
  }
  return true;
}

}  // namespace orvana::test
