/*
 * Completes the installation in its main folder and prints a line for each thing created, or a
 * single line saying it is complete when nothing was missing, so running it again is harmless.
 */
#include "Command.h"
#include "core/Installation.h"

#include <QDir>

namespace vornella::cli {

int runInit(Context& context, const QStringList& args)
{
    if (!args.isEmpty())
        return usageError(context, command("init"), QStringLiteral("init takes no arguments"));
    core::Installation installation(core::Installation::resolveMainDir(context.home));
    const QStringList created = installation.ensure();
    for (const QString& line : created)
        context.out << "created " << line << "\n";
    if (created.isEmpty())
        context.out << "the installation in " << QDir::toNativeSeparators(installation.mainDir())
                    << " is complete\n";
    return 0;
}

} // namespace vornella::cli
