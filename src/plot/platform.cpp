/*
 * Holds the idle flag, which starts at idle, and the default clock and field lookup behind the
 * platform interface.
 */
#include "plot/platform.h"

#include <chrono>

namespace orvana {

std::atomic<std::uint8_t> DrawingIdle{1};

std::int64_t Platform::ReadCounter() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

// Must match the nanoseconds of ReadCounter: a difference of 1'500'000'000 ticks divided by this
// is 1.5 seconds.
std::int64_t Platform::CounterFrequency() { return 1'000'000'000; }

std::string HeadlessPlatform::FieldText(InputField field) {
  switch (field) {
    case InputField::Equation: return fields_.Equation;
    case InputField::ParamStart: return fields_.ParamStart;
    case InputField::ParamEnd: return fields_.ParamEnd;
    case InputField::ParamStep: return fields_.ParamStep;
  }
  return {};
}

}  // namespace orvana
