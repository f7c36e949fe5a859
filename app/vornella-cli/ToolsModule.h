#pragma once

#include "Command.h"

namespace vornella::cli {

// The name of the tools module's entry: int vornella_cli_tools_main(int* argc, char** argv), which
// makes the application and runs the command line as the program does.
inline constexpr char kToolsEntry[] = "vornella_cli_tools_main";
using ToolsMain = int (*)(int* argc, char** argv);

// Runs the command line of a command of the tools module through the module, looked for beside the
// program (bin/../lib/vornella/modules, or the program's own folder); when it cannot be loaded, says
// so and returns 1.
int runInTools(const Command& command, int& argc, char** argv);

} // namespace vornella::cli
