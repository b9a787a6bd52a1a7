#include "native_presets.h"

#include <array>
#include <cmath>

#include "elementary/extended.h"

namespace orvana::bench {
namespace {

constexpr double Limit = 1e10;

// Each operation rounds once to double from extended precision, and the
// guards that decide a value are kept, so the results match bit for bit.
double Add(double l, double r) { return Stored(Extended(l) + r); }
double Sub(double l, double r) { return Stored(Extended(l) - r); }
double Mul(double l, double r) {
  if (std::fabs(l) >= Limit || std::fabs(r) >= Limit) return Limit;
  return Stored(Extended(l) * r);
}
double Div(double l, double r) { return r == 0 ? Limit : Stored(Extended(l) / r); }
double Square(double b) { return Stored(Extended(b) * b); }
double Cube(double b) { return Stored(Extended(b) * b * b); }
double Clamp(double v) { return v > Limit ? Limit : v; }

// X*X+Y*Y-4
double Kreis(double x, double y, double) { return Clamp(Sub(Add(Mul(x, x), Mul(y, y)), 4)); }

// X^2/9+Y^2/4-1
double Ellipse(double x, double y, double) { return Clamp(Sub(Add(Div(Square(x), 9), Div(Square(y), 4)), 1)); }

// X-Y^2
double Parabel(double x, double y, double) { return Clamp(Sub(x, Square(y))); }

// X^3+Y^3-3*P*X*Y
double KartesischesBlatt(double x, double y, double p) {
  return Clamp(Sub(Add(Cube(x), Cube(y)), Mul(Mul(Mul(3, p), x), y)));
}

// (X*X+Y*Y)^2-2*P*P*(X*X-Y*Y)
double Lemniskate(double x, double y, double p) {
  return Clamp(Sub(Square(Add(Mul(x, x), Mul(y, y))), Mul(Mul(Mul(2, p), p), Sub(Mul(x, x), Mul(y, y)))));
}

constexpr std::array<NativePreset, 5> Natives{{
    {"Kreis", Kreis},
    {"Ellipse", Ellipse},
    {"Parabel", Parabel},
    {"Kartesisches Blatt", KartesischesBlatt},
    {"Bernoullische Lemniskate", Lemniskate},
}};

}  // namespace

std::span<const NativePreset> NativePresets() { return Natives; }

}  // namespace orvana::bench
