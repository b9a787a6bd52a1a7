// orvana-cli: Orvana's command-line companion.
#include <CLI/CLI.hpp>
#include <string_view>

#include "commands.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "render") return orvana::cli::StartRenderProgram(argv);
  CLI::App app{orvana::cli::ProgramDescription};
  app.require_subcommand(1);
  orvana::cli::AddEvalCommand(app);
  orvana::cli::AddRenderForwarding(app, argv);
  CLI11_PARSE(app, argc, argv);
  return 0;
}
