// Subcommands of orvana-cli; each registers itself on the application.
// Drawing needs Qt's graphics libraries, which take longer to load than an
// evaluation takes, so `render` runs in a program of its own,
// orvana-cli-render beside orvana-cli, which hands it the command line
// unchanged: `eval` and `--help` start without them.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "plot/user_definitions.h"

namespace orvana::cli {

inline constexpr const char* ProgramDescription =
    "Orvana's command-line companion: evaluate expressions and render curves";
// Exit statuses, as command-line conventions have them.
inline constexpr int FailureStatus = 1;  // the work failed: a write, memory, a refused file
inline constexpr int UsageStatus = 2;    // the command line asks for what cannot be
inline constexpr const char* ExitStatusText =
    "Exit status: 0 success, 1 failure (cannot write, not enough memory, a work file refused), "
    "2 usage error (an option or value that cannot be used).";
inline constexpr const char* RenderDescription =
    "Draw a curve as the window draws it, into a PNG, PDF or SVG, and/or print a JSON summary.";

void AddEvalCommand(CLI::App& app);
void AddRenderCommand(CLI::App& app);
// `render` in orvana-cli, for its help: starts orvana-cli-render with `argv`.
void AddRenderForwarding(CLI::App& app, char** argv);
// Replaces this process by orvana-cli-render with `argv`; returns the exit
// status, after a message, only when it cannot be started.
int StartRenderProgram(char** argv);

// --f1..--f5 and --k1..--k5, shared by eval and render; the texts stay UTF-8.
void AddUserDefinitionOptions(CLI::App& command, UserDefinitions& definitions);
UserDefinitions InWindows1252(UserDefinitions definitions);

// Parses the command line for the commands `addCommands` registers and runs
// the chosen one; the exit status also reports output that could not be
// written.
int RunProgram(int argc, char** argv, const std::function<void(CLI::App&)>& addCommands);


}  // namespace orvana::cli
