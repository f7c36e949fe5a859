#pragma once

#include "Command.h"

class QCoreApplication;

namespace vornella::cli {

// The command a command line names (the word after the options --home DIR), read from the words
// themselves before the application exists; nullptr when it names none.
const Command* commandOf(int argc, char** argv);

// A command's name and what runs it.
struct NamedRun
{
    const char* name;
    Run run;
};

// Runs the application's command line as vornella-cli reads it (--home DIR, then --help,
// --version or a command and its words) with what runs names for the command; prints the help,
// the version, usage errors and the errors a command throws. The result is the process's exit
// status.
int runCommandLine(QCoreApplication& app, const QList<NamedRun>& runs);

} // namespace vornella::cli
