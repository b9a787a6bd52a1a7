// The --jsonl protocol of orvana-cli eval: one JSON object in, one JSON
// object out, per line.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace orvana::cli {

// Evaluates the request {"text", "x", "q", "p", "keep", "f"} with the
// program's interpreter globals. Throws std::invalid_argument (or a JSON
// error) for a malformed request.
nlohmann::json EvaluateJsonLine(const nlohmann::json& line);

// The answer to one input line, without its newline; nothing for a blank
// line. Never throws: a malformed line is answered with {"error": ...}.
std::optional<std::string> AnswerJsonLine(const std::string& text);

// The shortest text that reads back as v; "nan", "inf" and "-inf" for the
// values JSON cannot hold.
std::string ShortestText(double v);

}  // namespace orvana::cli
