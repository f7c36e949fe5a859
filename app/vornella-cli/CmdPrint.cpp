/*
 * Turns the arguments of the print command into one library::Report and sends it to a printer or a
 * PDF file. The arguments are read to the end first, so a usage mistake is told before the
 * installation is opened. The report then comes from a stored set, from the rows of a workout's
 * cursor or from a listing of a table, and the chart painter is added to it last. Both ways out
 * give back a PrintOutcome, so one check at the end decides the message and the exit status.
 */
#include "CliInstallation.h"
#include "core/ScriptedDialogs.h"
#include "core/TimeFormat.h"
#include "library/DistanceUnit.h"
#include "library/LibraryListing.h"
#include "library/Report.h"
#include "library/ReportRenderer.h"
#include "library/SetLibrary.h"
#include "library/WorkoutPrint.h"
#include "run/LaneSettings.h"
#include "run/WorkLines.h"
#include "ui/charts/StrokeChart.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace vornella::cli {

namespace {

// The default printer, copies times; a computer without one is told so, never a quiet success.
library::PrintOutcome toDefaultPrinter(const library::Report& report, int copies)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return library::PrintOutcome::failed(QStringLiteral("no printer is set up on this computer; "
                                                            "write a PDF file with --pdf FILE"));
    QPrinter printer(info, QPrinter::HighResolution);
    // The name has to be set before render starts to paint, since QPrinter refuses the change
    // while a job is active. The copies go to render and are not set on the printer here.
    printer.setDocName(report.title);
    if (!library::ReportRenderer::render(report, printer, copies))
        return library::PrintOutcome::failed(QStringLiteral("the printer ") + info.printerName() +
                                             QStringLiteral(" did not take the report"));
    return library::PrintOutcome::done();
}

} // namespace

// Prints a set, a workout (with start times when --start is given) or a library listing as the
// screens print them: to a PDF file with --pdf, else to the default printer.
int runPrint(Context& context, const QStringList& args)
{
    const Command& me = command("print");
    if (args.isEmpty())
        return usageError(context, me, QStringLiteral("say what to print: set, workout or library"));
    const QString what = args.first();
    QString name;
    QString start;
    QString mark = QStringLiteral("AM");
    int between = 1;
    int copies = 1;
    QString pdf;
    bool timeOptions = false;
    bool lanes = false;
    int i = 1;
    if (what == QLatin1String("set") || what == QLatin1String("workout") ||
        what == QLatin1String("library")) {
        // A word starting with "--" is not taken as the name, so "print set --pdf a.pdf" is
        // answered with "set needs a name" and does not look for a set called --pdf.
        if (args.size() < 2 || args.at(1).startsWith(QLatin1String("--")))
            return usageError(context, me,
                              what == QLatin1String("library")
                                  ? QStringLiteral("library needs sets or workouts")
                                  : what + QStringLiteral(" needs a name"));
        name = args.at(1);
        i = 2;
    } else {
        return usageError(context, me, QStringLiteral("cannot print ") + what);
    }
    if (what == QLatin1String("library") && name != QLatin1String("sets") &&
        name != QLatin1String("workouts"))
        return usageError(context, me, QStringLiteral("library needs sets or workouts, not ") + name);
    for (; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // An option that needs a value but stands last matches no branch below and ends as an
        // unexpected argument, so args.at(++i) stays inside the list.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--pm") || a == QLatin1String("--am")) {
            mark = a.mid(2).toUpper();
            timeOptions = true;
        } else if (a == QLatin1String("--start") && hasValue) {
            QString digits = args.at(++i);
            // GETTIME gets the digits without the colon: "6:00" becomes "600" and "11:30" becomes
            // "1130". Five digits or a letter are refused here, and a number that is no time of
            // day falls to startTimeValid below. The messages quote args.at(i), the text as it was
            // typed.
            digits.remove(QLatin1Char(':'));
            digits = digits.trimmed();
            bool isNumber = false;
            digits.toInt(&isNumber);
            if (!isNumber || digits.size() > 4)
                return usageError(context, me, QStringLiteral("not a start time: ") + args.at(i));
            start = core::GETTIME(digits);
            if (!library::WorkoutPrint::startTimeValid(start))
                return usageError(context, me, QStringLiteral("not a time of day: ") + args.at(i));
            timeOptions = true;
        } else if (a == QLatin1String("--between") && hasValue) {
            bool ok = false;
            between = args.at(++i).toInt(&ok);
            // The ok flag is needed because toInt gives 0 for a text that is no number, and 0
            // minutes is a valid answer here.
            if (!ok || between < 0 || between > 99)
                return usageError(context, me, QStringLiteral("minutes between sets run from 0 to 99"));
            timeOptions = true;
        } else if (a == QLatin1String("--lanes")) {
            lanes = true;
        } else if (a == QLatin1String("--copies") && hasValue) {
            bool ok = false;
            copies = args.at(++i).toInt(&ok);
            if (!ok || copies < 1 || copies > 99)
                return usageError(context, me, QStringLiteral("copies run from 1 to 99"));
        } else if (a == QLatin1String("--pdf") && hasValue) {
            pdf = args.at(++i);
            // An empty pdf means the default printer further down, so a blank file name is refused
            // and does not end up on paper.
            if (pdf.trimmed().isEmpty())
                return usageError(context, me, QStringLiteral("--pdf needs a file name"));
        } else {
            return usageError(context, me, QStringLiteral("unexpected argument ") + a);
        }
    }
    // The flag is tested and not the values, because --am or --between 1 leaves mark and between
    // just as they were by default.
    if (timeOptions && what != QLatin1String("workout"))
        return usageError(context, me, QStringLiteral("start times belong to a workout"));
    if (lanes && what != QLatin1String("workout"))
        return usageError(context, me, QStringLiteral("lanes belong to a workout"));

    const std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return 1;
    home->readSettings();
    library::SetLibrary sets = home->openLibrary(context);

    library::Report report;
    const QString unit = library::distanceUnit(home->session);
    if (what == QLatin1String("set")) {
        const QString category = sets.answeringCategory(name);
        // With no category there is nothing to read; a default StoredSet takes its place, so the
        // exists() check below serves both cases.
        const library::SetLibrary::StoredSet set =
            category.isEmpty() ? library::SetLibrary::StoredSet() : sets.read(category, name);
        if (!set.exists()) {
            context.err << "vornella-cli: there is no set named " << name.trimmed() << Qt::endl;
            return 1;
        }
        report = library::Report::sets({set}, unit);
    } else if (what == QLatin1String("workout")) {
        library::WorkoutPrint::Cursor cursor =
            library::WorkoutPrint::prntwork(sets.workoutTable(), sets.setTable(), name, start, mark, between);
        // The rows decide, not the name: a workout that yields no row with a stored set gets the
        // same answer as an unknown name.
        if (cursor.rows.isEmpty()) {
            context.err << "vornella-cli: there is no workout named " << name.trimmed()
                        << " with a stored set" << Qt::endl;
            return 1;
        }
        if (lanes) {
            // A column of send-offs for each lane the scoreboard setup built with the workout.
            core::ScriptedDialogs dialogs;
            const run::LaneSettings kept = run::LaneSettings::read(home->session, dialogs);
            printMessages(context, dialogs);
            QList<library::WorkoutPrint::Lane> running;
            // The lane number itself is the index into kept.lanes, with no 1 taken off. Pace and
            // fit belong to the lane, while start and end are the same for every lane of the
            // practice.
            for (int n : kept.lanesRunning(name, run::workLines(home->settings)))
                running.append(
                    {n, kept.lanes.at(size_t(n)).pace, kept.lanes.at(size_t(n)).fit, kept.start, kept.end});
            if (running.isEmpty()) {
                context.err << "vornella-cli: no lane of the scoreboard runs " << name.trimmed()
                            << " (vornella-cli setup --lane N " << name.trimmed() << ")" << Qt::endl;
                return 1;
            }
            // The columns go into the cursor before the report is made from it below.
            library::WorkoutPrint::laneColumns(cursor, running);
        }
        report = library::Report::workout(cursor, unit);
    } else if (name == QLatin1String("sets")) {
        // Only a library listing gets this far, and its name was checked above to be sets or
        // workouts; a set that is itself called "sets" has taken the first branch.
        report = library::Report::library(library::LibraryListing::sets(sets.setTable()), unit);
    } else {
        report = library::Report::library(library::LibraryListing::workouts(sets.workoutTable()), unit);
    }

    report.paintChart = ui::StrokeChart::painter();
    const library::PrintOutcome outcome = pdf.isEmpty()
                                              ? toDefaultPrinter(report, copies)
                                              : library::ReportRenderer::writePdf(report, pdf, copies);
    if (!outcome.printed) {
        context.err << "vornella-cli: " << outcome.problem << Qt::endl;
        return 1;
    }
    context.out << "printed " << what << ' ' << name.trimmed()
                << (pdf.isEmpty() ? QStringLiteral(" on the default printer") : QStringLiteral(" to ") + pdf)
                << "\n";
    return 0;
}

} // namespace vornella::cli
