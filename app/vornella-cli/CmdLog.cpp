/*
 * Reads the options of the log command, checks them together, then does one of several jobs:
 * switch recording, clear a period, or print totals as CSV, PDF or a text table. The checks come
 * before the installation is opened, so a usage error touches no data. The three printed forms
 * start from the same list of log pieces, which LogSummary adds up by the chosen period. Each job
 * returns by itself, and the text table is what remains when no other was asked for.
 */
#include "CliInstallation.h"
#include "core/TimeFormat.h"
#include "core/TrainingLogOptions.h"
#include "library/DistanceUnit.h"
#include "library/ReportRenderer.h"
#include "run/TrainingLog.h"
#include "traininglog/LogReport.h"
#include "traininglog/LogSummary.h"
#include "ui/charts/StrokeChart.h"

#include <QRegularExpression>

namespace vornella::cli {

namespace {

// A date as scripts write it: YYYY-MM-DD, nothing else.
bool readDate(const QString& text, QDate& date)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!form.match(text).hasMatch())
        return false;
    // The pattern checks only the shape; 2023-02-30 passes it and is refused here, as no such day
    // exists.
    date = QDate::fromString(text, Qt::ISODate);
    return date.isValid();
}

QString padded(const QString& text, int width, bool right)
{
    // Text longer than the width comes back whole; neither call cuts it.
    return right ? text.rightJustified(width) : text.leftJustified(width);
}

// The summary as a table for a person at a terminal: a line per period and lane, then the totals.
void printTable(QTextStream& out, const traininglog::LogSummary& summary, const QString& unit)
{
    // All cells are made as text first, because a column's width is known only after its longest
    // cell, be it the header, a row or the total.
    QList<QStringList> lines;
    QStringList header{QStringLiteral("date"), QStringLiteral("lane"), unit.toLower(), QStringLiteral("time"),
                       QStringLiteral("sessions")};
    for (const traininglog::LogSummary::Group& g : summary.groups())
        header << g.name;
    lines << header;
    // Used for the rows and the total alike, so that each line has as many cells as the header:
    // five, and one per stroke group in the order of groups(). The width loop below relies on
    // that.
    auto line = [&](const QString& date, const QString& lane, const traininglog::LogSummary::Row& r) {
        QStringList l{date, lane, QString::number(r.distance), core::HCONVERT(r.seconds).trimmed(),
                      QString::number(r.sessions)};
        for (const traininglog::LogSummary::Group& g : summary.groups())
            l << QString::number(r.strokes.value(g.key));
        lines << l;
    };
    for (const traininglog::LogSummary::Row& r : summary.rows())
        line(r.first.toString(Qt::ISODate), QString::number(r.lane), r);
    // The total stands in the date column and leaves the lane blank.
    line(QStringLiteral("total"), QString(), summary.totals());
    QList<int> widths(header.size(), 0);
    // With the header "lane" and the lanes 1 and 10 the second column becomes 4 wide, and the 10
    // prints with two spaces before it.
    for (const QStringList& l : lines)
        for (qsizetype i = 0; i < l.size(); ++i)
            widths[i] = std::max(widths[i], int(l.at(i).size()));
    for (const QStringList& l : lines) {
        QStringList cells;
        // Only the first column is aligned left; the others are set right so that the digits of
        // the numbers line up.
        for (qsizetype i = 0; i < l.size(); ++i)
            cells << padded(l.at(i), widths.at(i), i != 0);
        out << cells.join(QStringLiteral("  ")) << '\n';
    }
}

// The season's weekly average, as the log screen draws it.
double seasonAverage(store::Session& session, const QString& mainDir, int lane)
{
    // Taken once, so that the season's start, the pieces read and the average all end on the same
    // day even if midnight passes meanwhile.
    const QDate today = QDate::currentDate();
    const QDate start = core::TrainingLogOptions::load(mainDir).seasonStartOn(today);
    // Covers the season up to today whatever --from and --to say, so the average does not move
    // with the period printed.
    return traininglog::LogSummary::weeklyAverage(run::TrainingLog(session).read(start, today, lane), start,
                                                  today);
}

} // namespace

// Prints the training log's totals by day, week or month and lane (a table, or the CSV scripts
// read), clears a period of it, or turns recording on or off.
int runLog(Context& context, const QStringList& args)
{
    const Command& me = command("log");
    QDate from;
    QDate to;
    // 0 means that no lane was named. The option itself refuses 0, so the two cannot be confused.
    int lane = 0;
    traininglog::Grouping by = traininglog::Grouping::Day;
    bool csv = false;
    bool clear = false;
    QString pdf;
    QString record;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // An option that needs a value but stands last matches no branch with hasValue and ends as
        // an unexpected argument.
        const bool hasValue = i + 1 < args.size();
        if ((a == QLatin1String("--from") || a == QLatin1String("--to")) && hasValue) {
            // A reference, so that one branch fills either date. The index has already moved on
            // when the message is made, so args.at(i) there is the bad date and not the option.
            QDate& date = a == QLatin1String("--from") ? from : to;
            if (!readDate(args.at(++i), date))
                return usageError(context, me, QStringLiteral("not a date YYYY-MM-DD: ") + args.at(i));
        } else if (a == QLatin1String("--lane") && hasValue) {
            bool ok = false;
            lane = args.at(++i).toInt(&ok);
            if (!ok || lane < 1 || lane > 10)
                return usageError(context, me, QStringLiteral("lanes run from 1 to 10"));
        } else if (a == QLatin1String("--by") && hasValue) {
            if (!traininglog::LogPeriod::fromWord(args.at(++i), by))
                return usageError(context, me, QStringLiteral("--by takes day, week or month"));
        } else if (a == QLatin1String("--pdf") && hasValue) {
            pdf = args.at(++i);
            if (pdf.trimmed().isEmpty())
                return usageError(context, me, QStringLiteral("--pdf needs a file name"));
        } else if (a == QLatin1String("--csv")) {
            csv = true;
        } else if (a == QLatin1String("--clear")) {
            clear = true;
        } else if (a == QLatin1String("--record") && hasValue) {
            record = args.at(++i);
            if (record != QLatin1String("on") && record != QLatin1String("off"))
                return usageError(context, me, QStringLiteral("--record takes on or off"));
        } else {
            return usageError(context, me, QStringLiteral("unexpected argument ") + a);
        }
    }
    // A side left out stays an invalid date and is not compared. The same day on both sides is
    // allowed and means that one day.
    if (from.isValid() && to.isValid() && to < from)
        return usageError(context, me, QStringLiteral("--to comes before --from"));
    // Only the end is required: without --from the clearing has no first day, and the message
    // printed afterwards then leaves that part out.
    if (clear && !to.isValid())
        return usageError(context, me, QStringLiteral("--clear needs --to DATE, the last day cleared"));
    if (csv && !pdf.isEmpty())
        return usageError(context, me, QStringLiteral("--csv and --pdf print two ways: choose one"));
    // A lane is refused rather than ignored, since clear() takes only the two dates and would
    // remove the other lanes' records too.
    if (clear && (csv || lane != 0 || !pdf.isEmpty()))
        return usageError(context, me, QStringLiteral("--clear clears every lane and prints no totals"));

    const std::unique_ptr<CliInstallation> home = CliInstallation::open(context);
    if (!home)
        return 1;
    if (!record.isEmpty()) {
        // Loaded before saving so that only this switch changes and the other options are written
        // back as they were read.
        core::TrainingLogOptions options = core::TrainingLogOptions::load(home->installation.mainDir());
        options.record = record == QLatin1String("on");
        if (!options.save(home->installation.mainDir())) {
            context.err << "vornella-cli: VORNELLA.INI could not be written" << Qt::endl;
            return 1;
        }
        context.out << "recording " << record << "\n";
        return 0;
    }

    run::TrainingLog log(home->session);
    if (clear) {
        const run::TrainingLog::Cleared cleared = log.clear(from, to);
        context.out << "cleared " << cleared.pieces << (cleared.pieces == 1 ? " record" : " records")
                    << " of " << cleared.sessions << (cleared.sessions == 1 ? " session" : " sessions")
                    << (from.isValid() ? QStringLiteral(" from ") + from.toString(Qt::ISODate) : QString())
                    << " up to " << to.toString(Qt::ISODate) << "\n";
        return 0;
    }
    const QList<run::LogPiece> pieces = log.read(from, to, lane);
    // Returns before the distance unit is looked up, as the CSV is made without it.
    if (csv) {
        context.out << traininglog::LogSummary::of(pieces, by, true).csv();
        return 0;
    }
    const QString unit = library::distanceUnit(home->session);
    if (!pdf.isEmpty()) {
        // The log screen's printout: every lane together, the chart of the days that hold records.
        const traininglog::LogSummary together = traininglog::LogSummary::of(pieces, by);
        // Starts from the dates asked for, and the loop fills in a missing side from the records.
        // Without --from, pieces of 3, 1 and 7 May give 3 May first, then 1 May, while the end
        // moves to 7 May. With --from 1 May and a first record on 4 May the start stays 1 May. No
        // pieces and no dates leave both sides invalid.
        traininglog::LogPeriod period{from, to};
        for (const run::LogPiece& p : pieces) {
            // The condition before the question mark is the whole of both tests: take the piece's
            // date when there is no start yet or when it is earlier.
            period.from = !period.from.isValid() || p.date < period.from ? p.date : period.from;
            period.to = !period.to.isValid() || p.date > period.to ? p.date : period.to;
        }
        library::Report report = traininglog::LogReport::build(
            together, period, lane == 0 ? QStringLiteral("ALL LANES") : QStringLiteral("LANE %1").arg(lane),
            together.chart(period, unit, seasonAverage(home->session, home->installation.mainDir(), lane)),
            unit);
        // Has to be set before writePdf, which is handed the report with the painter inside it.
        report.paintChart = ui::StrokeChart::painter();
        const library::PrintOutcome outcome = library::ReportRenderer::writePdf(report, pdf);
        if (!outcome.printed) {
            context.err << "vornella-cli: " << outcome.problem << Qt::endl;
            return 1;
        }
        context.out << "printed the training log to " << pdf << "\n";
        return 0;
    }
    printTable(context.out, traininglog::LogSummary::of(pieces, by, true), unit);
    return 0;
}

} // namespace vornella::cli
