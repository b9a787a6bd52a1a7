// SpecialFunction: the one entry to the routines that report failure by a
// flag.
#include "special/special.h"

namespace orvana {

double SpecialFunction(std::uint8_t kind, double x, double /*order*/,
                       bool& failed, std::uint8_t& evalError) {
  // Clearing first wipes out whatever the caller's evaluation reported so far,
  // the evaluation of x included.
  failed = false;
  evalError = 0;
  switch (kind) {
    case KindLnGamma:
      return LnGamma(x, failed);
    case KindBesselJ0:
      return BesselJ0(x);
    case KindBesselJ1:
      return BesselJ1(x);
    case KindDigamma:
      return Digamma(x, failed);
    default:
      return 0.0;
  }
}

}  // namespace orvana
