// Sample coordinates with full 53-bit significands, as a drawing produces
// them: random doubles over the ranges drawings sample, and the pixel grid of
// a random zoom computed as the tracer computes it. Short decimals would let
// wrong arithmetic (plain double instead of extended steps) pass.
#pragma once

#include <cmath>
#include <cstdint>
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

}  // namespace orvana::test
