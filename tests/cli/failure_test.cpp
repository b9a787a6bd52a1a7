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
    const char* logStart = nullptr;  // how the file "log" in the folder begins afterwards
  };
  const std::string log = (folder / "log").string();
  const std::string keepLog = "echo keep >" + log + ";";
  const std::string manyLines = [] {
    std::string lines;
    for (int i = 0; i < 20000; ++i) lines += "{\"text\": \"1+1\"}\n";
    return lines;
  }();
  const auto work = [](const std::string& entries) {
    return "{\"format\": \"orvana-work\", " + entries + "}";
  };
  constexpr const char* Png = "\x89PNG\r\n\x1a\n";
  // The command's own exit status, when a pipe after it has the last word.
  const std::string statusThenHead = "; echo \"exit $?\" >&2; } | head -c 10";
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
       2,
       "--equation=: nothing follows \"=\"",
       Out::Empty,
       nullptr},
      {__LINE__,
       {"render", {"--equation", "", "--json"}},
       "",
       2,
       "--equation: the value is empty",
       Out::Empty,
       nullptr},
      {__LINE__,
       {"render", {"--zoom-in", "10000", "--json"}},
       "",
       2,
       "10000 presses take the zoom factor below the smallest normal number",
       Out::Empty,
       nullptr},
      {__LINE__,
       {"render", {"--zoom-out", "100000", "--json"}},
       "",
       2,
       "100000 presses overflow the zoom factor",
       Out::Empty,
       nullptr},
      {__LINE__,
       {"render", {"--zoom", "1e-310", "--json"}},
       "",
       2,
       "the zoom factor 1e-310 is below the smallest normal number",
       Out::Empty,
       nullptr},
      // Names of open descriptors are written through them: appended by the
      // shell's ">>", into a pipe; never renamed over, never both outputs.
      {__LINE__,
       {"render", {"--size", "16x16", "-o", "/dev/stdout"}, keepLog, ">>" + log},
       "",
       0,
       "",
       Out::Empty,
       nullptr,
       "keep\n\x89PNG\r\n\x1a\n"},
      {__LINE__, {"render", {"--size", "16x16", "-o", "/dev/stdout"}}, "", 0, "", Out::Unchecked, Png},
      {__LINE__, {"render", {"--size", "16x16", "-o", "/dev/fd/1"}}, "", 0, "", Out::Unchecked, Png},
      {__LINE__, {"render", {"--size", "16x16", "-o", "/proc/self/fd/1"}}, "", 0, "", Out::Unchecked, Png},
      {__LINE__,
       {"render", {"--size", "16x16", "-o", "/dev/stdout", "--json"}},
       "",
       2,
       "standard output cannot take both the JSON summary and the PNG",
       Out::Empty,
       nullptr},
      {__LINE__,
       {"render", {"--size", "16x16", "-o", log, "--json"}, keepLog, ">>" + log},
       "",
       2,
       "standard output cannot take both the JSON summary and the PNG",
       Out::Empty,
       nullptr,
       "keep\n"},
      // A closed pipe is a failed write with its reason, not a silent death.
      {__LINE__,
       {"eval", {"--jsonl"}, "{", "<" + input + statusThenHead},
       manyLines,
       0,
       "orvana-cli: cannot write standard output: Broken pipe\nexit 1\n",
       Out::Unchecked,
       nullptr},
      {__LINE__,
       {"eval", {}, "{", "<" + input + statusThenHead},
       [] {
         std::string lines;
         for (int i = 0; i < 30000; ++i) lines += "1+1\n";
         return lines;
       }(),
       0,
       "orvana-cli: cannot write standard output: Broken pipe\nexit 1\n",
       Out::Unchecked,
       nullptr},
      // The reason of a write that failed long before the end.
      {__LINE__,
       {"eval", {}, "", "<" + input + " >/dev/full"},
       manyLines,
       1,
       "orvana-cli: cannot write standard output: No space left on device",
       Out::Unchecked,
       nullptr},
      {__LINE__,
       {"render", {"--json", "--size", "10x10"}, "", ">&-"},
       "",
       1,
       "orvana-cli: cannot write standard output: Bad file descriptor",
       Out::Unchecked,
       nullptr},
      {__LINE__,
       {"eval", {"1+1"}, "", ">&-"},
       "",
       1,
       "orvana-cli: cannot write standard output: Bad file descriptor",
       Out::Unchecked,
       nullptr},
      // Work files: the window's loader, its words, failure status 1.
      {__LINE__,
       {"render", {"--work", input, "--json"}},
       work("\"version\": 1, \"view\": {\"zoom\": 5e-324}"),
       1,
       "\u00bbview.zoom\u00ab ist zu klein",
       Out::Empty,
       nullptr},
      {__LINE__,
       {"render", {"--work", input, "--json"}},
       work("\"version\": 9223372036854775808"),
       1,
       "neueren Version von Orvana gespeichert (Format 9223372036854775808)",
       Out::Empty,
       nullptr},
      {__LINE__,
       {"render", {"--work", input, "--json"}},
       work("\"version\": 18446744073709551615"),
       1,
       "neueren Version von Orvana gespeichert (Format 18446744073709551615)",
       Out::Empty,
       nullptr},
      {__LINE__,
       {"render", {"--work", input, "--json"}},
       work("\"version\": 1e400"),
       1,
       "\u00bbversion\u00ab ist eine Zahl, zu gro\u00df",
       Out::Empty,
       nullptr},
      {__LINE__,
       {"render", {"--work", (folder / "missing.orvana").string(), "--json"}},
       "",
       1,
       "nicht lesen: Datei oder Verzeichnis nicht gefunden",
       Out::Empty,
       nullptr},
      // What the window saves, the CLI draws.
      {__LINE__,
       {"render", {"--work", input, "--json", "--size", "10x10"}},
       work("\"version\": 1, \"equation\": \"\""),
       0,
       "",
       Out::Json,
       "\"marked_pixels\": 0"},
      // Usage errors are 2, whatever CLI11 calls them; help says so.
      {__LINE__, {"render", {"--bogus"}}, "", 2, "--bogus", Out::Empty, nullptr},
      {__LINE__, {"render", {"--size", "10x10"}}, "", 2, "nothing to do", Out::Empty, nullptr},
      {__LINE__, {"render", {"--size", "10y10", "--json"}}, "", 2, "expected WxH", Out::Empty, nullptr},
      {__LINE__, {"render", {"--size", "-5x10", "--json"}}, "", 2, "expected WxH", Out::Empty, nullptr},
      {__LINE__, {"render", {"--size", "8193x10", "--json"}}, "", 2, "expected WxH", Out::Empty, nullptr},
      {__LINE__, {"eval", {"--x", "abc", "1"}}, "", 2, "--x", Out::Empty, nullptr},
      {__LINE__, {"eval", {"--bogus", "1"}}, "", 2, "--bogus", Out::Empty, nullptr},
      {__LINE__, {"bogus", {}}, "", 2, "A subcommand is required", Out::Empty, nullptr},
      {__LINE__, {"eval", {"--help"}}, "", 0, "", Out::Unchecked, "Exit status: 0 success, 1 failure"},
      {__LINE__, {"render", {"--help"}}, "", 0, "", Out::Unchecked, "2 usage error"},
      // Empty values say what is empty.
      {__LINE__, {"render", {"--work", "", "--json"}}, "", 2, "--work: the value is empty", Out::Empty, nullptr},
      {__LINE__, {"render", {"--preset", "", "--json"}}, "", 2, "--preset: the value is empty", Out::Empty, nullptr},
      {__LINE__, {"eval", {"--x", "", "X+1"}}, "", 2, "--x: the value is empty", Out::Empty, nullptr},
      {__LINE__, {"render", {"-o=", "--json"}}, "", 2, "-o=: nothing follows \"=\"", Out::Empty, nullptr},
      // The window's fields may be empty, and so may their options.
      {__LINE__,
       {"render", {"--pstep", "", "--k1", "", "--f5", "", "--json", "--size", "10x10"}},
       "",
       0,
       "",
       Out::Json,
       nullptr},
      // Without a locale, or with one that is not installed, nothing is
      // said: the programs choose C.UTF-8 themselves.
      {__LINE__,
       {"render", {"--json", "--size", "10x10"}, "env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE"},
       "",
       0,
       "",
       Out::Json,
       nullptr},
      {__LINE__, {"render", {"--json", "--size", "10x10"}, "env LC_ALL=xx_YY.UTF-8"}, "", 0, "", Out::Json, nullptr},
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
    if (row.logStart) {
      EXPECT_TRUE(Contents(log).starts_with(row.logStart)) << Contents(log).substr(0, 40);
    }
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_FALSE(entry.path().filename().string().starts_with(".orvana-")) << entry.path();
    fs::remove(log);
  }
  fs::remove_all(folder);
}

}  // namespace
