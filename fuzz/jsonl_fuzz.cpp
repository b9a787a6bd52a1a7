// The --jsonl line handling of orvana-cli eval: every line gets exactly one
// answer, a JSON object on one line, whatever the line holds.
//
// Input: lines of text, answered in order with the state carried between
// them as the command does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/jsonl.h"
#include "fuzz_support.h"
#include "interp/fktint.h"

namespace {

using namespace orvana;
using namespace orvana::fuzz;

std::atomic<std::uint8_t> interruptFlag{0};

Watchdog& TheWatchdog() {
  static Watchdog watchdog(interruptFlag);
  return watchdog;
}

void CheckAnswer(const std::string& answer) {
  const auto parsed = nlohmann::json::parse(answer, nullptr, false);
  const bool wellFormed = answer.find('\n') == std::string::npos && parsed.is_object() &&
                          (parsed.contains("error") || (parsed.contains("value") && parsed.contains("err")));
  if (wellFormed) return;
  std::fprintf(stderr, "finding: malformed answer: %s\n", answer.c_str());
  std::abort();
}

// False when the line was interrupted by the watchdog.
bool AnswerOneLine(const std::string& line) {
  interruptFlag = 0;
  TheWatchdog().Arm();
  const double start = CpuSeconds();
  std::optional<std::string> answer;
  try {
    answer = orvana::cli::AnswerJsonLine(line);
  } catch (const EvaluationInterrupted&) {
    TheWatchdog().Disarm();
    return false;
  }
  TheWatchdog().Disarm();
  const double seconds = CpuSeconds() - start;
  if (seconds > SlowSeconds) ReportSlow(seconds, "a --jsonl line");
  if (answer) CheckAnswer(*answer);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InterpreterGlobals& g = Globals();
  g = InterpreterGlobals{};
  g.Interrupt = &interruptFlag;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : SplitLines(text, text.size() + 1))
    if (!AnswerOneLine(line)) break;
  return 0;
}
