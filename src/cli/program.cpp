// What orvana-cli and orvana-cli-render share around their commands: the
// signal set-up, the checks CLI11 leaves out and the final check of the
// output.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <string_view>

#include "commands.h"

namespace orvana::cli {
namespace {

int FirstOutputError = 0;

// CLI11 reads "--name=" as "--name" alone and takes the next argument for
// its value: "--equation= --json" would draw the equation "--json".
void RefuseEmptyAssignments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") return;
    if (arg.starts_with("--") && arg.find('=') == arg.size() - 1)
      throw CLI::ValidationError(std::string(arg), "nothing follows \"=\": the value is empty");
  }
}

// Output that could not be written is a failure, whatever the command did.
int FinishStandardOutput(int status) {
  const bool written = FlushStandardOutput();
  errno = 0;
  const bool closed = std::fclose(stdout) == 0;
  if (written && closed) return status;
  const int reason = FirstOutputError != 0 ? FirstOutputError : errno;
  std::cerr << "orvana-cli: cannot write standard output";
  if (reason != 0) std::cerr << ": " << std::strerror(reason);
  std::cerr << '\n';
  return status != 0 ? status : 1;
}

}  // namespace

bool FlushStandardOutput() {
  errno = 0;
  std::cout.flush();
  const bool written = std::cout && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
  if (!written && FirstOutputError == 0) FirstOutputError = errno;
  return written;
}

int RunProgram(int argc, char** argv, const std::function<void(CLI::App&)>& addCommands) {
  // Past a file-size limit a write then fails with a reason instead of
  // ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app{ProgramDescription};
  app.require_subcommand(1);
  addCommands(app);
  int status = 0;
  try {
    RefuseEmptyAssignments(argc, argv);
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    status = app.exit(e);
  } catch (const std::bad_alloc&) {
    std::cerr << "orvana-cli: not enough memory\n";
    status = 1;
  }
  return FinishStandardOutput(status);
}

}  // namespace orvana::cli
