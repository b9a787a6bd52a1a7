// orvana-cli-render: `orvana-cli render`, started by orvana-cli with its
// command line unchanged.
#include "commands.h"

int main(int argc, char** argv) { return orvana::cli::RunProgram(argc, argv, orvana::cli::AddRenderCommand); }
