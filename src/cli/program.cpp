// What orvana-cli and orvana-cli-render share around their commands: the
// checks CLI11 leaves out, the exit statuses and the final check of the
// output.
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <new>
#include <string>
#include <string_view>

#include "commands.h"
#include "process/process_setup.h"
#include "standard_output.h"

namespace orvana::cli {
namespace {

// CLI11 reads "--name=" as "--name" alone and takes the next argument for
// its value: "--equation= --json" would draw the equation "--json". A short
// option reads "-o=" as the value "=".
void RefuseEmptyAssignments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") return;
    const bool longForm = arg.starts_with("--") && arg.find('=') == arg.size() - 1;
    const bool shortForm = arg.size() == 3 && arg[0] == '-' && arg[1] != '-' && arg[2] == '=';
    if (longForm || shortForm)
      throw CLI::ValidationError(std::string(arg), "nothing follows \"=\": the value is empty");
  }
}

// The texts of the window's fields (P start, end and step, F1..F5, K1..K5)
// may be empty there, and so they may be here.
bool IsFieldText(const CLI::Option& option) {
  const std::string name = option.get_name();
  const bool userDefinition = name.size() == 4 && (name[2] == 'f' || name[2] == 'k') && name[3] >= '1' && name[3] <= '5';
  return userDefinition || name == "--pstart" || name == "--pend" || name == "--pstep";
}

// Any other empty value is never meant: "--work ''" would draw the default
// circle and "--x ''" read X as 0.
void RefuseEmptyValues(CLI::App& app) {
  const CLI::Validator nonEmpty(
      [](std::string& value) { return value.empty() ? std::string("the value is empty") : std::string(); }, "");
  for (CLI::Option* option : app.get_options())
    if (option->get_type_size() != 0 && !IsFieldText(*option)) option->check(nonEmpty);
  for (CLI::App* command : app.get_subcommands({})) RefuseEmptyValues(*command);
}

// Every command's help ends with what its exit status means.
void DescribeExitStatuses(CLI::App& app) {
  const std::string footer = app.get_footer();
  app.footer(footer.empty() ? ExitStatusText : footer + "\n" + ExitStatusText);
  for (CLI::App* command : app.get_subcommands({})) DescribeExitStatuses(*command);
}

// Output that could not be written is a failure, whatever the command did.
int FinishStandardOutput(int status) {
  const bool written = FlushStandardOutput();
  const int reason = StandardOutputError();
  if (written) return status;
  std::cerr << "orvana-cli: cannot write standard output: " << ReasonText(reason != 0 ? reason : EIO) << '\n';
  return status != 0 ? status : 1;
}

}  // namespace

int RunProgram(int argc, char** argv, const std::function<void(CLI::App&)>& addCommands) {
  UseOwnStandardOutput();
  CLI::App app{ProgramDescription};
  app.require_subcommand(1);
  addCommands(app);
  DescribeExitStatuses(app);
  RefuseEmptyValues(app);
  int status = 0;
  try {
    RefuseEmptyAssignments(argc, argv);
    app.parse(argc, argv);
  } catch (const CLI::RuntimeError& e) {
    status = e.get_exit_code();
  } catch (const CLI::ParseError& e) {
    // CLI11's own codes (105, 109, …) mean nothing to a script: every
    // usage error is 2, help and --version are 0.
    status = app.exit(e) == 0 ? 0 : UsageStatus;
  } catch (const std::bad_alloc&) {
    std::cerr << "orvana-cli: not enough memory\n";
    status = FailureStatus;
  }
  return FinishStandardOutput(status);
}

}  // namespace orvana::cli
