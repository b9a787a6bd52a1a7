// Five presets written as C++ with the interpreter's long double steps: the
// practical limit for evaluating them.
#pragma once

#include <span>
#include <string_view>

namespace orvana::bench {

struct NativePreset {
  std::string_view name;
  double (*function)(double x, double y, double p);
};

std::span<const NativePreset> NativePresets();

}  // namespace orvana::bench
