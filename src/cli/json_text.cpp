/*
 * Turns numbers and JSON values into output text that does not depend on the locale.
 */
#include "json_text.h"

#include <charconv>
#include <cmath>

namespace orvana::cli {

std::string ShortestText(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buffer[64];
  // The longest result, such as -2.2250738585072014e-308, takes 24 characters.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

std::string JsonText(const nlohmann::json& value, int indent) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace orvana::cli
