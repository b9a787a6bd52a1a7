// The --jsonl protocol of orvana-cli eval: one JSON object in, one JSON
// object out, per line.
#pragma once

#include <cstddef>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "json_text.h"

namespace orvana::cli {

// Evaluates the request {"text", "x", "q", "p", "keep", "f"} with the
// program's interpreter globals. Throws std::invalid_argument (or a JSON
// error) for a malformed request.
nlohmann::json EvaluateJsonLine(const nlohmann::json& line);

// The answer to one input line, without its newline; nothing for a blank
// line. Never throws: a malformed line is answered with {"error": ...}.
std::optional<std::string> AnswerJsonLine(const std::string& text);

// Lines longer than this are answered with an error and not kept in memory.
inline constexpr std::size_t MaxJsonLineBytes = std::size_t{1} << 20;

enum class LineRead { Line, TooLong, End };

// The next line of `in` without its newline into `line`, or TooLong after
// skipping a line longer than MaxJsonLineBytes.
LineRead ReadJsonLine(std::istream& in, std::string& line);

// The answer to a line longer than MaxJsonLineBytes, which it does not echo.
std::string TooLongLineAnswer();

}  // namespace orvana::cli
