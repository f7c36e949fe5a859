/*
 * Opens the installation a command works on and sends what its session reports to the error
 * stream. open() finishes an interrupted restore, checks that the installation is complete and
 * only then builds the object with its session. readSettings() is a separate step, which a caller
 * must take before it uses the settings.
 */
#include "CliInstallation.h"

#include "core/ScriptedDialogs.h"
#include "core/Sysinit.h"
#include "exchange/Restore.h"

namespace vornella::cli {

void printMessages(Context& context, core::ScriptedDialogs& dialogs)
{
    for (const core::Dialogs::Message& m : dialogs.asked)
        context.err << "vornella-cli: " << m.title << ": " << m.text << Qt::endl;
    dialogs.asked.clear();
}

// The session takes its folders from the member installation, which is declared first and so is
// ready by then.
CliInstallation::CliInstallation(const core::Installation& complete)
    : installation(complete), session(installation.mainDir(), installation.dataDir())
{}

void CliInstallation::tellRepairs(Context& context, store::Session& session)
{
    // Both callbacks hold the context by reference, so it must outlive the session.
    session.warning = [&context](const QString& message) {
        context.err << "vornella-cli: warning: " << message << Qt::endl;
    };
    session.showNotice = [&context](const QStringList& lines) {
        for (const QString& line : lines)
            context.err << "vornella-cli: " << line << Qt::endl;
    };
}

std::unique_ptr<CliInstallation> CliInstallation::open(Context& context)
{
    core::Installation installation(core::Installation::resolveMainDir(context.home));
    // Has to come before isComplete(), so that the check judges the data folder after the restore
    // is settled.
    exchange::Restore::finishInterrupted(installation.dataDir());
    if (!installation.isComplete()) {
        context.err << "vornella-cli: there is no complete installation in " << installation.mainDir()
                    << " (run vornella-cli init)" << Qt::endl;
        return nullptr;
    }
    std::unique_ptr<CliInstallation> home(new CliInstallation(installation));
    tellRepairs(context, home->session);
    return home;
}

void CliInstallation::readSettings()
{
    core::setStartValues(settings, installation.mainDir(), installation.dataDir());
    core::SYSINIT(session, settings);
}

} // namespace vornella::cli
