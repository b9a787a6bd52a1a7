// Subcommands of orvana-cli; each registers itself on the application.
#pragma once

#include <CLI/CLI.hpp>

namespace orvana::cli {

void AddEvalCommand(CLI::App& app);
void AddRenderCommand(CLI::App& app);

}  // namespace orvana::cli
