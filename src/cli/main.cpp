// orvana-cli: Orvana's command-line companion.
#include <string_view>

#include "commands.h"
#include "process/process_setup.h"

int main(int argc, char** argv) {
  // Before the render program starts, which inherits all of it.
  orvana::PrepareProcess();
  if (argc > 1 && std::string_view(argv[1]) == "render") return orvana::cli::StartRenderProgram(argv);
  return orvana::cli::RunProgram(argc, argv, [argv](CLI::App& app) {
    orvana::cli::AddEvalCommand(app);
    orvana::cli::AddRenderForwarding(app, argv);
  });
}
