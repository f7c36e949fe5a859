#include "CliInstallation.h"
#include "library/SetLibrary.h"

#include <QFileInfo>

namespace vornella::cli {

int runReindex(Context& context, const QStringList& args)
{
    if (!args.isEmpty())
        return usageError(context, command("reindex"), QStringLiteral("reindex takes no arguments"));
    const std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return 1;
    store::Session& session = home->session;
    session.progress = [&](const QString& title, const QString& step) {
        if (!step.isEmpty())
            context.out << title << " " << step << Qt::endl;
    };
    session.FIXINDX();
    context.out << "SET: " << session.table(QStringLiteral("SET"))->recordCount()
                << " records, WORKOUT: " << session.table(QStringLiteral("WORKOUT"))->recordCount()
                << " records\n";
    // Workouts find a set by its name alone, so a name that sets of two categories share (as older
    // libraries may hold) is named here for the coach to rename one of them.
    library::SetLibrary sets(session);
    for (const auto& [name, categories] : sets.sharedNames())
        context.out << "SET NAME USED IN MORE THAN ONE CATEGORY: " << name << " ("
                    << categories.join(QStringLiteral(", ")) << ")\n";
    return 0;
}

} // namespace vornella::cli
