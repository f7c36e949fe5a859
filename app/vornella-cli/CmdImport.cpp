#include "CliInstallation.h"
#include "CliProgress.h"
#include "exchange/LibraryImport.h"

#include <QDir>
#include <QFileInfo>

namespace vornella::cli {

// The import screen from a terminal. A FILE ending in .DBF is a SET or WORKOUT table of the first
// version, any other an export archive. --overwrite replaces the library; --add joins it, naming a
// clashing set or workout "NAME (n)" with the lowest free n instead of asking.
int runImport(Context& context, const QStringList& args)
{
    const Command& self = command("import");
    if (args.size() != 2 ||
        (args.at(1) != QLatin1String("--overwrite") && args.at(1) != QLatin1String("--add")))
        return usageError(context, self, QStringLiteral("name the file and --overwrite or --add"));
    const QString file = args.first();
    const bool add = args.at(1) == QLatin1String("--add");
    const exchange::LibraryImport::Source source =
        QFileInfo(file).suffix().compare(QLatin1String("DBF"), Qt::CaseInsensitive) == 0
            ? exchange::LibraryImport::Source::FirstVersion
            : exchange::LibraryImport::Source::Archive;

    const std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return 1;
    exchange::LibraryImport importer(home->session);
    const exchange::ConflictResolver rename = [](const exchange::ImportConflict& c) {
        exchange::ConflictDecision d;
        d.kind = exchange::ConflictDecision::Kind::Rename;
        d.newName = exchange::LibraryImport::numberedName(c.name, c.nameWidth, c.nameTaken);
        return d;
    };
    exchange::LibraryImport::Outcome outcome;
    {
        CliProgress bar(context, QStringLiteral("import"));
        outcome = importer.run(
            file, source, add ? exchange::LibraryImport::Mode::Add : exchange::LibraryImport::Mode::Overwrite,
            rename, [&bar](qint64 done, qint64 total) { bar(done, total); });
    }
    if (!outcome.ok()) {
        context.err << "vornella-cli: import refused, the library is unchanged: " << outcome.message
                    << Qt::endl;
        return 1;
    }
    context.out << "imported " << outcome.setRecords << " set records and " << outcome.workoutRecords
                << " workout records from " << QDir::toNativeSeparators(file);
    if (add)
        context.out << " (" << outcome.conflicts << " names in use, " << outcome.renamed << " renamed)";
    context.out << Qt::endl;
    if (!outcome.packProblem.isEmpty())
        context.err << "vornella-cli: import: the library's old records could not be removed from the files "
                       "yet ("
                    << outcome.packProblem << "); the next re-index removes them" << Qt::endl;
    return 0;
}

} // namespace vornella::cli
