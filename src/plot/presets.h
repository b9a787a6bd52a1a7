// The 78 preset curves, in the order the window's list shows them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orvana {

struct Preset {
  std::string_view Name;      // UTF-8
  std::string_view Equation;  // ASCII, so also valid Windows-1252
};

extern const std::array<Preset, 78> Presets;

std::optional<Preset> FindPreset(std::string_view name);

}  // namespace orvana
