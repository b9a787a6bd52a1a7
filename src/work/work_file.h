// A person's work as a small JSON file (".orvana"): the equation and its
// name, the P fields, the family switch, the view, F1..F5 and K1..K5, the
// verified drawing and the axis labels. The window and orvana-cli read and
// write it here, so both mean the same by it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace orvana {

inline constexpr int WorkFormatVersion = 1;

// Texts are UTF-8, as typed; a key the file leaves out keeps the value the
// window starts with.
struct Work {
  std::string Name;
  std::string Equation = "X*X+Y*Y-4";
  std::string ParamStart = "1";
  std::string ParamEnd = "4";
  std::string ParamStep = "1";
  bool Family = false;
  double Zoom = 1.0;
  double CenterX = 0;
  double CenterY = 0;
  std::array<std::string, 5> Functions;
  std::array<std::string, 5> Constants;
  bool Verified = false;
  bool AxisLabels = false;

  bool operator==(const Work&) const = default;
};

// The file's text, keys in a fixed order, numbers exact.
std::string WorkText(const Work& work);

// Either the work or, in German, what is wrong with the text: not JSON, no
// Orvana work, a newer format, or a value of the wrong kind. Unknown keys
// are ignored.
struct WorkReading {
  std::optional<Work> Read;
  std::string Problem;
};
WorkReading ParseWork(std::string_view text);

// Reads and parses the file at `path`; a file that cannot be read, or is
// too large to be a work, is a problem as well.
WorkReading ReadWorkFile(const std::string& path);

// Writes the work all or nothing; empty when it worked, otherwise the
// system's reason (an errno value).
std::error_code SaveWorkFile(const std::string& path, const Work& work);

}  // namespace orvana
