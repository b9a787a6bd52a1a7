// The one sine and cosine of the expression language, shared by the
// trigonometric functions and the special functions, and their ratios.
//
// Arguments of magnitude 2^63 or more have sine and cosine 0: the x87
// reduction refuses them, and the language keeps that as its meaning.
#pragma once

namespace orvana {

// In extended precision, for formulas that go on computing with them.
long double ExtendedSine(double t);
long double ExtendedCosine(double t);

// ExtendedSine and ExtendedCosine rounded to double.
double Sine(double t);
double Cosine(double t);

// TAN: tanl(t), or 0 where ExtendedCosine(t) is 0 (tanl is not called).
// COT: ExtendedCosine(t) / ExtendedSine(t), or 0 where the sine is 0.
// SEC, CSC: 1 / ExtendedCosine(t), 1 / ExtendedSine(t), undefined where that
// is 0. Each formed in extended precision and rounded to double.
enum class Ratio { Tangent, Cotangent, Secant, Cosecant };

struct RatioValue {
  double value;
  bool defined;
};

RatioValue TrigonometricRatio(Ratio ratio, double t);

}  // namespace orvana
