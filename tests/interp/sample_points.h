// Sample coordinates with full 53-bit significands, as a drawing produces
// them: random doubles over the ranges drawings sample, and the pixel grid of
// a random zoom computed as the tracer computes it. Short decimals would let
// wrong arithmetic (plain double instead of extended steps) pass.
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

namespace orvana::test {

class SamplePoints {
 public:
  explicit SamplePoints(std::uint64_t seed) : random_(seed) {}

  // A random significand, sign and binary exponent from 2^-20 to 2^12.
  double Scattered() {
    const double significand = 1 + static_cast<double>(random_() >> 11) * 0x1p-53 * 2;
    const int exponent = Pick(33) - 20;
    return (Pick(2) ? -1 : 1) * std::ldexp(significand, exponent) / 2;
  }

  // Uniform in [-h, h] for a view half-width h of a random zoom.
  double InView() {
    const double h = HalfWidth();
    return (static_cast<double>(random_() >> 11) * 0x1p-53 * 2 - 1) * h;
  }

  // Values where the steps fail or round specially. None reaches 1e10: the
  // binomial "~" of such an r runs for billions of passes.
  double Special() {
    static constexpr double Values[] = {0.0, -0.0, 1e5, -1e5, 99999.99999999999, 1e-310, -3.0, 2.0, 1e154};
    return Values[Pick(static_cast<int>(std::size(Values)))];
  }

  double Any() {
    const int kind = Pick(10);
    if (kind < 4) return Scattered();
    if (kind < 9) return InView();
    return Special();
  }

  // The samples of one line: every `stride`-th pixel of a random zoom's grid
  // (c * d + min in extended precision, stored), or unrelated values.
  std::vector<double> Line(std::size_t n) {
    std::vector<double> line(n);
    if (Pick(3) == 0) {
      for (double& v : line) v = Any();
      return line;
    }
    const double h = HalfWidth();
    const int pixels = 50 + Pick(1000);
    const long double step = static_cast<long double>(2 * h) / pixels;
    const int stride = 1 + Pick(3);
    const int first = Pick(pixels) - pixels / 4;
    for (std::size_t i = 0; i < n; ++i)
      line[i] = static_cast<double>((first + static_cast<int>(i) * stride) * step - h);
    return line;
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  // 6 / 1.1^k for k from -60 to 60 (zoom presses), with a random last bit.
  double HalfWidth() {
    const double h = static_cast<double>(6 / std::pow(1.1L, Pick(121) - 60));
    return std::nextafter(h, Pick(2) ? 0.0 : 1e300);
  }

  std::mt19937_64 random_;
};

// Coordinates at the edges of the column kernels: their fallback bounds
// (2^20 for sine and cosine, the 2^63 rule), EXP's clamp at ±50, the
// logarithms' domain, multiples of pi/2, subnormals, NaN and infinities, each
// a few ulps to either side; mixed with ordinary full-precision points.
class EdgePoints {
 public:
  explicit EdgePoints(SamplePoints& points) : points_(points) {}

  double Any() {
    static constexpr double Values[] = {0.0, -0.0, 1.0, -1.0, 0x1p20, -0x1p20, 0x1p63, -0x1p63, 0x1p64, 1e300,
                                        50.0, -50.0, 709.0, 1e-310, 0x1p-1022, 1.5707963267948966,
                                        4.71238898038469, 3.141592653589793e6, 90.0, 180.0, -270.0, 1e10,
                                        2.0 / 3, 3.05e9, -3.0};
    const int kind = points_.Pick(8);
    if (kind == 0) return Unusual();
    if (kind > 4) return points_.Any();
    double v = Values[points_.Pick(static_cast<int>(std::size(Values)))];
    for (int steps = points_.Pick(4); steps > 0; --steps) v = std::nextafter(v, points_.Pick(2) ? -INFINITY : INFINITY);
    return v;
  }

  std::vector<double> Line(std::size_t n) {
    std::vector<double> line = points_.Line(n);
    for (double& v : line)
      if (points_.Pick(3) == 0) v = Any();
    return line;
  }

 private:
  double Unusual() {
    static constexpr double Values[] = {NAN, -NAN, INFINITY, -INFINITY};
    return Values[points_.Pick(static_cast<int>(std::size(Values)))];
  }

  SamplePoints& points_;
};

}  // namespace orvana::test
