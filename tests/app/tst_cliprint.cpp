/*
 * Runs the command line program as a separate process against a throwaway installation and checks
 * its exit status, its output and the text of the PDF it writes. The installation made by
 * initTestCase() is shared by the tests, and from then on m_print makes cli() add the print
 * command. The metres test points m_home at a second installation for its own print and then puts
 * it back. The _data slots hold rows of arguments with the text or status expected.
 */
#include "PdfText.h"
#include "store/Session.h"
#include "store/Table.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// vornella-cli print as a user runs it: the reports written as PDF files and read back with
// pdftotext, the refusals, and no quiet success where no printer exists.
class TestCliPrint : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_home;
    bool m_print = false; // every call after init is a print

    struct Result
    {
        int status;
        QString out;
        QString err;
    };

    // Runs the program to its end and collects both output channels. The home folder goes before
    // the command, and args is taken by value so that print can be put in front without touching
    // the caller's list.
    Result cli(QStringList args)
    {
        if (m_print)
            args.prepend("print");
        QProcess p;
        p.start(qEnvironmentVariable("VORNELLA_CLI"), QStringList{"--home", m_home} + args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    // Qt Test calls this before the other slots. init fills the library with the sets and workouts
    // that the tests name, such as PYRAMID and FRIDAY SPEED.
    void initTestCase()
    {
        m_home = m_dir.filePath("home");
        QCOMPARE(cli({"init"}).status, 0);
        m_print = true;
    }

    // Each text in present needs to occur within some line of the PDF, not to be the whole line;
    // those in absent must occur in none.
    void printsEachReportAsPdf_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("set")
            << QStringList{"set", "CATCH UP 8X50"}
            << QStringList{"SET REPORT",    "SET: CATCH UP 8X50 CATEGORY: DRILL", "8 x 50 DRILL @ 1:00 DOWN",
                           "REST :30 DOWN", "SET TOTAL 400 YARDS 8:30",           "PAGE 1 OF 1"}
            << QStringList{"SET: EASY 400"};
        QTest::newRow("workout at 7:30 AM") << QStringList{"workout", "FRIDAY SPEED", "--start", "7:30"}
                                            << QStringList{"PRINT WORKOUT",
                                                           "WORKOUT: FRIDAY SPEED",
                                                           "START TIME: 7:30 AM 1 MINUTE BETWEEN SETS",
                                                           "SET 1: EASY 400 START 7:30 AM",
                                                           "SET 2: 3 ROUNDS 4X50 START 7:38 AM",
                                                           "SET 3: SPRINT 8X25 START 7:49 AM",
                                                           "SET 4: EASY 200 START 8:02 AM",
                                                           "END TIME 8:07 AM"}
                                            << QStringList{};
        // 730 without a colon is read as 7:30. The extra minute between sets moves set 2 from 7:38
        // to 7:39 and the end from 8:07 to 8:11, four minutes for four sets, so the pause after
        // the last one counts too.
        QTest::newRow("workout at 7:30 PM, 2 between")
            << QStringList{"workout", "FRIDAY SPEED", "--start", "730", "--pm", "--between", "2"}
            << QStringList{"SET 2: 3 ROUNDS 4X50 START 7:39 PM", "END TIME 8:11 PM"} << QStringList{};
        // Without a start time no clock times are printed, only the distance and the duration.
        QTest::newRow("workout without start") << QStringList{"workout", "MONDAY AEROBIC"}
                                               << QStringList{"SET 3: 10X100 ON 1:30", "10 x 100 FREE @ 1:30",
                                                              "DISTANCE AND TIME 2000 YARDS 34:30"}
                                               << QStringList{"START", "END TIME"};
        QTest::newRow("set library") << QStringList{"library", "sets"}
                                     << QStringList{"SET LIBRARY", "CATEGORY: MAIN", "PYRAMID 900 YARDS",
                                                    "9 SETS IN 6 CATEGORIES"}
                                     << QStringList{"START"};
        QTest::newRow("workout library")
            << QStringList{"library", "workouts"}
            << QStringList{"WORKOUT LIBRARY", "WORKOUT: MONDAY AEROBIC 2000 YARDS", "3 WORKOUTS"}
            << QStringList{"START", "END TIME"};
    }

    void printsEachReportAsPdf()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QString path = m_dir.filePath("out.pdf");
        // All rows write to the same path, so the old file is removed lest a run that wrote
        // nothing pass on its predecessor's PDF.
        QFile::remove(path);
        const Result r = cli(args + QStringList{"--pdf", path});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(r.out.contains("to " + path));
        const QStringList lines = pdfLines(path);
        QVERIFY2(!lines.isEmpty(), "no text in the PDF: are the fonts installed?");
        for (const QString& p : present)
            QVERIFY2(!lines.filter(p).isEmpty(), qPrintable(p + "\n" + lines.join("\n")));
        for (const QString& a : absent)
            QVERIFY2(lines.filter(a).isEmpty(), qPrintable(a));
    }

    void aMetresPoolPrintsMetres_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("line");
        QTest::newRow("set") << QStringList{"set", "CATCH UP 8X50"} << "SET TOTAL 400 METERS 8:30";
        QTest::newRow("workout") << QStringList{"workout", "MONDAY AEROBIC"}
                                 << "DISTANCE AND TIME 2000 METERS 34:30";
        QTest::newRow("set library") << QStringList{"library", "sets"} << "PYRAMID 900 METERS";
        QTest::newRow("workout library")
            << QStringList{"library", "workouts"} << "WORKOUT: MONDAY AEROBIC 2000 METERS";
    }

    void aMetresPoolPrintsMetres()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, line);
        const QString yards = m_home;
        m_home = m_dir.filePath("metres");
        // init must go out as it stands, without print in front.
        m_print = false;
        // The first row finds no folder and sets it up; the later rows reuse it.
        if (!QFile::exists(m_home)) {
            QCOMPARE(cli({"init"}).status, 0);
            // The session lives only within this block, so it is gone before the program opens the
            // same installation.
            vornella::store::Session session(m_home + "/", m_home + "/DATA/");
            vornella::store::Table& syscom = session.GF("0", "SYSCOM", false);
            syscom.goTop();
            syscom.replace("MEASURE", "METERS");
        }
        m_print = true;
        const QString path = m_dir.filePath("metres.pdf");
        const Result r = cli(args + QStringList{"--pdf", path});
        // Put back before the checks, because a failing QVERIFY returns from the function at once
        // and the next tests would then print from the metres installation.
        m_home = yards;
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QStringList lines = pdfLines(path);
        QVERIFY2(!lines.filter(line).isEmpty(), qPrintable(lines.join("\n")));
        QVERIFY(lines.filter("YARDS").isEmpty());
    }

    // Copies go into the one PDF as repeated pages, and each is numbered on its own: three times
    // PAGE 1 OF 1, not 1 to 3 of 3.
    void copiesRepeatThePages()
    {
        const QString path = m_dir.filePath("copies.pdf");
        QCOMPARE(cli({"set", "PYRAMID", "--copies", "3", "--pdf", path}).status, 0);
        QCOMPARE(pdfLines(path).filter("SET: PYRAMID CATEGORY: MAIN").size(), 3);
        QCOMPARE(pdfLines(path).filter("PAGE 1 OF 1").size(), 3);
    }

    // Status 2 goes with arguments that are wrong in themselves, status 1 with a well-formed
    // request that cannot be met: a name not in the library, a workout no lane runs, a folder that
    // does not exist.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << QStringList{} << 2 << "say what to print";
        QTest::newRow("unknown kind") << QStringList{"lane", "1"} << 2 << "cannot print lane";
        QTest::newRow("set without name") << QStringList{"set"} << 2 << "set needs a name";
        QTest::newRow("library of what") << QStringList{"library", "lanes"} << 2 << "sets or workouts";
        QTest::newRow("no such set") << QStringList{"set", "NOPE", "--pdf", "X"} << 1 << "no set named NOPE";
        QTest::newRow("no such workout")
            << QStringList{"workout", "NOPE", "--pdf", "X"} << 1 << "no workout named NOPE";
        QTest::newRow("start of a set")
            << QStringList{"set", "PYRAMID", "--start", "7:30"} << 2 << "start times belong to a workout";
        QTest::newRow("lanes of a set")
            << QStringList{"set", "PYRAMID", "--lanes"} << 2 << "lanes belong to a workout";
        QTest::newRow("lanes of a workout no lane runs")
            << QStringList{"workout", "FRIDAY SPEED", "--lanes", "--pdf", "X"} << 1
            << "no lane of the scoreboard runs FRIDAY SPEED";
        QTest::newRow("13:75") << QStringList{"workout", "FRIDAY SPEED", "--start", "13:75"} << 2
                               << "not a time of day";
        QTest::newRow("letters") << QStringList{"workout", "FRIDAY SPEED", "--start", "seven"} << 2
                                 << "not a start time";
        QTest::newRow("no copies") << QStringList{"set", "PYRAMID", "--copies", "0"} << 2
                                   << "copies run from 1";
        QTest::newRow("between") << QStringList{"workout", "FRIDAY SPEED", "--between", "100"} << 2
                                 << "from 0 to 99";
        QTest::newRow("folder missing")
            << QStringList{"set", "PYRAMID", "--pdf", "MISSING/out.pdf"} << 1 << "CANNOT BE WRITTEN";
    }

    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        // X and MISSING become paths in the temporary folder. The second leads into a subfolder
        // that no test creates, so the file cannot be written.
        for (QString& a : args) {
            if (a == "X")
                a = m_dir.filePath("never.pdf");
            else if (a.startsWith("MISSING"))
                a = m_dir.filePath("missing/out.pdf");
        }
        const Result r = cli(args);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A refused print leaves no file behind, not even an empty one.
        QVERIFY(!QFile::exists(m_dir.filePath("never.pdf")));
    }

    void withoutAPrinterNothingIsCalledPrinted()
    {
        // With a default printer the command below, which has no --pdf, would really print, so the
        // test runs only where there is none.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this computer has a default printer");
        const Result r = cli({"set", "PYRAMID"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("no printer is set up"), qPrintable(r.err));
        QVERIFY(!r.out.contains("printed"));
    }
};

// QTEST_MAIN and not the guiless form, because QPrinterInfo comes from Qt's print support, which
// builds on a GUI application.
QTEST_MAIN(TestCliPrint)
#include "tst_cliprint.moc"
