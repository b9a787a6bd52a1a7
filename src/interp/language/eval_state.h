// The reading state of one evaluation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interp/reading_failures.h"

namespace orvana {

// Positions are 1-based; a position outside 1..Length reads as character 0.
// The stack of pending operators lives in the activations of
// ParseOperatorChain, each of which saves and restores the pending pair.
struct EvalState {
  std::string Text;
  double X = 0;
  std::int32_t Position = 1;
  std::int32_t Length = 0;
  std::int32_t ScanPosition = 0;
  char CurrentOp = 0;
  std::uint8_t CurrentPriority = 0;
  char PendingOp = 0;
  std::uint8_t PendingPriority = 0;
  int Depth = 0;  // open brackets, bars and calls
  // When set, each failure of reading that the text causes is added here.
  std::vector<ReadingFailure>* Failures = nullptr;

  char At(std::int32_t p) const { return p >= 1 && p <= Length ? Text[p - 1] : '\0'; }
};

// Brackets, bars and calls nest by recursion; beyond this depth the
// evaluation ends with 0 and EvalError 1 instead of exhausting the stack.
// Far deeper than anything typed by hand.
inline constexpr int MaxNestingDepth = 256;

struct NestingTooDeep {};

}  // namespace orvana
