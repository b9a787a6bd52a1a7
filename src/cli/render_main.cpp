// orvana-cli-render: `orvana-cli render`, started by orvana-cli with its
// command line unchanged.
#include <cstdlib>

#include "commands.h"
#include "process/process_setup.h"

// By the end every file is written and closed, standard output too: the
// program leaves without tearing down Qt, its fonts and the drawing's
// threads, which took a millisecond or two of a run of forty.
int main(int argc, char** argv) {
  orvana::PrepareProcess();
  std::_Exit(orvana::cli::RunProgram(argc, argv, orvana::cli::AddRenderCommand));
}
