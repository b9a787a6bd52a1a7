// The arithmetic the language is defined in: each operation in x87 extended
// precision (64-bit significand), its result stored as a double.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

namespace orvana {

static_assert(std::numeric_limits<long double>::digits == 64,
              "every result is defined through x87 extended precision");

using Extended = long double;

inline double Stored(Extended v) { return static_cast<double>(v); }

// Equal as bit patterns: tells -0 from 0, and NaN equals a NaN of its bits.
inline bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace orvana
