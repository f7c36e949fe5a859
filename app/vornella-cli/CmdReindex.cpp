#include "Command.h"
#include "core/Installation.h"
#include "store/Session.h"

#include <QFileInfo>

namespace vornella::cli {

int runReindex(Context& context, const QStringList& args)
{
    const Command& self = commands().at(2);
    if (!args.isEmpty())
        return usageError(context, self, QStringLiteral("reindex takes no arguments"));
    core::Installation installation(core::Installation::resolveMainDir(context.home));
    if (!installation.isComplete()) {
        context.err << "vornella-cli: there is no complete installation in " << installation.mainDir()
                    << " (run vornella-cli init)" << Qt::endl;
        return 1;
    }
    store::Session session(installation.mainDir(), installation.dataDir());
    session.progress = [&](const QString& title, const QString& step) {
        if (!step.isEmpty())
            context.out << title << " " << step << Qt::endl;
    };
    session.FIXINDX();
    context.out << "SET: " << session.table(QStringLiteral("SET"))->recordCount()
                << " records, WORKOUT: " << session.table(QStringLiteral("WORKOUT"))->recordCount()
                << " records\n";
    return 0;
}

} // namespace vornella::cli
