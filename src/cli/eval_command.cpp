// orvana-cli eval: the interpreter from the command line.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "interp/fktint.h"
#include "jsonl.h"
#include "standard_output.h"
#include "interp/text_encoding.h"
#include "plot/user_definitions.h"

namespace orvana::cli {
namespace {

struct EvalOptions {
  double x = 0;
  double q = 0;
  double p = 0;
  UserDefinitions definitions;  // UTF-8 until applied
  bool jsonl = false;
  std::vector<std::string> expressions;
};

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

// Stops at the first answer that cannot be written; main reports it.
int RunJsonLines() {
  std::string text;
  // AnswerJsonLine gives no answer for a blank line, so such a line prints nothing. A line that is
  // too long still gets an error answer, which keeps the answers in step with the requests.
  for (LineRead read; (read = ReadJsonLine(std::cin, text)) != LineRead::End;) {
    const auto answer = read == LineRead::TooLong ? TooLongLineAnswer() : AnswerJsonLine(text);
    if (!answer) continue;
    std::cout << *answer << '\n';
    // Flushing after each answer lets a program that waits for one reply before sending its next
    // request go on.
    if (!FlushStandardOutput()) break;
  }
  return 0;
}

void PrintResult(const std::string& expression, double x) {
  // Evaluate first: EvalError and P are read from the globals as this call leaves them.
  const double value = EvalExpression(Utf8ToWindows1252(expression), x);
  const InterpreterGlobals& g = Globals();
  std::cout << ShortestText(value) << '\t' << int(g.EvalError) << '\t' << ShortestText(g.ParamP) << '\n';
}

// A small calculator for a person at a terminal.
int RunCalculator(double x) {
  std::cout << "Orvana calculator. One expression per line (X = " << ShortestText(x)
            << "); an empty line or Ctrl+D ends.\n";
  std::string line;
  // The comma operator prints the prompt before each read, and the flush shows it although no
  // newline follows.
  while (std::cout << "> " << std::flush, std::getline(std::cin, line) && !line.empty()) {
    const double value = EvalExpression(Utf8ToWindows1252(line), x);
    const auto code = Globals().EvalError;
    std::cout << "= " << ShortestText(value);
    if (code != 0) std::cout << "   (error " << int(code) << ": " << ErrorMeaning(code) << ")";
    std::cout << '\n';
  }
  return 0;
}

// The options go into the globals once, before any input is read. With --jsonl, a request that
// does not set "keep" clears Q, P and the definitions again, and X comes from the request instead
// of the options.
int RunEval(const EvalOptions& options) {
  InterpreterGlobals& g = Globals();
  g.VarQ = options.q;
  g.ParamP = options.p;
  ApplyUserDefinitions(InWindows1252(options.definitions), g);
  if (options.jsonl) return RunJsonLines();
  if (!options.expressions.empty()) {
    for (const auto& e : options.expressions) PrintResult(e, options.x);
    return 0;
  }
  if (isatty(STDIN_FILENO)) return RunCalculator(options.x);
  // Unlike in the calculator, an empty line does not end the input: it is evaluated and gets its
  // own result line.
  std::string line;
  // Input after a failed write would only be read and lost.
  while (std::cout && std::getline(std::cin, line)) PrintResult(line, options.x);
  return 0;
}

}  // namespace

void AddEvalCommand(CLI::App& app) {
  // The parser fills these fields after this function has returned, so the callback's copy of the
  // pointer must keep them alive.
  auto options = std::make_shared<EvalOptions>();
  CLI::App* eval = app.add_subcommand(
      "eval",
      "Evaluate expressions: prints value, EvalError and P after, tab-separated. The interpreter's "
      "state (P, the random seed) carries from one expression to the next.");
  eval->add_option("--x", options->x, "value of X");
  eval->add_option("--q", options->q, "value of Q (the Y of the plotter)");
  eval->add_option("--p", options->p, "value of the parameter P");
  AddUserDefinitionOptions(*eval, options->definitions);
  eval->add_flag("--jsonl", options->jsonl,
                 "read JSON objects {\"text\", \"x\", \"q\", \"p\", \"keep\", \"f\"} line by line from "
                 "standard input and answer each with one JSON line");
  // Expressions are collected from the extras, since an option list would
  // split "[a,b]" (a bracket of the language) and take "-2^2" for an option.
  eval->allow_extras();
  eval->footer("Expressions follow the options, taken as typed.");
  eval->callback([options, eval] {
    for (const auto& e : eval->remaining()) {
      // With extras allowed, a mistyped option such as --xx would otherwise be evaluated as an
      // expression. An expression that begins with two minus signs is therefore refused here as
      // well and has to come through standard input.
      if (e.starts_with("--")) throw CLI::ExtrasError({e});
      options->expressions.push_back(e);
    }
    const int status = RunEval(*options);
    // The callback returns nothing, so a nonzero status has to leave as an exception.
    if (status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace orvana::cli
