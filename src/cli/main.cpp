// orvana-cli: Orvana's command-line companion.
#include <CLI/CLI.hpp>

#include "commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Orvana's command-line companion: evaluate expressions and render curves"};
  app.require_subcommand(1);
  orvana::cli::AddEvalCommand(app);
  orvana::cli::AddRenderCommand(app);
  CLI11_PARSE(app, argc, argv);
  return 0;
}
