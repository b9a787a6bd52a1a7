// The special functions of the expression language: Gamma family, Bessel J0
// and J1, the integral functions Si, Ci and Ei, Airy Ai and Bi, and the Jacobi
// elliptic functions. Stateless, no allocation, standard library only.
//
// Two failure conventions: the routines reached through SpecialFunction raise
// a flag and return 0; Gamma and the integral functions write the
// interpreter's error code (passed in, so the library needs none of the
// interpreter's globals).
#pragma once

#include <cstdint>

namespace orvana {

// Kinds of SpecialFunction that have a routine.
inline constexpr std::uint8_t KindLnGamma = 2;
inline constexpr std::uint8_t KindBesselJ0 = 4;
inline constexpr std::uint8_t KindBesselJ1 = 5;
inline constexpr std::uint8_t KindDigamma = 16;

// Clears `failed` and `evalError`, then computes the routine of `kind` at x.
// `order` is used by no kind. A kind without a routine returns 0, flag clear.
double SpecialFunction(std::uint8_t kind, double x, double order, bool& failed,
                       std::uint8_t& evalError);

// On failure: evalError = 4, result 0; otherwise evalError is untouched.
double Gamma(double x, std::uint8_t& evalError);

// On failure: failed = true, result 0; the flag is never cleared here.
double LnGamma(double x, bool& failed);
double Digamma(double x, bool& failed);

double BesselJ0(double x);
double BesselJ1(double x);

// On failure (argument outside the series' range, or NaN): evalError = 2,
// result 0; otherwise evalError is untouched.
double SineIntegral(double x, std::uint8_t& evalError);
double CosineIntegral(double x, std::uint8_t& evalError);
double ExpIntegral(double x, std::uint8_t& evalError);

void Airy(double x, double& ai, double& bi);

// mc is the complementary parameter 1 - k*k of the modulus k.
void JacobiElliptic(double u, double mc, double& sn, double& cn, double& dn);

}  // namespace orvana
