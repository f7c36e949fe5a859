/*
 * Prints set reports, workouts and library listings of a sample library to PDF and checks the text
 * read back from the pages, along with what the reports are built from: row notation, stroke
 * groups and a workout's profile bars. A typical test builds a Report from the library's tables or
 * from sets it makes itself, has ReportRenderer write it into the fixture's folder, and compares
 * the lines pdfLines returns. Slots ending in _data supply the rows that the slot of the same name
 * fetches, one row a run. Tests share the fixture's tables with the code they call, so order,
 * filter and position matter.
 */
#include "library/LibraryListing.h"
#include "library/Report.h"
#include "library/ReportRenderer.h"
#include "library/SetLibrary.h"
#include "library/StrokeGroups.h"
#include "library/WorkoutPrint.h"
#include "library/WorkoutProfile.h"
#include "PdfText.h"
#include "SampleLibraryFixture.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTest>

using namespace vornella;
using library::Report;
using library::ReportRenderer;

// The printed listings rendered to PDF and read back: every row in coach notation, the start and
// end times of a workout, the library listings' grouping, the pages and their numbers.
class TestReports : public QObject, public SampleLibraryFixture<library::SetLibrary>
{
    Q_OBJECT

    QString pdf(const Report& report, const QString& name)
    {
        // Names are relative to the fixture's folder. Two reports in one test need different
        // names, or the second replaces the first.
        const QString path = m_dir->filePath(name);
        // The date is fixed because the headings print it as 03/09/2026; with the current date the
        // expected first lines would change from day to day.
        const library::PrintOutcome outcome = ReportRenderer::writePdf(report, path, 1, QDate(2026, 3, 9));
        if (!outcome.printed)
            qWarning() << outcome.problem;
        // An empty path stands for a failed print, with the reason already in the test log. A test
        // that needs the reason itself calls writePdf directly.
        return outcome.printed ? path : QString();
    }

    QList<library::SetLibrary::StoredSet> allSets()
    {
        // Name and Set of a listing row together pick the stored set to read, so the sets come
        // back in the listing's order.
        QList<library::SetLibrary::StoredSet> sets;
        for (const library::LibraryListing::Row& r :
             library::LibraryListing::sets(m_library->setTable()).rows)
            sets << m_library->read(r.Name, r.Set);
        return sets;
    }

private slots:
    // Qt Test runs init and cleanup around each test function, and around each data row of one, so
    // the sample is opened afresh and changes to a table's order or filter are not carried on
    // through an open library.
    void init() { openSample(); }
    void cleanup() { closeSample(); }

    void setReportPrintsEveryRowInNotation()
    {
        const QString path = pdf(Report::sets(allSets(), Report::kYards), "sets.pdf");
        QVERIFY(!path.isEmpty());
        const QStringList lines = pdfLines(path);
        // This check has to come before lines.first(), which must not be called on an empty list.
        QVERIFY2(!lines.isEmpty(), "no text in the PDF: are the fonts installed?");
        QCOMPARE(lines.first(), QString("SET REPORT 03/09/2026"));
        // The set total follows from the three rows above it: 3 x 200 is 600 yards, and 4:00 +
        // 4:30 + 4:00 is 12:30.
        const QStringList wanted{"SET: SWIM KICK PULL CATEGORY: WARM UP",
                                 "1 x 200 FREE @ 4:00",
                                 "1 x 200 KICK @ 4:30",
                                 "1 x 200 PULL @ 4:00",
                                 "SET TOTAL 600 YARDS 12:30",
                                 "8 x 50 DRILL @ 1:00 DOWN",
                                 "REST :30 DOWN",
                                 "4 x 50 FREE @ :50 DOWN",
                                 "PAUSE UP",
                                 "SET REPEATS: 3",
                                 "10 x 100 FREE @ 1:30 DOWN",
                                 "TOTALS 9 SETS",
                                 "ALL SETS 4900 YARDS 1:32:10",
                                 "PAGE 1 OF 2",
                                 "PAGE 2 OF 2"};
        // The match is on whole lines, so an extra blank or a changed time fails. Order is not
        // part of this loop; the check after it compares two rows for that.
        for (const QString& w : wanted)
            QVERIFY2(lines.contains(w), qPrintable(w + "\n" + lines.join('\n')));
        // Rows stay in the set's order.
        QVERIFY(lines.indexOf("1 x 200 FREE @ 4:00") < lines.indexOf("1 x 200 KICK @ 4:30"));
        // The report of many sets, made set by set as it is painted, prints the same.
        QList<QPair<QString, QString>> names;
        // The names are taken from the same listing as in allSets, because the two PDFs are
        // compared line by line, totals and page numbers included, and another order would fail.
        for (const library::LibraryListing::Row& r :
             library::LibraryListing::sets(m_library->setTable()).rows)
            names.append({r.Name, r.Set});
        QCOMPARE(pdfLines(pdf(Report::sets(*m_library, names, Report::kYards), "made.pdf")), lines);
    }

    void workoutStartTimes_data()
    {
        // Each start is the one before plus the set's time plus the minutes between sets. From
        // 7:30, 420 s and 1 minute give 7:38, then 600 s and 1 minute give 7:49. SPRINT's 760 s
        // are 12:40, so the next start falls at 8:02:40 and prints as 8:02, without its seconds.
        // The end also counts the minutes after the last set: 4:00 and 1 minute more make 8:07.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<int>("between");
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<QString>("end");
        // EASY 400 (420 s), 3 ROUNDS 4X50 (600 s), SPRINT 8X25 (760 s), EASY 200 (240 s).
        QTest::newRow("7:30 AM") << " 7:30"
                                 << "AM" << 1 << QStringList{"7:30 AM", "7:38 AM", "7:49 AM", "8:02 AM"}
                                 << "8:07 AM";
        // With 2 minutes between sets the third start passes noon: 11:59 plus 600 s plus 2 minutes
        // is 12:11, and the mark must turn to PM while the hour stays 12.
        QTest::newRow("11:50 AM into the afternoon")
            << "11:50"
            << "AM" << 2 << QStringList{"11:50 AM", "11:59 AM", "12:11 PM", "12:25 PM"} << "12:31 PM";
        // Without a start there is nothing to count from, so the sets print no starts and the end
        // line is left out, even though a mark and minutes between are given.
        QTest::newRow("none typed") << ""
                                    << "AM" << 1 << QStringList{} << "";
        // The library functions screen prints without start times, a minute between sets.
        QTest::newRow("library screen") << ""
                                        << "AM" << 1 << QStringList{} << "";
    }

    void workoutStartTimes()
    {
        QFETCH(QString, start);
        QFETCH(QString, mark);
        QFETCH(int, between);
        QFETCH(QStringList, starts);
        QFETCH(QString, end);
        const library::WorkoutPrint::Cursor cursor = library::WorkoutPrint::prntwork(
            m_library->workoutTable(), m_library->setTable(), "FRIDAY SPEED", start, mark, between);
        const QString path = pdf(Report::workout(cursor, Report::kYards), "workout.pdf");
        QVERIFY(!path.isEmpty());
        const QStringList lines = pdfLines(path);
        QCOMPARE(lines.mid(0, 2), (QStringList{"PRINT WORKOUT 03/09/2026", "WORKOUT: FRIDAY SPEED"}));
        QStringList printedStarts;
        // Set headings carry their start after the word START, and 7 is the length of " START "
        // with both blanks. Other lines that begin with "SET ", such as a set total, are passed
        // over because they lack that word.
        for (const QString& l : lines)
            if (l.startsWith("SET ") && l.contains(" START "))
                printedStarts << l.mid(l.indexOf(" START ") + 7);
        QCOMPARE(printedStarts, starts);
        const QStringList ends = lines.filter(QRegularExpression("^END TIME"));
        // The whole list is compared, so a second end line fails, and so does a bare END TIME when
        // no start was typed.
        QCOMPARE(ends, end.isEmpty() ? QStringList{} : QStringList{"END TIME " + end});
        QCOMPARE(lines.filter(QRegularExpression("^START TIME:")).size(), start.isEmpty() ? 0 : 1);
        // These are searched as parts of lines, since a set heading may go on with its start time.
        // The total of 33:40 is swimming and rest alone, 420 + 600 + 760 + 240 = 2020 s; the
        // minutes between sets are not in it.
        for (const char* w :
             {"SET 1: EASY 400", "SET 2: 3 ROUNDS 4X50", "8 x 25 FLY @ :40", "REST 1:00",
              "1 x 200 BACK @ 4:00", "WORKOUT TOTAL 4 SETS", "DISTANCE AND TIME 1600 YARDS 33:40"})
            QVERIFY2(lines.filter(QString(w)).size() >= 1, w);
    }

    void libraryListingsGroup()
    {
        const QStringList sets = pdfLines(pdf(
            Report::library(library::LibraryListing::sets(m_library->setTable()), Report::kYards), "s.pdf"));
        QCOMPARE(sets.first(), QString("SET LIBRARY 03/09/2026"));
        // Each set once, under its category, categories and names in catname order.
        const QStringList wanted{"CATEGORY: COOL DOWN",
                                 "EASY 200 200 YARDS",
                                 "1 SET",
                                 "CATEGORY: DRILL",
                                 "CATEGORY: KICK",
                                 "CATEGORY: MAIN",
                                 "10X100 ON 1:30 1000 YARDS",
                                 "3 ROUNDS 4X50 600 YARDS",
                                 "PYRAMID 900 YARDS",
                                 "3 SETS",
                                 "CATEGORY: SPRINT",
                                 "CATEGORY: WARM UP",
                                 "EASY 400 400 YARDS",
                                 "SWIM KICK PULL 600 YARDS",
                                 "2 SETS",
                                 "9 SETS IN 6 CATEGORIES"};
        // Each search begins after the line found before, so the wanted lines must appear in this
        // order, though others may stand between them.
        qsizetype at = 0;
        for (const QString& w : wanted) {
            const qsizetype found = sets.indexOf(w, at);
            QVERIFY2(found >= 0, qPrintable(w + "\n" + sets.join('\n')));
            at = found + 1;
        }
        // A set with several rows in the table must still give a single line.
        QCOMPARE(sets.filter(QRegularExpression("^PYRAMID ")).size(), 1);

        const QStringList workouts = pdfLines(
            pdf(Report::library(library::LibraryListing::workouts(m_library->workoutTable()), Report::kYards),
                "w.pdf"));
        QCOMPARE(workouts.first(), QString("WORKOUT LIBRARY 03/09/2026"));
        // Every set row of every workout, grouped by workout name in name order.
        const QStringList order{"WORKOUT: FRIDAY SPEED 1600 YARDS",
                                "EASY 400 400 YARDS",
                                "3 ROUNDS 4X50 600 YARDS",
                                "SPRINT 8X25 400 YARDS",
                                "EASY 200 200 YARDS",
                                "4 SETS",
                                "WORKOUT: MONDAY AEROBIC 2000 YARDS",
                                "EASY 400 400 YARDS",
                                "WORKOUT: WEDNESDAY PYRAMID 2100 YARDS",
                                "PYRAMID 900 YARDS",
                                "3 WORKOUTS"};
        // Starting after the last match matters here: EASY 400 is wanted twice, and the second
        // search must find it below MONDAY AEROBIC, not again under FRIDAY SPEED.
        at = 0;
        for (const QString& w : order) {
            const qsizetype found = workouts.indexOf(w, at);
            QVERIFY2(found >= 0, qPrintable(w + "\n" + workouts.join('\n')));
            at = found + 1;
        }
        // Unlike the set listing, this one repeats a set for each place it is used.
        QCOMPARE(workouts.filter("EASY 200 200 YARDS").size(), 3);
    }

    void longReportsBreakBetweenSets()
    {
        // Forty sets of ten rows, then one set longer than a page.
        QList<library::SetLibrary::StoredSet> sets;
        // The distances agree with the rows made below: 10 x 50 is 500 yards and 90 x 50 is 4500.
        for (int n = 1; n <= 41; ++n) {
            library::SetLibrary::StoredSet s;
            s.category = "MAIN";
            s.name = n == 41 ? QString("LONG ONE") : QString("SHORT %1").arg(n);
            s.setRepeats = 1;
            s.setDistance = n == 41 ? 4500 : 500;
            for (int r = 0; r < (n == 41 ? 90 : 10); ++r)
                s.rows << library::IntervalRow::swim(r, r + 1, 50, "FREE", ":50", 50, false);
            sets << s;
        }
        const QString path = pdf(Report::sets(sets, Report::kYards), "long.pdf");
        QVERIFY(!path.isEmpty());
        QProcess info;
        // Needs the pdfinfo program on the path. If it cannot run, the output is empty, value(0)
        // gives an empty string, the count becomes 0 and the check on pages fails.
        info.start("pdfinfo", {path});
        info.waitForFinished();
        const int pages = QString::fromUtf8(info.readAllStandardOutput())
                              .split('\n')
                              .filter(QRegularExpression("^Pages:"))
                              .value(0)
                              .simplified()
                              .section(' ', 1)
                              .toInt();
        QVERIFY(pages > 3);
        int shortSets = 0;
        QStringList longPages;
        for (int page = 1; page <= pages; ++page) {
            const QStringList lines = pdfLines(path, page);
            QVERIFY(lines.contains(QString("PAGE %1 OF %2").arg(page).arg(pages)));
            // A set that fits a page is never cut from its heading: each short set's heading and
            // its total are on the same page.
            const int headings = int(lines.filter(QRegularExpression("^SET: SHORT ")).size());
            // The first page to cut a short set would hold one heading more than totals. The long
            // set's "SET TOTAL 4500 YARDS" does not contain the text searched for, so it is not
            // counted.
            QCOMPARE(int(lines.filter("SET TOTAL 500 YARDS").size()), headings);
            shortSets += headings;
            if (!lines.filter("SET: LONG ONE").isEmpty())
                longPages << lines.filter("SET: LONG ONE").first();
        }
        // Guards the page checks above: if neither headings nor totals were found, each page would
        // compare 0 with 0 and pass.
        QCOMPARE(shortSets, 40);
        // The long set runs over pages, its heading repeated on each.
        QVERIFY(longPages.size() >= 2);
        QVERIFY(longPages.first().startsWith("SET: LONG ONE CATEGORY: MAIN"));
        QCOMPARE(longPages.last(), QString("SET: LONG ONE (CONTINUED)"));
    }

    void strokeGroupsFoldCaseAndSpacing_data()
    {
        QTest::addColumn<QString>("stroke");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("swum");
        QTest::newRow("as typed") << "FREE"
                                  << "FREE"
                                  << "FREE" << true;
        QTest::newRow("lower case") << "free"
                                    << "FREE"
                                    << "FREE" << true;
        // The key drops the blanks altogether, while the name keeps one between the words.
        QTest::newRow("blanks around and between") << "  Free   Kick "
                                                   << "FREEKICK"
                                                   << "FREE KICK" << true;
        // Shares its key, and so its group, with "Free   Kick", but the name cannot regain a blank
        // that was not typed.
        QTest::newRow("written together") << "FREEKICK"
                                          << "FREEKICK"
                                          << "FREEKICK" << true;
        QTest::newRow("rest") << "rest"
                              << "REST"
                              << "REST" << false;
        QTest::newRow("pause") << "PAUSE "
                               << "PAUSE"
                               << "PAUSE" << false;
        // A row without a stroke still counts as swum, under an empty key and a name fit to show,
        // so its distance is not lost.
        QTest::newRow("none") << ""
                              << ""
                              << "NO STROKE" << true;
    }

    void strokeGroupsFoldCaseAndSpacing()
    {
        QFETCH(QString, stroke);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(bool, swum);
        QCOMPARE(library::StrokeGroups::key(stroke), key);
        QCOMPARE(library::StrokeGroups::name(stroke), name);
        QCOMPARE(library::StrokeGroups::swum(stroke), swum);
        // One colour a group, whichever way it was typed, and the same on every call.
        QCOMPARE(library::StrokeGroups::colour(library::StrokeGroups::key(stroke)),
                 library::StrokeGroups::colour(key));
        // The empty key of a row without a stroke must give a usable colour too.
        QVERIFY(library::StrokeGroups::colour(key).isValid());
    }

    void strokeColoursStayApart()
    {
        using library::StrokeGroups;
        QCOMPARE(StrokeGroups::colour("FREE"), QColor(31, 119, 180));
        // The set keeps equal colours once, so ten entries at the end mean that no two of these
        // strokes share one.
        QSet<QRgb> seen;
        for (const char* s :
             {"FREE", "BACK", "BREAST", "FLY", "IM", "KICK", "PULL", "DRILL", "CHOICE", "SWIM"})
            seen.insert(StrokeGroups::colour(s).rgb());
        QCOMPARE(seen.size(), 10);
        QVERIFY(StrokeGroups::colour("FREEKICK") != StrokeGroups::colour("BACKKICK"));
    }

    void workoutProfileShowsEverySetByStroke()
    {
        // FRIDAY SPEED: EASY 400 (400 FREE), 3 ROUNDS 4X50 (3 x 4 x 50 FREE and a PAUSE),
        // SPRINT 8X25 (2 x 8 x 25 FLY and a REST), EASY 200 (200 BACK).
        const library::WorkoutPrint::Cursor cursor = library::WorkoutPrint::prntwork(
            m_library->workoutTable(), m_library->setTable(), "FRIDAY SPEED", QString(), "AM", 1);
        store::Table& set = m_library->setTable();
        set.setOrder("catname");
        // Field 1 holds the set's name. The order, filter and record set here imitate a table in
        // use elsewhere, and the checks after the loop expect all three unchanged.
        set.setFilter([](const store::Table& t, qint64 r) { return t.value(r, 1).toString() == "EASY 200"; });
        set.goTop();
        const qint64 shown = set.recno();
        const QStringList names{"EASY 400", "3 ROUNDS 4X50", "SPRINT 8X25", "EASY 200"};
        // Both profiles are built before the loop body runs, one from the print cursor and one
        // from the set table by name, and the same bars are expected of each.
        for (const library::StackedBars& bars : {library::WorkoutProfile::of(cursor, "YARDS"),
                                                 library::WorkoutProfile::of(set, names, "YARDS")}) {
            // A bar's label is its place in the workout and the set's name. The two long names
            // keep nine characters before the ellipsis; for "3 ROUNDS 4X50" the ninth is a blank,
            // which is dropped.
            QCOMPARE(bars.categories, (QStringList{"1 EASY 400", QString("2 3 ROUNDS") + QChar(0x2026),
                                                   QString("3 SPRINT 8X") + QChar(0x2026), "4 EASY 200"}));
            // REST and PAUSE get no group. The others come in name order, each with one value per
            // set and 0 where the stroke is not swum.
            QCOMPARE(bars.groups.size(), 3);
            QCOMPARE(bars.groups.at(0).name, QString("BACK"));
            QCOMPARE(bars.groups.at(0).values, (QList<double>{0, 0, 0, 200}));
            QCOMPARE(bars.groups.at(1).name, QString("FLY"));
            // Set repeats count: 2 x 8 x 25 is 400, as 3 x 4 x 50 is 600 for FREE below.
            QCOMPARE(bars.groups.at(1).values, (QList<double>{0, 0, 400, 0}));
            QCOMPARE(bars.groups.at(2).name, QString("FREE"));
            QCOMPARE(bars.groups.at(2).values, (QList<double>{400, 600, 0, 0}));
            QCOMPARE(bars.groups.at(2).colour, library::StrokeGroups::colour("FREE"));
            QCOMPARE(bars.total(1), 600.0);
            QCOMPARE(bars.valueTitle, QString("YARDS"));
        }
        // The editor's panel keeps the set it shows.
        QCOMPARE(set.order(), QString("catname"));
        QVERIFY(set.hasFilter());
        QCOMPARE(set.recno(), shown);
    }

    void chartsArePaintedByTheirPainter()
    {
        const library::WorkoutPrint::Cursor cursor = library::WorkoutPrint::prntwork(
            m_library->workoutTable(), m_library->setTable(), "FRIDAY SPEED", QString(), "AM", 1);
        Report report = Report::workout(cursor, Report::kYards);
        QCOMPARE(report.pictures.size(), 1);
        QCOMPARE(report.pictures.first().categories.size(), 4);
        // Without a painter the profile is left out, heading and all.
        const QString plain = pdf(report, "plain.pdf");
        QVERIFY(!pdfLines(plain, 1).join('\n').contains("PROFILE"));
        QList<QRectF> painted;
        report.paintChart = [&painted](QPainter& painter, const QRectF& where,
                                       const library::StackedBars& chart) {
            painted << where;
            painter.drawText(where, Qt::AlignCenter, "CHART OF " + QString::number(chart.categories.size()));
        };
        const QString charted = pdf(report, "charted.pdf");
        const QStringList lines = pdfLines(charted, 1);
        QVERIFY2(lines.contains("PROFILE: ONE BAR PER SET, ITS DISTANCE BY STROKE"),
                 qPrintable(lines.join('\n')));
        // Must hold before the order is compared: a missing line has index -1, which would come
        // before any set heading and pass.
        QVERIFY(lines.contains("CHART OF 4"));
        // Above the first set, as tall as its picture lines, inside the page.
        QVERIFY(lines.indexOf("CHART OF 4") < lines.indexOf(QRegularExpression("^SET 1: EASY 400.*")));
        // One call for one chart, so laying out or counting pages must not call the painter as
        // well.
        QCOMPARE(painted.size(), 1);
        // A second writer with Letter paper, 15 mm margins and 300 dpi gives the line height and
        // page width in the units of the painted rectangle. The resolution is set before the font
        // is measured, because a 10 point font's line spacing in dots depends on it.
        QPdfWriter writer(m_dir->filePath("measure.pdf"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setResolution(300);
        const double line = QFontMetricsF(QFont("DejaVu Sans", 10), &writer).lineSpacing();
        QVERIFY(qAbs(painted.first().height() - 14 * line) < 1);
        QVERIFY(painted.first().right() <= writer.width() + 0.5);
    }

    void aFileThatCannotBeWrittenIsAFailure()
    {
        // The folder is not created, so opening the file for writing has to fail.
        const QString path = m_dir->filePath("no such folder/out.pdf");
        const library::PrintOutcome outcome =
            ReportRenderer::writePdf(Report::sets(allSets(), Report::kYards), path);
        QVERIFY(!outcome.printed);
        QVERIFY2(outcome.problem.contains("CANNOT BE WRITTEN"), qPrintable(outcome.problem));
        QVERIFY(!QFile::exists(path));
    }

    void notation_data()
    {
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("distance");
        QTest::addColumn<QString>("stroke");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("swim") << 4 << 100 << "FREE"
                              << "1:30"
                              << "4 x 100 FREE @ 1:30";
        // The blank before the time is trimmed, and a missing stroke leaves no double blank before
        // the @.
        QTest::newRow("no stroke") << 2 << 50 << ""
                                   << " :45"
                                   << "2 x 50 @ :45";
        // For a rest the repeat and the distance of 0 are left out, and the time follows without
        // an @.
        QTest::newRow("rest") << 1 << 0 << "REST"
                              << "1:00"
                              << "REST 1:00";
        QTest::newRow("pause") << 0 << 0 << "PAUSE"
                               << ""
                               << "PAUSE";
    }

    void notation()
    {
        QFETCH(int, repeats);
        QFETCH(int, distance);
        QFETCH(QString, stroke);
        QFETCH(QString, time);
        QFETCH(QString, text);
        QCOMPARE(Report::notation(repeats, distance, stroke, time), text);
    }
};

// Fonts and painting need a GUI application object, which QTEST_GUILESS_MAIN would not create.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
