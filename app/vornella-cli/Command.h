#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace vornella::cli {

// What every command of vornella-cli receives: the installation folder the user chose (--home, or
// empty for the default) and the output streams.
struct Context
{
    QString home;
    QTextStream& out;
    QTextStream& err;
};

// A command of the terminal program: its name and a usage line, and whether it lives in the tools
// module (the commands that drive the board, print or chart, which load Qt's widgets, printing,
// charts, serial ports and network) rather than in the program itself.
struct Command
{
    const char* name;
    const char* usage;
    bool inTools = false;
};

// What runs a command with the words after its name. The result is the process's exit status.
using Run = int (*)(Context& context, const QStringList& args);

// Every command, in the order the help lists them.
const QList<Command>& commands();

// The command of that name (the first one when no command has it), for its usage line.
const Command& command(const char* name);

// The exit status of a usage error, after printing the command's usage.
int usageError(Context& context, const Command& command, const QString& problem);

} // namespace vornella::cli
