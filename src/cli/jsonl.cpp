/*
 * Answers requests of one JSON object per line. The reader limits a line's length, a scan limits
 * its nesting, and the parsed request then sets the interpreter's globals before its expression is
 * evaluated. Those globals outlive the request, so the order of lines matters wherever one keeps
 * the state. Field checks throw, and AnswerJsonLine turns the exception into an error object, so
 * the lines after a bad one are still answered.
 */
#include "jsonl.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "interp/fktint.h"
#include "interp/text_encoding.h"

namespace orvana::cli {
namespace {

using nlohmann::json;

// Shows a finite value exactly, 0.5 as 0x1p-1 for instance.
std::string HexText(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a", v);
  return buffer;
}

// Resets field by field instead of assigning a new object, so that an Interrupt flag set by the
// caller stays in place.
void ResetGlobals(InterpreterGlobals& g) {
  g.EvalError = 0;
  g.ParamP = g.VarQ = g.ParamR = 0;
  g.ConstK.fill(0);
  for (auto& f : g.UserFunctions) f.clear();
  g.RandomSeed = 0;
}

// A JSON number, or one of the strings "nan", "inf", "-inf".
std::optional<double> NumberField(const json& line, const char* key) {
  const auto it = line.find(key);
  // An absent key differs from 0: a request that keeps the state then leaves P or Q as it was.
  if (it == line.end()) return std::nullopt;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) {
    const auto s = it->get<std::string>();
    if (s == "nan") return NAN;
    if (s == "inf") return INFINITY;
    if (s == "-inf") return -INFINITY;
  }
  throw std::invalid_argument(std::string("\"") + key + "\" must be a number");
}

std::optional<std::array<std::string, 5>> UserFunctionTexts(const json& line) {
  const auto f = line.find("f");
  if (f == line.end()) return std::nullopt;
  constexpr const char* problem = "\"f\" must be an array of at most 5 strings";
  if (!f->is_array() || f->size() > 5) throw std::invalid_argument(problem);
  // A given array replaces all five texts: ["X+1"] sets F1 and empties F2 to F5.
  std::array<std::string, 5> texts;
  for (std::size_t i = 0; i < f->size(); ++i) {
    if (!(*f)[i].is_string()) throw std::invalid_argument(problem);
    texts[i] = Utf8ToWindows1252((*f)[i].get<std::string>());
  }
  return texts;
}

// The JSON library would write a non-finite number as null; as a string, NumberField can read it
// back.
json NumberOrText(double v) { return std::isfinite(v) ? json(v) : json(ShortestText(v)); }

// A request nests 2 deep; the parser spends dozens of bytes per level, so a
// deeper line is refused before it is parsed.
constexpr int MaxNesting = 16;

// Brackets inside strings do not count: {"text":"[[["} has depth 1. Whether brackets pair up is
// left to the parser.
bool NestsTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char ch : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (ch == '\\') {
        escaped = true;
      } else if (ch == '"') {
        inString = false;
      }
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > MaxNesting) return true;
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

json EvaluateJsonLine(const json& line) {
  if (!line.is_object()) throw std::invalid_argument("each line must be a JSON object");
  const auto text = line.find("text");
  if (text == line.end() || !text->is_string()) throw std::invalid_argument("\"text\" must be a string");
  const auto keep = line.find("keep");
  if (keep != line.end() && !keep->is_boolean()) throw std::invalid_argument("\"keep\" must be true or false");
  const bool keepState = keep != line.end() && keep->get<bool>();
  // Every field is checked before the globals are touched, so a request refused for a bad field
  // leaves the kept state unchanged.
  const auto x = NumberField(line, "x");
  const auto q = NumberField(line, "q");
  const auto p = NumberField(line, "p");
  const auto userFunctions = UserFunctionTexts(line);

  InterpreterGlobals& g = Globals();
  if (!keepState) {
    ResetGlobals(g);
    g.VarQ = q.value_or(0);
    g.ParamP = p.value_or(0);
  } else {
    if (q) g.VarQ = *q;
    if (p) g.ParamP = *p;
  }
  if (userFunctions) g.UserFunctions = *userFunctions;

  // X is not part of the kept state: without "x" it is 0 even when "keep" is true.
  const double value = EvalExpression(Utf8ToWindows1252(text->get<std::string>()), x.value_or(0));
  json out;
  out["value"] = NumberOrText(value);
  out["hex"] = HexText(value);
  out["err"] = g.EvalError;
  out["p_after"] = NumberOrText(g.ParamP);
  return out;
}

std::optional<std::string> AnswerJsonLine(const std::string& text) {
  if (text.find_first_not_of(" \t\r") == std::string::npos) return std::nullopt;
  json out;
  try {
    if (NestsTooDeep(text))
      throw std::invalid_argument("arrays and objects nest deeper than " + std::to_string(MaxNesting) + " levels");
    out = EvaluateJsonLine(json::parse(text));
  } catch (const std::exception& e) {
    out = json{{"error", e.what()}};
  }
  // This runs outside the try block, so it relies on JsonText replacing invalid bytes, which an
  // error message may quote from the line, instead of throwing.
  return JsonText(out);
}

LineRead ReadJsonLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf& source = *in.rdbuf();
  bool tooLong = false;
  for (;;) {
    const int ch = source.sbumpc();
    if (ch == std::char_traits<char>::eof()) {
      // Reading straight from the buffer does not update the stream's state, so the end is
      // recorded by hand.
      in.setstate(std::ios::eofbit);
      if (tooLong) return LineRead::TooLong;
      return line.empty() ? LineRead::End : LineRead::Line;
    }
    if (ch == '\n') return tooLong ? LineRead::TooLong : LineRead::Line;
    if (tooLong) continue;
    // A line of exactly MaxJsonLineBytes passes; one more byte makes it too long. The rest is then
    // read and dropped up to the newline, so the next call starts at a new request.
    if (line.size() == MaxJsonLineBytes) {
      tooLong = true;
      line.clear();
      line.shrink_to_fit();
      continue;
    }
    line += static_cast<char>(ch);
  }
}

std::string TooLongLineAnswer() {
  return JsonText({{"error", "line longer than " + std::to_string(MaxJsonLineBytes) + " bytes"}});
}

}  // namespace orvana::cli
