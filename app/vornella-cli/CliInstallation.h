#pragma once

#include "Command.h"
#include "core/Installation.h"
#include "core/SysSettings.h"
#include "library/SetLibrary.h"
#include "store/Session.h"

#include <memory>

namespace vornella::core {
class ScriptedDialogs;
}

namespace vornella::cli {

// Prints what the program told the user on the way (a lane file set aside, a port that failed) to
// the error stream, and forgets it.
void printMessages(Context& context, core::ScriptedDialogs& dialogs);

// The installation a command works on, opened as the desktop program opens it: the folders that
// --home (or the default) names and a session on their tables. open() refuses an incomplete
// installation with a message; readSettings() fills sys_settings the way the program's start does.
class CliInstallation
{
public:
    // The installation the context names, or nullptr after telling the user to run init.
    static std::unique_ptr<CliInstallation> open(Context& context);

    // Start values for this installation, then SYSINIT's reading of the settings record.
    void readSettings();

    // Sends what opening tables repairs or sets aside, and the opener's notices, to the error stream.
    static void tellRepairs(Context& context, store::Session& session);

    // The set library opened as the library screens open it, with what opening repaired told.
    library::SetLibrary openLibrary(Context& context);

    core::Installation installation;
    store::Session session;
    core::SysSettings settings;

private:
    explicit CliInstallation(const core::Installation& complete);
};

} // namespace vornella::cli
