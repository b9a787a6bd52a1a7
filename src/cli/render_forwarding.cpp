// `orvana-cli render`: the command line goes to orvana-cli-render, which
// lies beside this program.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "commands.h"

namespace orvana::cli {

int StartRenderProgram(char** argv) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string program = (self.parent_path() / "orvana-cli-render").string();
  execv(program.c_str(), argv);
  std::cerr << "orvana-cli: cannot start " << program << ": " << std::strerror(errno) << '\n';
  return 1;
}

// Everything after "render", --help included, is the render program's.
void AddRenderForwarding(CLI::App& app, char** argv) {
  CLI::App* render = app.add_subcommand("render", RenderDescription);
  render->prefix_command();
  render->set_help_flag();
  render->callback([argv] { throw CLI::RuntimeError(StartRenderProgram(argv)); });
}

}  // namespace orvana::cli
