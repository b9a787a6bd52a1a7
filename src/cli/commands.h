// Subcommands of orvana-cli; each registers itself on the application.
#pragma once

#include <CLI/CLI.hpp>

#include "plot/user_definitions.h"

namespace orvana::cli {

void AddEvalCommand(CLI::App& app);
void AddRenderCommand(CLI::App& app);

// --f1..--f5 and --k1..--k5, shared by eval and render; the texts stay UTF-8.
void AddUserDefinitionOptions(CLI::App& command, UserDefinitions& definitions);
UserDefinitions InWindows1252(UserDefinitions definitions);

// False once standard output could not be written; the program then ends
// with a message and exit status 1.
bool FlushStandardOutput();

}  // namespace orvana::cli
