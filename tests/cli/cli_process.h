// Runs the built orvana-cli through the shell, as a user would, and
// collects what it says.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace orvana::test {

struct Outcome {
  int status = -1;  // exit code; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

struct Invocation {
  Invocation(std::string subcommand, std::vector<std::string> args, std::string before = "", std::string after = "")
      : subcommand(std::move(subcommand)), args(std::move(args)), before(std::move(before)), after(std::move(after)) {}

  std::string subcommand;
  std::vector<std::string> args;
  std::string before;  // shell text before the program, e.g. "ulimit -f 16;"
  std::string after;   // shell text after the arguments, e.g. ">/dev/full"
};

inline std::string Quoted(const std::string& arg) {
  std::string quoted = "'";
  for (const char ch : arg) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

inline Outcome RunCli(const Invocation& run) {
  // One file per test process: ctest runs the tests side by side.
  const std::filesystem::path errFile =
      std::filesystem::temp_directory_path() / ("orvana_cli_test." + std::to_string(getpid()) + ".err");
  std::string command = "(" + run.before + " " + Quoted(ORVANA_CLI) + " " + run.subcommand;
  for (const std::string& arg : run.args) command += " " + Quoted(arg);
  command += " " + run.after + ") 2>" + Quoted(errFile.string());
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.out.append(buffer, n);
  const int raw = pclose(pipe);
  if (WIFEXITED(raw)) outcome.status = WEXITSTATUS(raw);
  {
    std::ifstream err(errFile);
    outcome.err.assign(std::istreambuf_iterator<char>(err), {});
  }
  std::filesystem::remove(errFile);
  return outcome;
}

inline Outcome RunCommand(const std::string& subcommand, const std::vector<std::string>& args) {
  return RunCli({subcommand, args});
}

}  // namespace orvana::test
