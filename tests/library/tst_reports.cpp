#include "library/LibraryListing.h"
#include "library/Report.h"
#include "library/ReportRenderer.h"
#include "library/SetLibrary.h"
#include "library/WorkoutPrint.h"
#include "PdfText.h"
#include "SampleLibraryFixture.h"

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
        const QString path = m_dir->filePath(name);
        const library::PrintOutcome outcome = ReportRenderer::writePdf(report, path, 1, QDate(2026, 3, 9));
        if (!outcome.printed)
            qWarning() << outcome.problem;
        return outcome.printed ? path : QString();
    }

    QList<library::SetLibrary::StoredSet> allSets()
    {
        QList<library::SetLibrary::StoredSet> sets;
        for (const library::LibraryListing::Row& r :
             library::LibraryListing::sets(m_library->setTable()).rows)
            sets << m_library->read(r.Name, r.Set);
        return sets;
    }

private slots:
    void init() { openSample(); }
    void cleanup() { closeSample(); }

    void setReportPrintsEveryRowInNotation()
    {
        const QString path = pdf(Report::sets(allSets()), "sets.pdf");
        QVERIFY(!path.isEmpty());
        const QStringList lines = pdfLines(path);
        QVERIFY2(!lines.isEmpty(), "no text in the PDF: are the fonts installed?");
        QCOMPARE(lines.first(), QString("SET REPORT 03/09/2026"));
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
        for (const QString& w : wanted)
            QVERIFY2(lines.contains(w), qPrintable(w + "\n" + lines.join('\n')));
        // Rows stay in the set's order.
        QVERIFY(lines.indexOf("1 x 200 FREE @ 4:00") < lines.indexOf("1 x 200 KICK @ 4:30"));
        // The report of many sets, made set by set as it is painted, prints the same.
        QList<QPair<QString, QString>> names;
        for (const library::LibraryListing::Row& r :
             library::LibraryListing::sets(m_library->setTable()).rows)
            names.append({r.Name, r.Set});
        QCOMPARE(pdfLines(pdf(Report::sets(*m_library, names), "made.pdf")), lines);
    }

    void workoutStartTimes_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<int>("between");
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<QString>("end");
        // EASY 400 (420 s), 3 ROUNDS 4X50 (600 s), SPRINT 8X25 (760 s), EASY 200 (240 s).
        QTest::newRow("7:30 AM") << " 7:30"
                                 << "AM" << 1 << QStringList{"7:30 AM", "7:38 AM", "7:49 AM", "8:02 AM"}
                                 << "8:07 AM";
        QTest::newRow("11:50 AM into the afternoon")
            << "11:50"
            << "AM" << 2 << QStringList{"11:50 AM", "11:59 AM", "12:11 PM", "12:25 PM"} << "12:31 PM";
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
        const QString path = pdf(Report::workout(cursor), "workout.pdf");
        QVERIFY(!path.isEmpty());
        const QStringList lines = pdfLines(path);
        QCOMPARE(lines.mid(0, 2), (QStringList{"PRINT WORKOUT 03/09/2026", "WORKOUT: FRIDAY SPEED"}));
        QStringList printedStarts;
        for (const QString& l : lines)
            if (l.startsWith("SET ") && l.contains(" START "))
                printedStarts << l.mid(l.indexOf(" START ") + 7);
        QCOMPARE(printedStarts, starts);
        const QStringList ends = lines.filter(QRegularExpression("^END TIME"));
        QCOMPARE(ends, end.isEmpty() ? QStringList{} : QStringList{"END TIME " + end});
        QCOMPARE(lines.filter(QRegularExpression("^START TIME:")).size(), start.isEmpty() ? 0 : 1);
        for (const char* w :
             {"SET 1: EASY 400", "SET 2: 3 ROUNDS 4X50", "8 x 25 FLY @ :40", "REST 1:00",
              "1 x 200 BACK @ 4:00", "WORKOUT TOTAL 4 SETS", "DISTANCE AND TIME 1600 YARDS 33:40"})
            QVERIFY2(lines.filter(QString(w)).size() >= 1, w);
    }

    void libraryListingsGroup()
    {
        const QStringList sets =
            pdfLines(pdf(Report::library(library::LibraryListing::sets(m_library->setTable())), "s.pdf"));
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
        qsizetype at = 0;
        for (const QString& w : wanted) {
            const qsizetype found = sets.indexOf(w, at);
            QVERIFY2(found >= 0, qPrintable(w + "\n" + sets.join('\n')));
            at = found + 1;
        }
        QCOMPARE(sets.filter(QRegularExpression("^PYRAMID ")).size(), 1);

        const QStringList workouts = pdfLines(
            pdf(Report::library(library::LibraryListing::workouts(m_library->workoutTable())), "w.pdf"));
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
        at = 0;
        for (const QString& w : order) {
            const qsizetype found = workouts.indexOf(w, at);
            QVERIFY2(found >= 0, qPrintable(w + "\n" + workouts.join('\n')));
            at = found + 1;
        }
        QCOMPARE(workouts.filter("EASY 200 200 YARDS").size(), 3);
    }

    void longReportsBreakBetweenSets()
    {
        // Forty sets of ten rows, then one set longer than a page.
        QList<library::SetLibrary::StoredSet> sets;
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
        const QString path = pdf(Report::sets(sets), "long.pdf");
        QVERIFY(!path.isEmpty());
        QProcess info;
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
            QCOMPARE(int(lines.filter("SET TOTAL 500 YARDS").size()), headings);
            shortSets += headings;
            if (!lines.filter("SET: LONG ONE").isEmpty())
                longPages << lines.filter("SET: LONG ONE").first();
        }
        QCOMPARE(shortSets, 40);
        // The long set runs over pages, its heading repeated on each.
        QVERIFY(longPages.size() >= 2);
        QVERIFY(longPages.first().startsWith("SET: LONG ONE CATEGORY: MAIN"));
        QCOMPARE(longPages.last(), QString("SET: LONG ONE (CONTINUED)"));
    }

    void aFileThatCannotBeWrittenIsAFailure()
    {
        const QString path = m_dir->filePath("no such folder/out.pdf");
        const library::PrintOutcome outcome = ReportRenderer::writePdf(Report::sets(allSets()), path);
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
        QTest::newRow("no stroke") << 2 << 50 << ""
                                   << " :45"
                                   << "2 x 50 @ :45";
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

QTEST_MAIN(TestReports)
#include "tst_reports.moc"
