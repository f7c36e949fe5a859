/*
 * Turns names from the command line into a choice of sets and workouts and has the exporter write
 * it as an archive. The command line is parsed before the library is opened, and the names are
 * checked against the library before anything is built. The same exporter object then takes the
 * choice in buildScratch and writes in writeArchive, which is given no choice of its own, so the
 * two calls must keep this order.
 */
#include "CliInstallation.h"
#include "CliProgress.h"
#include "exchange/LibraryExport.h"

#include <QDir>
#include <QSet>

namespace vornella::cli {

// The export screen from a terminal: the sets named by --set CATEGORY/NAME, the workouts named by
// --workout NAME (each with every set it names, as a click in the workout list selects them), or
// the whole library with --all, written as an export archive.
int runExport(Context& context, const QStringList& args)
{
    const Command& self = command("export");
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        return usageError(context, self, QStringLiteral("name the export file"));
    const QString file = args.first();
    QList<exchange::LibraryExport::SetEntry> wantedSets;
    QStringList wantedWorkouts;
    bool all = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& option = args.at(i);
        if (option == QLatin1String("--all")) {
            all = true;
            continue;
        }
        if (i + 1 >= args.size() ||
            (option != QLatin1String("--set") && option != QLatin1String("--workout")))
            return usageError(context, self, QStringLiteral("unexpected argument ") + option);
        const QString value = args.at(++i);
        if (option == QLatin1String("--set")) {
            // The first slash divides, so FREE/EASY/2 is the set EASY/2 in the category FREE;
            // blanks around either part are dropped.
            const qsizetype slash = value.indexOf(QLatin1Char('/'));
            if (slash < 0)
                return usageError(context, self, QStringLiteral("--set takes CATEGORY/NAME, not ") + value);
            wantedSets.append({value.left(slash).trimmed(), value.mid(slash + 1).trimmed()});
        } else {
            wantedWorkouts << value.trimmed();
        }
    }
    if (!all && wantedSets.isEmpty() && wantedWorkouts.isEmpty())
        return usageError(context, self, QStringLiteral("choose sets, workouts or --all"));

    const std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return 1;
    exchange::LibraryExport exporter(home->session);
    exchange::LibraryExport::Choice choice;
    // --all wins over sets and workouts named beside it, and those names are then not looked up.
    if (all) {
        choice = exporter.everything();
    } else {
        // The choice is made as on the screen: rows of the two lists, exported in list order.
        const QList<exchange::LibraryExport::SetEntry> setRows = exporter.sets();
        // One flag for each row of the set list, so a set named twice, or named and also used by a
        // chosen workout, is still exported once.
        QList<bool> chosen(setRows.size(), false);
        for (const auto& wanted : wantedSets) {
            const qsizetype at = setRows.indexOf(wanted);
            if (at < 0) {
                context.err << "vornella-cli: there is no set " << wanted.category << "/" << wanted.name
                            << " in the library" << Qt::endl;
                return 1;
            }
            chosen[at] = true;
        }
        // The names are checked here because the last loop just keeps library workouts that were
        // asked for: a misspelt name would drop out there without a word.
        QSet<QString> workoutNames;
        for (const auto& w : exporter.workouts())
            workoutNames.insert(w.name);
        for (const QString& w : wantedWorkouts)
            if (!workoutNames.contains(w)) {
                context.err << "vornella-cli: there is no workout " << w << " in the library" << Qt::endl;
                return 1;
            }
        for (int row : exporter.rowsSelectedBy(setRows, wantedWorkouts))
            chosen[row] = true;
        for (int i = 0; i < setRows.size(); ++i)
            if (chosen.at(i))
                choice.sets.append(setRows.at(i));
        for (const auto& w : exporter.workouts())
            if (wantedWorkouts.contains(w.name))
                choice.workouts << w.name;
    }
    const exchange::LibraryExport::Built built = exporter.buildScratch(choice);
    exchange::ArchiveOutcome written;
    {
        // The bar has a block of its own so that it is gone before the result is printed.
        CliProgress bar(context, QStringLiteral("export"));
        written = exporter.writeArchive(file, [&bar](qint64 done, qint64 total) { bar(done, total); });
    }
    if (!written.ok) {
        context.err << "vornella-cli: export failed: " << written.message << Qt::endl;
        return 1;
    }
    context.out << "exported " << built.setRecords << " set records and " << built.workoutRecords
                << " workout records to " << QDir::toNativeSeparators(file) << Qt::endl;
    return 0;
}

} // namespace vornella::cli
