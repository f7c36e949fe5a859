#pragma once

#include "Command.h"

class QCoreApplication;

namespace vornella::cli {

// The command a command line names (the word after the options --home DIR), read from the words
// themselves before the application exists; nullptr when it names none.
const Command* commandOf(int argc, char** argv);

// Runs the application's command line as vornella-cli reads it (--home DIR, then --help,
// --version or a command and its words) with the function find gives for the command's name;
// prints the help, the version, usage errors and the errors a command throws. The result is the
// process's exit status.
int runCommandLine(QCoreApplication& app, Run (*find)(const QString& name));

} // namespace vornella::cli
