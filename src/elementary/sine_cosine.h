// The one sine and cosine of the expression language, shared by the
// trigonometric functions and the special functions.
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

}  // namespace orvana
