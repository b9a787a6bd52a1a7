// Texts both programs write into their answers.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace orvana::cli {

// `value` as JSON text that is always valid UTF-8: bytes that are not
// become U+FFFD.
std::string JsonText(const nlohmann::json& value, int indent = -1);

// The shortest text that reads back as v; "nan", "inf" and "-inf" for the
// values JSON cannot hold.
std::string ShortestText(double v);

}  // namespace orvana::cli
