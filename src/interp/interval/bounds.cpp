#include "interp/interval/bounds.h"

namespace orvana::interval::bounds {
namespace {

bool HasFusedMultiplyAdd() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma");
}

}  // namespace

const bool FusedErrors = HasFusedMultiplyAdd();

// flatten keeps the error terms inside, where they are fused.
[[gnu::target("fma"), gnu::flatten]] Interval FusedMultiply(Interval a, Interval b) { return Multiply<true>(a, b); }
[[gnu::target("fma"), gnu::flatten]] Interval FusedSquare(Interval a) { return Square<true>(a); }

}  // namespace orvana::interval::bounds
