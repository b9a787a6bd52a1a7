// What bad input and faults of the system do to orvana-cli: a clear message
// and a failing exit status, never a false success, an abort or a lost file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cli/cli_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using orvana::test::Invocation;
using orvana::test::Outcome;
using orvana::test::RunCli;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;  // reserves far more address space than any ulimit -v allows
#else
constexpr bool AddressSanitizer = false;
#endif

const std::string PreciousBytes = "an earlier picture";

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Standard output as JSON: the whole of it, or one JSON text per line.
bool IsJson(const std::string& out) {
  if (json::accept(out)) return true;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!json::accept(line)) return false;
  return true;
}

enum class Out { Empty, Json, Unchecked };

TEST(Failures, ClearMessageFailingStatusNothingLost) {
  const fs::path folder = fs::temp_directory_path() / ("orvana_failure_test." + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string precious = (folder / "precious.png").string();
  const std::string input = (folder / "input.jsonl").string();

  struct Row {
    int line;
    Invocation run;
    std::string stdinText;  // standard input, when the row reads it
    int status;
    const char* message;  // a part of standard error; "" for nothing at all
    Out out;
    const char* outPart;  // a part of standard output, or nullptr
  };
  const std::string tooLong((1 << 20) + 1, '1');  // one byte over the documented limit
  const Row rows[] = {
      {__LINE__,
       {"render", {"--size", "200x200", "-o", "/dev/full"}},
       "",
       1,
       "No space left on device",
       Out::Empty,
       nullptr},
      {__LINE__,
       {"render", {"--equation", "SIN(X*Y*20)", "--size", "600x600", "-o", precious}, "ulimit -f 16;"},
       "",
       1,
       "File too large",
       Out::Empty,
       nullptr},
      {__LINE__, {"render", {"-o", folder.string()}}, "", 1, "Is a directory", Out::Empty, nullptr},
      {__LINE__,
       {"render", {"-o", (folder / "missing" / "x.png").string()}},
       "",
       1,
       "No such file or directory",
       Out::Empty,
       nullptr},
      {__LINE__, {"render", {"-o", "/sys/x.png"}}, "", 1, "Permission denied", Out::Empty, nullptr},
      {__LINE__,
       {"render", {"--json"}, "", ">/dev/full"},
       "",
       1,
       "cannot write standard output: No space left",
       Out::Unchecked,
       nullptr},
      {__LINE__,
       {"eval", {"1+1"}, "", ">/dev/full"},
       "",
       1,
       "cannot write standard output: No space left",
       Out::Unchecked,
       nullptr},
      // Typed bytes that are no UTF-8 reach the JSON as U+FFFD.
      {__LINE__,
       {"render", {"--equation", "X\xff", "--json", "--size", "10x10"}},
       "",
       0,
       "",
       Out::Json,
       "\"message\": \"Unbekanntes Zeichen \u00bb\ufffd\u00ab an Stelle 2\""},
      {__LINE__, {"render", {"--equation", "X-\xc9", "--json", "--size", "10x10"}}, "", 0, "", Out::Json, nullptr},
      {__LINE__, {"render", {"--equation", "\x80X", "--json", "--size", "10x10"}}, "", 0, "", Out::Json, nullptr},
      {__LINE__, {"render", {"--equation", "X\xe2\x82", "--json", "--size", "10x10"}}, "", 0, "", Out::Json, nullptr},
      {__LINE__,
       {"render", {"--size", "8192x8192", "--json"}, "ulimit -v 300000;"},
       "",
       1,
       "not enough memory",
       Out::Empty,
       nullptr},
      // The progress count once cost every curve up to 10^6 additions: 47 s.
      {__LINE__,
       {"render", {"--family", "--pstart", "1", "--pend", "100000", "--pstep", "1", "--size", "1x1", "--json"}},
       "",
       0,
       "",
       Out::Json,
       "\"curves\": 100000"},
      {__LINE__,
       {"eval", {"--jsonl"}, "", "<" + input},
       tooLong + "\n{\"text\": \"1+1\"}\n",
       0,
       "",
       Out::Json,
       "{\"error\":\"line longer than 1048576 bytes\"}\n{\"err\":0,\"hex\":\"0x1p+1\",\"p_after\":0.0,\"value\":2.0}\n"},
      {__LINE__,
       {"eval", {"--jsonl"}, "", "<" + input},
       std::string(1'000'000, '[') + "\n",
       0,
       "",
       Out::Json,
       "{\"error\":\"arrays and objects nest deeper than 16 levels\"}\n"},
      {__LINE__,
       {"render", {"--equation=", "--json"}},
       "",
       105,
       "--equation=: nothing follows \"=\"",
       Out::Empty,
       nullptr},
      {__LINE__,
       {"render", {"--equation", "", "--json"}},
       "",
       105,
       "--equation: the equation is empty",
       Out::Empty,
       nullptr},
      {__LINE__,
       {"render", {"--zoom-in", "10000", "--json"}},
       "",
       105,
       "10000 presses take the zoom factor below the smallest normal number",
       Out::Empty,
       nullptr},
      {__LINE__,
       {"render", {"--zoom-out", "100000", "--json"}},
       "",
       105,
       "100000 presses overflow the zoom factor",
       Out::Empty,
       nullptr},
      {__LINE__,
       {"render", {"--zoom", "1e-310", "--json"}},
       "",
       105,
       "the zoom factor 1e-310 is below the smallest normal number",
       Out::Empty,
       nullptr},
      // Qt chooses a private runtime folder of its own then; nothing is wrong.
      {__LINE__, {"render", {"--json", "--size", "10x10"}, "env -u XDG_RUNTIME_DIR"}, "", 0, "", Out::Json, nullptr},
  };
  for (const Row& row : rows) {
    const testing::ScopedTrace trace(__FILE__, row.line, row.run.subcommand);
    if (AddressSanitizer && row.run.before.starts_with("ulimit -v")) continue;
    std::ofstream(precious, std::ios::binary) << PreciousBytes;
    std::ofstream(input, std::ios::binary) << row.stdinText;

    const Outcome outcome = RunCli(row.run);

    EXPECT_EQ(outcome.status, row.status) << outcome.err;
    if (*row.message == '\0') {
      EXPECT_EQ(outcome.err, "");
    } else {
      EXPECT_NE(outcome.err.find(row.message), std::string::npos) << outcome.err;
    }
    const std::string shownOut = outcome.out.substr(0, 200);
    if (row.out == Out::Empty) {
      EXPECT_EQ(outcome.out, "");
    }
    if (row.out == Out::Json) {
      EXPECT_TRUE(IsJson(outcome.out)) << shownOut;
    }
    if (row.outPart) {
      EXPECT_NE(outcome.out.find(row.outPart), std::string::npos) << shownOut;
    }
    EXPECT_EQ(Contents(precious), PreciousBytes);
  }
  fs::remove_all(folder);
}

}  // namespace
