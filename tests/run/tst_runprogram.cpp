// End to end: the worked example set up with vornella-cli, run fifty times faster over a
// pseudo-terminal pair into vornella-board --text, and read back from the board's own output.
#include "EmptyLibraryFixture.h"

#include <csignal>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

class TestRunProgram : public QObject
{
    Q_OBJECT

private slots:
    void workedExampleOverAPseudoTerminal();
    void workedExampleImportedAsTextRunsTheSame();
    void interruptClearsTheBoard();
    void stopAfterSetWaitsForInput();
    void usageErrors();
    void setupTellsOfALaneFileSetAside();
};

namespace {

// A linked pair of pseudo-terminals for one test.
struct Ttys
{
    QTemporaryDir dir;
    QString near = dir.filePath(QStringLiteral("ttyA"));
    QString far = dir.filePath(QStringLiteral("ttyB"));
    QProcess socat;

    bool start()
    {
        socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + near,
                                              QStringLiteral("pty,raw,echo=0,link=") + far});
        if (!socat.waitForStarted(5000))
            return false;
        QDeadlineTimer ready(5000);
        while (!(QFile::exists(near) && QFile::exists(far)) && !ready.hasExpired())
            QThread::msleep(10);
        return QFile::exists(near) && QFile::exists(far);
    }
    ~Ttys()
    {
        socat.terminate();
        socat.waitForFinished(5000);
    }
};

QByteArray untilQuiet(QProcess& board, int msecs)
{
    QByteArray shown;
    QDeadlineTimer settle(msecs);
    while (!settle.hasExpired()) {
        board.waitForReadyRead(100);
        shown += board.readAllStandardOutput();
    }
    board.terminate();
    board.waitForFinished(5000);
    return shown + board.readAllStandardOutput();
}

// Sets up lane 1 with the workout and runs it over a pseudo-terminal pair into the virtual board:
// the run's lines and what the board showed.
QPair<QStringList, QByteArray> runLaneOne(const QString& home, const QString& workout)
{
    Ttys ttys;
    if (!ttys.start())
        return {};
    QProcess board;
    board.start(qEnvironmentVariable("VORNELLA_BOARD"),
                {"--type", "ZOR", "--lines", "6", "--scroll", "1", "--port", ttys.far, "--text"});
    if (!board.waitForStarted(5000))
        return {};
    QProcess setup;
    setup.start(qEnvironmentVariable("VORNELLA_CLI"), {"--home", home, "setup", "--lane", "1", workout});
    if (!setup.waitForFinished(30000) || setup.exitCode() != 0)
        return {};
    QProcess runner;
    runner.setStandardInputFile(QProcess::nullDevice());
    runner.start(qEnvironmentVariable("VORNELLA_CLI"),
                 {"--home", home, "run", "--device", ttys.near, "--speed", "100"});
    if (!runner.waitForFinished(120000) || runner.exitCode() != 0)
        return {};
    const QStringList lines =
        QString::fromUtf8(runner.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return {lines, untilQuiet(board, 1500)};
}

} // namespace

void TestRunProgram::workedExampleOverAPseudoTerminal()
{
    EmptyLibraryFixture lib;
    lib.addWorkedExample();
    lib.session->closeAll();
    const QString home = lib.installation.mainDir();

    QTemporaryDir ttys;
    const QString near = ttys.filePath(QStringLiteral("ttyA"));
    const QString far = ttys.filePath(QStringLiteral("ttyB"));
    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + near,
                                          QStringLiteral("pty,raw,echo=0,link=") + far});
    QVERIFY(socat.waitForStarted(5000));
    QDeadlineTimer ready(5000);
    while (!(QFile::exists(near) && QFile::exists(far)) && !ready.hasExpired())
        QThread::msleep(10);
    QVERIFY(QFile::exists(near) && QFile::exists(far));

    // The settings of a new installation: a ZOR board with 6 lane lines and a scroll line.
    QProcess board;
    board.start(qEnvironmentVariable("VORNELLA_BOARD"),
                {"--type", "ZOR", "--lines", "6", "--scroll", "1", "--port", far, "--text"});
    QVERIFY(board.waitForStarted(5000));

    QProcess setup;
    setup.start(qEnvironmentVariable("VORNELLA_CLI"), {"--home", home, "setup", "--lane", "1", "EXAMPLE"});
    QVERIFY(setup.waitForFinished(30000));
    QCOMPARE(setup.exitCode(), 0);
    QVERIFY(setup.readAllStandardOutput().startsWith("lane 1: EXAMPLE, 3 rows\n"));

    QProcess runner;
    runner.setStandardInputFile(QProcess::nullDevice());
    runner.start(qEnvironmentVariable("VORNELLA_CLI"),
                 {"--home", home, "run", "--device", near, "--speed", "50"});
    QVERIFY(runner.waitForFinished(120000));
    QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromUtf8(runner.readAllStandardError());
    QVERIFY2(runner.exitCode() == 0, qPrintable(err));
    const QStringList lines =
        QString::fromUtf8(runner.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1141);
    QVERIFY2(lines.at(0).startsWith("0:00:01   1 RUN    1:29  4/ 4"), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1139).startsWith("0:19:00   1 DONE"), qPrintable(lines.at(1139)));
    QCOMPARE(lines.last(), QStringLiteral("every lane is done"));

    // The board's last frames come in after the program ends.
    QDeadlineTimer settle(3000);
    QByteArray shown;
    while (!settle.hasExpired()) {
        board.waitForReadyRead(100);
        shown += board.readAllStandardOutput();
        if (shown.endsWith("--\n") && shown.contains(" 1 | WORK OUT DONE  |"))
            break;
    }
    board.terminate();
    board.waitForFinished(5000);
    shown += board.readAllStandardOutput();
    socat.terminate();
    socat.waitForFinished(5000);

    const QList<QByteArray> faces = shown.split('-');
    QVERIFY(shown.contains(" 1 | 4X 100FREE 1:30|"));
    QVERIFY(shown.contains(" 1 | 3X 100FREE00:00|"));
    QVERIFY(shown.contains(" 1 | 1X   0REST  :30|"));
    QVERIFY(shown.contains(" 1 | 2X 200BACK 3:00|"));
    const qsizetype lastFace = shown.lastIndexOf(" 1 |");
    QCOMPARE(shown.mid(lastFace, 22), QByteArray(" 1 | WORK OUT DONE  |\n"));
    Q_UNUSED(faces);
}

// The worked example written as text and stored by import-text into a new installation runs on the
// board exactly as the one built row by row.
void TestRunProgram::workedExampleImportedAsTextRunsTheSame()
{
    EmptyLibraryFixture built;
    built.addWorkedExample();
    built.session->closeAll();
    const auto expected = runLaneOne(built.installation.mainDir(), "EXAMPLE");
    QCOMPARE(expected.first.size(), 1141);

    QTemporaryDir fresh;
    const QString home = fresh.filePath("home");
    QProcess init;
    init.start(qEnvironmentVariable("VORNELLA_CLI"), {"--home", home, "init"});
    QVERIFY(init.waitForFinished(30000) && init.exitCode() == 0);
    QFile text(fresh.filePath("example.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("# the worked example\n"
               "WORKOUT EXAMPLE\n"
               "\n"
               "WARMUP / WARM\n"
               "2 x [ 4 x 100 FREE @ 1:30 DOWN / REST :30 DOWN ]\n"
               "\n"
               "MAIN SETS / MAIN\n"
               "2x200 back @ 3:00\n");
    text.close();
    QProcess import;
    import.start(qEnvironmentVariable("VORNELLA_CLI"), {"--home", home, "import-text", text.fileName()});
    QVERIFY(import.waitForFinished(30000));
    QVERIFY2(import.exitCode() == 0, import.readAllStandardError().constData());
    const auto imported = runLaneOne(home, "EXAMPLE");
    QCOMPARE(imported.first, expected.first);
    for (const char* face :
         {" 1 | 4X 100FREE 1:30|", " 1 | 1X   0REST  :30|", " 1 | 2X 200BACK 3:00|", " 1 | WORK OUT DONE  |"})
        QVERIFY2(imported.second.contains(face) && expected.second.contains(face), face);
}

void TestRunProgram::interruptClearsTheBoard()
{
    EmptyLibraryFixture lib;
    lib.addWorkedExample();
    lib.session->closeAll();
    const QString home = lib.installation.mainDir();
    Ttys ttys;
    QVERIFY(ttys.start());
    QProcess board;
    board.start(qEnvironmentVariable("VORNELLA_BOARD"),
                {"--type", "ZOR", "--lines", "6", "--scroll", "1", "--port", ttys.far, "--text"});
    QVERIFY(board.waitForStarted(5000));
    QProcess setup;
    setup.start(qEnvironmentVariable("VORNELLA_CLI"), {"--home", home, "setup", "--lane", "2", "EXAMPLE"});
    QVERIFY(setup.waitForFinished(30000));
    QProcess runner;
    runner.start(qEnvironmentVariable("VORNELLA_CLI"), {"--home", home, "run", "--device", ttys.near});
    QVERIFY(runner.waitForStarted(5000));
    QByteArray out;
    QDeadlineTimer deadline(10000);
    while (out.count('\n') < 2 && !deadline.hasExpired()) {
        runner.waitForReadyRead(100);
        out += runner.readAllStandardOutput();
    }
    QVERIFY2(out.startsWith("0:00:01   2 RUN    1:29"), out.constData());
    ::kill(pid_t(runner.processId()), SIGINT);
    QVERIFY(runner.waitForFinished(10000));
    QCOMPARE(runner.exitCode(), 130);
    QVERIFY(runner.readAllStandardError().contains("interrupted"));
    const QByteArray shown = untilQuiet(board, 1500);
    QVERIFY(shown.contains(" 2 | 4X 100FREE 1:29|"));
    QCOMPARE(shown.mid(shown.lastIndexOf(" 2 |"), 22), " 2 |" + QByteArray(16, ' ') + "|\n");
}

void TestRunProgram::stopAfterSetWaitsForInput()
{
    EmptyLibraryFixture lib;
    lib.addSet({{"C", "ONE", 1, 1, 50, "FREE", 2}});
    lib.addSet({{"C", "TWO", 1, 1, 50, "BACK", 2}});
    lib.addWorkout("SHORT", {"ONE", "TWO"});
    lib.session->closeAll();
    const QString home = lib.installation.mainDir();
    QProcess setup;
    setup.start(qEnvironmentVariable("VORNELLA_CLI"), {"--home", home, "setup", "--lane", "1", "SHORT"});
    QVERIFY(setup.waitForFinished(30000));
    QProcess runner;
    runner.start(qEnvironmentVariable("VORNELLA_CLI"),
                 {"--home", home, "run", "--speed", "5", "--stop-after-set"});
    QVERIFY(runner.waitForStarted(5000));
    QByteArray out;
    QDeadlineTimer deadline(10000);
    while (!out.contains("NEXT") && !deadline.hasExpired()) {
        runner.waitForReadyRead(100);
        out += runner.readAllStandardOutput();
    }
    QVERIFY2(out.contains("0:00:02   1 NEXT"), out.constData());
    QThread::msleep(500);
    out += runner.readAllStandardOutput();
    const QList<QByteArray> waiting = out.trimmed().split('\n');
    QVERIFY2(waiting.last().contains("   1 NEXT    :00  1/ 1"),
             waiting.last().constData()); // waits for the coach
    runner.write("\n");
    QVERIFY(runner.waitForFinished(10000));
    out += runner.readAllStandardOutput();
    QCOMPARE(runner.exitCode(), 0);
    QVERIFY2(out.contains("   1 DONE"), out.constData());
}

void TestRunProgram::usageErrors()
{
    EmptyLibraryFixture lib;
    lib.session->closeAll();
    const QString home = lib.installation.mainDir();
    auto cli = [&](const QStringList& args) {
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(qEnvironmentVariable("VORNELLA_CLI"), QStringList{"--home", home} + args);
        p.waitForFinished(30000);
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
    };
    QCOMPARE(cli({"setup"}).first, 2);
    QCOMPARE(cli({"setup", "--lane", "11", "X"}).first, 2);
    QCOMPARE(cli({"setup", "--lane", "1"}).first, 2);
    const auto unknown = cli({"setup", "--lane", "1", "NOPE"});
    QCOMPARE(unknown.first, 1);
    QVERIFY(unknown.second.contains("THE WORKOUT IN LANE 1 DOES NOT EXIST"));
    const auto beyond = cli({"setup", "--lane", "7", ""});
    QCOMPARE(beyond.first, 1);
    QVERIFY(beyond.second.contains("6 lane lines"));
    QCOMPARE(cli({"run", "--speed", "0"}).first, 2);
    const auto empty = cli({"run"});
    QCOMPARE(empty.first, 1);
    QVERIFY2(empty.second.contains("no lane has a workout"), qPrintable(empty.second));
}

void TestRunProgram::setupTellsOfALaneFileSetAside()
{
    EmptyLibraryFixture lib;
    const QString lanePath = lib.session->tablePath(QStringLiteral("WORK3"));
    lib.session->closeAll();
    QFile broken(lanePath);
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("this is no table");
    broken.close();
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(qEnvironmentVariable("VORNELLA_CLI"),
            {"--home", lib.installation.mainDir(), "setup", "--lane", "1", ""});
    QVERIFY(p.waitForFinished(30000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(err.contains("THE LANE FILE WORK3 COULD NOT BE READ"), qPrintable(err));
    QVERIFY(QFile::exists(lanePath + QStringLiteral(".BROKEN")));
}

QTEST_GUILESS_MAIN(TestRunProgram)
#include "tst_runprogram.moc"
