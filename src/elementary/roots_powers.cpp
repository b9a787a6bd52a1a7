/*
 * Binds each public function to its entry in forms and leaves the choice between kernel and
 * extended formula to FastOrExtended; no arithmetic is done here.
 */
#include "elementary/roots_powers.h"

#include "elementary/fast_or_extended.h"

namespace orvana {

double RootOfOrder(double t, double order) { return FastOrExtended<forms::RootOfOrder>(t, order); }

PowerValue BoundedRoot(double t, double order, double bound) {
  return FastOrExtended<forms::BoundedRoot>(t, order, bound);
}

// The base comes first here, but second in LogarithmToBase.
PowerValue PowerOfBase(double base, double t, double bound) {
  return FastOrExtended<forms::PowerOfBase>(base, t, bound);
}

double GaussDensity(double t) { return FastOrExtended<forms::Gauss>(t); }

double LogarithmToBase(double t, double base) { return FastOrExtended<forms::LogarithmToBase>(t, base); }

}  // namespace orvana
