/*
 * Turns the words after "search" into criteria for sets or for workouts, runs the matching library
 * search over one table and prints the rows as CSV. The first word picks the kind, and the same
 * choice then decides which options are accepted, which table is opened and which columns are
 * written. Options are parsed and checked in full before the installation is opened, so a usage
 * error never reaches the library. Rows go to the output stream and messages to the error stream,
 * which keeps redirected output pure CSV.
 */
#include "CliInstallation.h"
#include "CliText.h"
#include "CsvText.h"
#include "library/SetSearch.h"
#include "library/WorkoutSearch.h"
#include "store/Table.h"

namespace vornella::cli {

namespace {

// A distance or yardage criterion: a whole number from 0 (no criterion) up.
bool readNumber(const QString& text, long long& value)
{
    bool ok = false;
    // Text that is not a whole number clears ok, and the upper bound of nine digits keeps an
    // accepted value within the range of an int.
    value = text.trimmed().toLongLong(&ok);
    return ok && value >= 0 && value <= 999'999'999;
}

} // namespace

// The searches of the library screens from a terminal: the passes of the set or workout search,
// the result cursor printed as CSV with the columns of SSRCH or WSRCH. Nothing is changed; no
// match prints the header alone and ends with status 1, as the screens say no records were found.
int runSearch(Context& context, const QStringList& args)
{
    // Kept by reference for the usage errors below; the command table it points into lives as long
    // as the program.
    const Command& self = command("search");
    if (args.isEmpty() ||
        (args.first() != QLatin1String("sets") && args.first() != QLatin1String("workouts")))
        return usageError(context, self, QStringLiteral("search sets or workouts"));
    const bool sets = args.first() == QLatin1String("sets");
    library::SetSearch::Criteria setCriteria;
    library::WorkoutSearch::Criteria workoutCriteria;
    for (int i = 1; i < args.size(); ++i) {
        const QString& option = args.at(i);
        // Options come in pairs, so an option in last place has no value and is refused: for "sets
        // --name", i is 1 and i + 1 equals the size of 2.
        if (i + 1 >= args.size() || !option.startsWith(QLatin1String("--")))
            return usageError(context, self, QStringLiteral("unexpected argument ") + option);
        // Steps past the value, so the loop's own ++i lands on the next option. The value is not
        // examined here and may itself begin with two dashes.
        const QString value = args.at(++i);
        long long number = 0;
        // Both kinds take this option. The conditional below yields the field itself, not a copy,
        // so one assignment serves either criteria object.
        if (option == QLatin1String("--name")) {
            (sets ? setCriteria.SEARCH_NAME : workoutCriteria.S_WORK) = value;
        } else if (sets && option == QLatin1String("--stroke")) {
            setCriteria.SEARCH_STROKE = value;
        } else if (sets && option == QLatin1String("--time")) {
            setCriteria.SEARCH_TIME = library::SetSearch::timeCriterion(value);
        } else if (sets && option == QLatin1String("--distance")) {
            // The tighter limit applies to distances alone: 100000 is refused here, while --yards
            // accepts it.
            if (!readNumber(value, number) || number > 99'999)
                return usageError(context, self, QStringLiteral("not a distance: ") + value);
            setCriteria.SEARCH_DIST = int(number);
        } else if (!sets && option == QLatin1String("--set")) {
            workoutCriteria.S_SET = value;
        } else if (!sets && option == QLatin1String("--yards")) {
            if (!readNumber(value, number))
                return usageError(context, self, QStringLiteral("not a yardage: ") + value);
            workoutCriteria.S_YARDS = number;
        } else {
            return usageError(context, self, QStringLiteral("unexpected argument ") + option);
        }
    }
    // Only the criteria of the chosen kind are asked; the other object stays as it was
    // constructed.
    if (sets ? setCriteria.isEmpty() : workoutCriteria.isEmpty())
        return usageError(context, self, QStringLiteral("give at least one search criterion"));

    const std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return 1;
    // Read shared, so that a search runs beside the desktop program's own use of the library.
    store::Table& table = home->session.GF(QStringLiteral("0"),
                                           sets ? QStringLiteral("SET") : QStringLiteral("WORKOUT"), false);

    QByteArray csv;
    // Counted outside the branches because the two searches return different cursor types, while
    // the ending below is shared.
    qsizetype found = 0;
    if (sets) {
        csv.append("CATEGORY,NAME,INT_REP,DIST,STROKE,TIME\n");
        const library::SetSearch::Cursor rows = library::SetSearch::search(table, setCriteria);
        found = rows.size();
        for (const auto& row : rows) {
            appendCsvText(csv, row.CATEGORY);
            csv.append(',');
            appendCsvText(csv, row.NAME);
            csv.append(',').append(QByteArray::number(row.INT_REP)).append(',');
            csv.append(QByteArray::number(row.DIST)).append(',');
            appendCsvText(csv, row.STROKE);
            csv.append(',');
            appendCsvText(csv, row.TIME);
            csv.append('\n');
        }
    } else {
        csv.append("WORKOUT,SETNAME,DIST\n");
        const library::WorkoutSearch::Cursor rows = library::WorkoutSearch::search(table, workoutCriteria);
        found = rows.size();
        for (const auto& row : rows) {
            appendCsvText(csv, row.workout);
            csv.append(',');
            appendCsvText(csv, row.setNAME);
            csv.append(',').append(QByteArray::number(row.DIST)).append('\n');
        }
    }
    writeText(context, csv);
    if (found == 0) {
        context.err << "vornella-cli: Sorry, no matching records were found. Try using less search criteria"
                    << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace vornella::cli
