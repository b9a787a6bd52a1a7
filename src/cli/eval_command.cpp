// orvana-cli eval: the interpreter from the command line.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "interp/fktint.h"
#include "text_encoding.h"

namespace orvana::cli {
namespace {

using nlohmann::json;

struct EvalOptions {
  double x = 0;
  double q = 0;
  double p = 0;
  std::array<std::string, 5> userFunctions;
  bool jsonl = false;
  std::vector<std::string> expressions;
};

std::string ShortestText(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

std::string HexText(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a", v);
  return buffer;
}

const char* ErrorMeaning(std::uint8_t code) {
  switch (code) {
    case 0: return "no failure";
    case 1: return "malformed text";
    case 2: return "operation undefined for its operands";
    case 3: return "value of INT or HEAVISIDE";
    case 4: return "overflow";
    default: return "unknown";
  }
}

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

json EvaluateLine(const json& line) {
  if (!line.is_object()) throw std::invalid_argument("each line must be a JSON object");
  const auto text = line.find("text");
  if (text == line.end() || !text->is_string())
    throw std::invalid_argument("\"text\" must be a string");
  const auto keep = line.find("keep");
  if (keep != line.end() && !keep->is_boolean()) throw std::invalid_argument("\"keep\" must be true or false");
  const bool keepState = keep != line.end() && keep->get<bool>();
  const auto x = NumberField(line, "x");
  const auto q = NumberField(line, "q");
  const auto p = NumberField(line, "p");
  std::optional<std::array<std::string, 5>> userFunctions;
  if (const auto f = line.find("f"); f != line.end()) {
    if (!f->is_array() || f->size() > 5) throw std::invalid_argument("\"f\" must be an array of at most 5 strings");
    userFunctions.emplace();
    for (std::size_t i = 0; i < f->size(); ++i) {
      if (!(*f)[i].is_string()) throw std::invalid_argument("\"f\" must be an array of at most 5 strings");
      (*userFunctions)[i] = Utf8ToWindows1252((*f)[i].get<std::string>());
    }
  }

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

  const double value = EvalExpression(Utf8ToWindows1252(text->get<std::string>()), x.value_or(0));
  json out;
  out["value"] = std::isfinite(value) ? json(value) : json(ShortestText(value));
  out["hex"] = HexText(value);
  out["err"] = g.EvalError;
  out["p_after"] = std::isfinite(g.ParamP) ? json(g.ParamP) : json(ShortestText(g.ParamP));
  return out;
}

int RunJsonLines() {
  std::string text;
  while (std::getline(std::cin, text)) {
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    json out;
    try {
      out = EvaluateLine(json::parse(text));
    } catch (const std::exception& e) {
      out = json{{"error", e.what()}};
    }
    std::cout << out.dump(-1, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
  }
  return 0;
}

void PrintResult(const std::string& expression, double x) {
  const double value = EvalExpression(Utf8ToWindows1252(expression), x);
  const InterpreterGlobals& g = Globals();
  std::cout << ShortestText(value) << '\t' << int(g.EvalError) << '\t' << ShortestText(g.ParamP) << '\n';
}

// A small calculator for a person at a terminal.
int RunCalculator(double x) {
  std::cout << "Orvana calculator. One expression per line (X = " << ShortestText(x)
            << "); an empty line or Ctrl+D ends.\n";
  std::string line;
  while (std::cout << "> " << std::flush, std::getline(std::cin, line) && !line.empty()) {
    const double value = EvalExpression(Utf8ToWindows1252(line), x);
    const auto code = Globals().EvalError;
    std::cout << "= " << ShortestText(value);
    if (code != 0) std::cout << "   (error " << int(code) << ": " << ErrorMeaning(code) << ")";
    std::cout << '\n';
  }
  return 0;
}

int RunEval(const EvalOptions& options) {
  InterpreterGlobals& g = Globals();
  g.VarQ = options.q;
  g.ParamP = options.p;
  for (std::size_t i = 0; i < 5; ++i) g.UserFunctions[i] = Utf8ToWindows1252(options.userFunctions[i]);
  if (options.jsonl) return RunJsonLines();
  if (!options.expressions.empty()) {
    for (const auto& e : options.expressions) PrintResult(e, options.x);
    return 0;
  }
  if (isatty(STDIN_FILENO)) return RunCalculator(options.x);
  std::string line;
  while (std::getline(std::cin, line)) PrintResult(line, options.x);
  return 0;
}

}  // namespace

void AddEvalCommand(CLI::App& app) {
  auto options = std::make_shared<EvalOptions>();
  CLI::App* eval = app.add_subcommand(
      "eval",
      "Evaluate expressions: prints value, EvalError and P after, tab-separated. The interpreter's "
      "state (P, the random seed) carries from one expression to the next.");
  eval->add_option("--x", options->x, "value of X");
  eval->add_option("--q", options->q, "value of Q (the Y of the plotter)");
  eval->add_option("--p", options->p, "value of the parameter P");
  for (int i = 0; i < 5; ++i)
    eval->add_option("--f" + std::to_string(i + 1), options->userFunctions[i],
                     "text of the user function F" + std::to_string(i + 1));
  eval->add_flag("--jsonl", options->jsonl,
                 "read JSON objects {\"text\", \"x\", \"q\", \"p\", \"keep\", \"f\"} line by line from "
                 "standard input and answer each with one JSON line");
  // Expressions are collected from the extras, since an option list would
  // split "[a,b]" (a bracket of the language) and take "-2^2" for an option.
  eval->allow_extras();
  eval->footer("Expressions follow the options, taken as typed.");
  eval->callback([options, eval] {
    for (const auto& e : eval->remaining()) {
      if (e.starts_with("--")) throw CLI::ExtrasError({e});
      options->expressions.push_back(e);
    }
    const int status = RunEval(*options);
    if (status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace orvana::cli
