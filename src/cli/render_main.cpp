// orvana-cli-render: `orvana-cli render`, started by orvana-cli with its
// command line unchanged.
#include <CLI/CLI.hpp>

#include "commands.h"

int main(int argc, char** argv) {
  CLI::App app{orvana::cli::ProgramDescription};
  app.require_subcommand(1);
  orvana::cli::AddRenderCommand(app);
  CLI11_PARSE(app, argc, argv);
  return 0;
}
