// vornella-cli log: the totals by day, week and month as a table and as the CSV scripts read, a
// period cleared, recording turned off, usage errors that change nothing; and vornella-cli run
// killed at random moments, after which the log holds every row the lanes finished before the
// last second they counted, never a row they did not finish.
#include "../run/EmptyLibraryFixture.h"
#include "CliProcess.h"
#include "LogReader.h"
#include "run/TrainingLog.h"

#include <csignal>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

using namespace vornella;

// Every test builds its own installation and drives the command line program as a separate
// process, so nothing carries over from one test to the next.
class TestCliLog : public QObject
{
    Q_OBJECT

private slots:
    void totalsByPeriodAndLane_data();
    void totalsByPeriodAndLane();
    void tableForATerminal();
    void clearingAPeriod();
    void recordingOff();
    void usageErrorsChangeNothing_data();
    void usageErrorsChangeNothing();
    void killsLoseAtMostTheRowInProgress();
};

namespace {

// Builds one finished piece of work, filling in the fields the tests do not vary. distance is reps
// times dist, so 10 reps of 100 give 1000, and a REST with dist 0 adds seconds but no distance.
run::LogPiece piece(long long session, const QDate& date, int lane, const QString& stroke, long long reps,
                    long long dist, long long seconds)
{
    run::LogPiece p;
    p.session = session;
    p.source = QStringLiteral("RUN");
    p.date = date;
    p.started = QTime(6, 0);
    p.ended = QTime(7, 0);
    p.lane = lane;
    p.workout = QStringLiteral("EXAMPLE");
    p.set = QStringLiteral("MAIN");
    p.stroke = stroke;
    p.intRep = reps;
    p.reps = reps;
    p.dist = dist;
    p.distance = reps * dist;
    p.seconds = seconds;
    return p;
}

// Three days of two lanes: Monday 2025-03-03 and Tuesday in one week, Monday 2025-03-10 in the next.
void writeLog(store::Session& session)
{
    // The negative numbers group the pieces into sessions: -1 and -3 each cover two, so the six
    // pieces make four sessions. Free kick is spelt with different case and spacing, to be
    // totalled as one stroke.
    run::TrainingLog log(session);
    QHash<long long, long long> numbers;
    log.append({piece(-1, QDate(2025, 3, 3), 1, "FREE", 10, 100, 900),
                piece(-1, QDate(2025, 3, 3), 1, "free kick", 4, 50, 300),
                piece(-2, QDate(2025, 3, 3), 2, "BACK", 8, 100, 800),
                piece(-3, QDate(2025, 3, 4), 1, "FREE", 5, 200, 1000),
                piece(-3, QDate(2025, 3, 4), 1, "REST", 1, 0, 60),
                piece(-4, QDate(2025, 3, 10), 2, "Free  Kick", 6, 100, 700)},
               numbers);
    // The log is closed here because the tests go on to open it from another process.
    session.closeAll();
}

// Returns the whole content, not a hash, so comparing before and after shows a change of even one
// byte.
QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

// A linked pair of pseudo-terminals, the far end left unread.
struct Ttys
{
    // Declared first because the initialiser of near calls dir.filePath, and members are
    // initialised in declaration order. It is also destroyed last, after the process whose links
    // lie in it.
    QTemporaryDir dir;
    QString near = dir.filePath(QStringLiteral("ttyA"));
    QProcess socat;

    bool start()
    {
        socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + near,
                                              QStringLiteral("pty,raw,echo=0,link=") + dir.filePath("ttyB")});
        if (!socat.waitForStarted(5000))
            return false;
        // A started process has not necessarily made its links yet, so the near one is polled
        // every 10 ms for up to 5 s.
        QDeadlineTimer ready(5000);
        while (!QFile::exists(near) && !ready.hasExpired())
            QThread::msleep(10);
        return QFile::exists(near);
    }
    ~Ttys()
    {
        socat.terminate();
        socat.waitForFinished(5000);
    }
};

} // namespace

void TestCliLog::totalsByPeriodAndLane_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("csv");
    const QString header = "date,lane,distance,seconds,BACK,FREE,FREE KICK\n";
    // On 2025-03-03 lane 1 swam 1000 free and 200 kick in 900 + 300 = 1200 seconds. On 03-04 the
    // rest brings the seconds to 1000 + 60 = 1060 but gets no column of its own.
    QTest::newRow("by day, the default") << QStringList{}
                                         << header + "2025-03-03,1,1200,1200,0,1000,200\n"
                                                     "2025-03-03,2,800,800,800,0,0\n"
                                                     "2025-03-04,1,1000,1060,0,1000,0\n"
                                                     "2025-03-10,2,600,700,0,0,600\n";
    // A week is shown under its Monday: lane 1 joins 03-03 and 03-04 into 1200 + 1000 = 2200 yards
    // and 1200 + 1060 = 2260 seconds, while 03-10 opens another week.
    QTest::newRow("by week") << QStringList{"--by", "week"}
                             << header + "2025-03-03,1,2200,2260,0,2000,200\n"
                                         "2025-03-03,2,800,800,800,0,0\n"
                                         "2025-03-10,2,600,700,0,0,600\n";
    // The month is shown under its first day. FREE has no column, since the stroke columns come
    // from the selected rows alone and lane 2 swam none.
    QTest::newRow("by month, one lane") << QStringList{"--by", "month", "--lane", "2"}
                                        << QString("date,lane,distance,seconds,BACK,FREE KICK\n"
                                                   "2025-03-01,2,1400,1500,800,600\n");
    // Both limits are inclusive: the rows dated exactly 03-04 and 03-10 are counted.
    QTest::newRow("two days") << QStringList{"--from", "2025-03-04", "--to", "2025-03-10"}
                              << QString("date,lane,distance,seconds,FREE,FREE KICK\n"
                                         "2025-03-04,1,1000,1060,1000,0\n"
                                         "2025-03-10,2,600,700,0,600\n");
    QTest::newRow("nothing in the period") << QStringList{"--from", "2024-01-01", "--to", "2024-12-31"}
                                           << QString("date,lane,distance,seconds\n");
}

void TestCliLog::totalsByPeriodAndLane()
{
    QFETCH(QStringList, options);
    QFETCH(QString, csv);
    EmptyLibraryFixture lib;
    writeLog(*lib.session);
    const CliResult r = runCli(QStringList{"--home", lib.installation.mainDir(), "log", "--csv"} + options);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, csv);
}

void TestCliLog::tableForATerminal()
{
    EmptyLibraryFixture lib;
    writeLog(*lib.session);
    const CliResult r = runCli({"--home", lib.installation.mainDir(), "log", "--by", "week"});
    QCOMPARE(r.status, 0);
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0).simplified(), QString("date lane yards time sessions BACK FREE FREE KICK"));
    QCOMPARE(lines.at(1).simplified(), QString("2025-03-03 1 2200 37:40 2 0 2000 200"));
    // The total is 2200 + 800 + 600 = 3600 yards in 2260 + 800 + 700 = 3760 seconds, which print
    // as 1:02:40.
    QCOMPARE(lines.at(4).simplified(), QString("total 3600 1:02:40 4 800 2000 800"));
}

void TestCliLog::clearingAPeriod()
{
    EmptyLibraryFixture lib;
    writeLog(*lib.session);
    const QString home = lib.installation.mainDir();
    const CliResult r = runCli({"--home", home, "log", "--clear", "--to", "2025-03-04"});
    QCOMPARE(r.status, 0);
    // The limit is inclusive: the five pieces of 03-03 and 03-04 go, which belong to sessions -1,
    // -2 and -3, and the piece of 03-10 stays.
    QCOMPARE(r.out, QString("cleared 5 records of 3 sessions up to 2025-03-04\n"));
    const QJsonArray left = readLogIndependently(lib.session->tablePath("SWIMLOG"));
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().toObject()["DATE"].toString(), QString("2025-03-10"));
    QCOMPARE(runCli({"--home", home, "log", "--csv"}).out,
             QString("date,lane,distance,seconds,FREE KICK\n2025-03-10,2,600,700,600\n"));
}

void TestCliLog::recordingOff()
{
    EmptyLibraryFixture lib;
    lib.addWorkedExample();
    lib.session->closeAll();
    const QString home = lib.installation.mainDir();
    QCOMPARE(runCli({"--home", home, "log", "--record", "off"}).out, QString("recording off\n"));
    QVERIFY(QFile(QDir(home).filePath("VORNELLA.INI")).open(QIODevice::ReadOnly));
    QCOMPARE(runCli({"--home", home, "setup", "--lane", "1", "EXAMPLE"}).status, 0);
    Ttys ttys;
    QVERIFY(ttys.start());
    QCOMPARE(runCli({"--home", home, "run", "--device", ttys.near, "--speed", "1000"}).status, 0);
    // With recording off the log is not even created, as opposed to created empty.
    QVERIFY(!QFile::exists(QDir(lib.installation.dataDir()).filePath("SWIMLOG.DBF")));
    QCOMPARE(runCli({"--home", home, "log", "--record", "on"}).status, 0);
    QCOMPARE(runCli({"--home", home, "run", "--device", ttys.near, "--speed", "1000"}).status, 0);
    // Exactly the five rows of the second run, its two rests among them; more would mean the first
    // run had left something.
    QCOMPARE(readLogIndependently(lib.session->tablePath("SWIMLOG")).size(), 5);
}

void TestCliLog::usageErrorsChangeNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("a date in another form") << QStringList{"--from", "03/04/2025"};
    QTest::newRow("no such day") << QStringList{"--to", "2025-02-30"};
    QTest::newRow("a grouping it has not") << QStringList{"--by", "year"};
    QTest::newRow("lane 11") << QStringList{"--lane", "11"};
    QTest::newRow("to before from") << QStringList{"--from", "2025-03-04", "--to", "2025-03-03"};
    QTest::newRow("clear without to") << QStringList{"--clear", "--from", "2025-03-01"};
    QTest::newRow("clear of one lane") << QStringList{"--clear", "--to", "2025-03-05", "--lane", "1"};
    QTest::newRow("record maybe") << QStringList{"--record", "maybe"};
    QTest::newRow("a stray word") << QStringList{"everything"};
}

void TestCliLog::usageErrorsChangeNothing()
{
    QFETCH(QStringList, args);
    EmptyLibraryFixture lib;
    writeLog(*lib.session);
    const QString log = lib.session->tablePath("SWIMLOG");
    const QByteArray before = digest(log);
    const CliResult r = runCli(QStringList{"--home", lib.installation.mainDir(), "log"} + args);
    // Status 2 marks a usage error. The usage text goes to standard error and nothing to standard
    // output, so a script reading the CSV does not take it for data.
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains("usage: vornella-cli"), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(digest(log), before);
}

// Kills a run of both lanes at a random moment, ten times over, and compares the log with the
// table below in both directions: what is there must have finished, and what finished must be
// there.
void TestCliLog::killsLoseAtMostTheRowInProgress()
{
    // Each lane of the worked example, left to run: its rows with the counted second each ends on.
    struct Row
    {
        QString stroke;
        int reps;
        int distance;
        int seconds;
        // Running sum of the seconds: 360, then 390 after the rest, and so on up to 1140, which at
        // speed 200 takes 5.7 s of real time.
        int endsAt;
    };
    const QList<Row> rows{{"FREE", 4, 400, 360, 360},
                          {"REST", 1, 0, 30, 390},
                          {"FREE", 4, 400, 360, 750},
                          {"REST", 1, 0, 30, 780},
                          {"BACK", 2, 400, 360, 1140}};
    EmptyLibraryFixture lib;
    lib.addWorkedExample();
    lib.session->closeAll();
    const QString home = lib.installation.mainDir();
    QCOMPARE(runCli({"--home", home, "setup", "--lane", "1", "EXAMPLE", "--lane", "2", "EXAMPLE"}).status, 0);
    const QString logPath = QDir(lib.installation.dataDir()).filePath("SWIMLOG.DBF");
    Ttys ttys;
    QVERIFY(ttys.start());
    qsizetype recorded = 0;
    for (int round = 0; round < 10; ++round) {
        // Each round starts without a log, so the rows read afterwards all come from this run and
        // line up with the table from index 0.
        QFile::remove(logPath);
        QProcess runner;
        runner.setStandardInputFile(QProcess::nullDevice());
        runner.start(qEnvironmentVariable("VORNELLA_CLI"),
                     {"--home", home, "run", "--device", ttys.near, "--speed", "200"});
        QVERIFY(runner.waitForStarted(5000));
        // Anywhere in the 5.7 s run, the first and the last rows included.
        QThread::msleep(300 + QRandomGenerator::global()->bounded(5400));
        ::kill(pid_t(runner.processId()), SIGKILL);
        // SIGKILL cannot be caught, so the program had no chance to complete a write or close a
        // file. Once it has ended, all it printed can be read.
        QVERIFY(runner.waitForFinished(5000));
        // The last counted second the run printed ("0:06:12   1 RUN ...").
        int last = 0;
        // The blank after the seconds is required, so a line cut off inside its time does not
        // match. Later matches overwrite earlier ones: 0:06:12 gives 6 * 60 + 12 = 372.
        static const QRegularExpression line("^(\\d+):(\\d\\d):(\\d\\d)\\s");
        for (const QString& l : QString::fromUtf8(runner.readAllStandardOutput()).split('\n'))
            if (const auto m = line.match(l); m.hasMatch())
                last = m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt();
        QVERIFY2(last > 0, "the run printed its counted seconds");
        // Opening the log through the store first rolls back a commit the kill cut short.
        QList<run::LogPiece> pieces;
        {
            store::Session session(home, lib.installation.dataDir());
            pieces = run::TrainingLog(session).read();
        }
        const QJsonArray written = QFile::exists(logPath) ? readLogIndependently(logPath) : QJsonArray();
        QCOMPARE(written.size(), pieces.size());
        recorded += pieces.size();
        // For example, with 391 as the last printed second, the row ending at 360 must be in the
        // log, while the one ending at 390 may be absent because 390 >= 391 - 1; from 392 on it
        // must be there too.
        for (int lane = 1; lane <= 2; ++lane) {
            QList<QJsonObject> mine;
            for (const QJsonValue& v : written)
                if (v.toObject()["LANE"].toInt() == lane)
                    mine << v.toObject();
            QVERIFY2(mine.size() <= rows.size(), qPrintable(QString::number(mine.size())));
            for (qsizetype i = 0; i < mine.size(); ++i) {
                // Only rows the lane finished, in their order, whole.
                QCOMPARE(mine.at(i)["STROKE"].toString(), rows.at(i).stroke);
                QCOMPARE(mine.at(i)["REPS"].toInt(), rows.at(i).reps);
                QCOMPARE(mine.at(i)["DISTANCE"].toInt(), rows.at(i).distance);
                QCOMPARE(mine.at(i)["SECONDS"].toInt(), rows.at(i).seconds);
                QVERIFY(rows.at(i).endsAt <= last);
            }
            // Every row that ended before the last second printed is there.
            for (qsizetype i = mine.size(); i < rows.size(); ++i)
                QVERIFY2(rows.at(i).endsAt >= last - 1,
                         qPrintable(
                             QString("round %1 lane %2: the row ending at %3 is missing, the run printed %4")
                                 .arg(round)
                                 .arg(lane)
                                 .arg(rows.at(i).endsAt)
                                 .arg(last)));
        }
    }
    // A round killed before second 360 rightly records nothing; if all ten did, the comparisons
    // above would have proved nothing.
    QVERIFY(recorded > 0);
}

QTEST_GUILESS_MAIN(TestCliLog)
#include "tst_clilog.moc"
