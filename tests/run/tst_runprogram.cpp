// End to end: the worked example set up with vornella-cli, run fifty times faster over a
// pseudo-terminal pair into vornella-board --text, and read back from the board's own output.
#include "EmptyLibraryFixture.h"
#include "PdfText.h"
#include "PtyPair.h"
#include "SlotWorkoutFixture.h"

#include <csignal>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

// The tests drive the programs named by VORNELLA_CLI and VORNELLA_BOARD as separate processes and
// judge them by exit codes, output and files. Each test builds a library of its own, so the tests
// don't depend on their order. A fixture's session is closed before a program opens the same
// tables.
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
    void pacedLaneBesideTodaysLaneOverAPseudoTerminal();
    void setupTellsTheEndsAndFits();
    void setupRefusesAPaceAndBuildsNothing();
};

namespace {

// A linked pair of pseudo-terminals for one test.
struct Ttys
{
    // The order of the members matters: near and far are built from dir, so dir must come first.
    // On the way out the destructor body stops socat before dir removes the folder that holds the
    // links.
    QTemporaryDir dir;
    QString near = dir.filePath(QStringLiteral("ttyA"));
    QString far = dir.filePath(QStringLiteral("ttyB"));
    QProcess socat;

    bool start()
    {
        // The raw and echo=0 options let the frames' control bytes through unchanged and keep a
        // terminal from sending them back to the writer.
        socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + near,
                                              QStringLiteral("pty,raw,echo=0,link=") + far});
        if (!socat.waitForStarted(5000))
            return false;
        // A started socat hasn't necessarily made its links yet, so both paths are polled for up
        // to five seconds. Opening a device too early would fail for want of the path.
        QDeadlineTimer ready(5000);
        while (!(QFile::exists(near) && QFile::exists(far)) && !ready.hasExpired())
            QThread::msleep(10);
        return QFile::exists(near) && QFile::exists(far);
    }
    ~Ttys()
    {
        // The wait lets socat end by itself; a QProcess destroyed while its program still runs
        // kills it.
        socat.terminate();
        socat.waitForFinished(5000);
    }
};

// Collects the board's output for the whole of msecs, whether or not more arrives, then stops the
// board. The caller's QProcess has ended on return.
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
    // Output written between the last read and the end of the program is still in the buffer, so
    // it is added here.
    return shown + board.readAllStandardOutput();
}

// Sets up lane 1 with the workout and runs it over a pseudo-terminal pair into the virtual board:
// the run's lines and what the board showed.
QPair<QStringList, QByteArray> runLaneOne(const QString& home, const QString& workout)
{
    // Declared before the processes so that it is destroyed after them: on an early return the
    // board and the runner go first, then the terminals they use.
    Ttys ttys;
    // Every failure in this function gives an empty pair, not a failed check, so a caller must
    // test the number of lines before it compares two results.
    if (!ttys.start())
        return {};
    QProcess board;
    // The board is started at the far end before the run sends to the near one. Its type and line
    // counts must fit the settings of the library, a ZOR board with 6 lane lines and a scroll
    // line.
    board.start(qEnvironmentVariable("VORNELLA_BOARD"),
                {"--type", "ZOR", "--lines", "6", "--scroll", "1", "--port", ttys.far, "--text"});
    if (!board.waitForStarted(5000))
        return {};
    QProcess setup;
    setup.start(qEnvironmentVariable("VORNELLA_CLI"), {"--home", home, "setup", "--lane", "1", workout});
    if (!setup.waitForFinished(30000) || setup.exitCode() != 0)
        return {};
    QProcess runner;
    // A run can wait for the coach's input, as stopAfterSetWaitsForInput shows. The null device
    // gives it end of input instead of an open pipe that nobody writes to.
    runner.setStandardInputFile(QProcess::nullDevice());
    runner.start(qEnvironmentVariable("VORNELLA_CLI"),
                 {"--home", home, "run", "--device", ttys.near, "--speed", "100"});
    // The worked example lasts 19 minutes, or 1140 seconds, so at speed 100 it takes about 11
    // seconds, well inside the two minutes allowed.
    if (!runner.waitForFinished(120000) || runner.exitCode() != 0)
        return {};
    const QStringList lines =
        QString::fromUtf8(runner.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The board is read on for another 1.5 seconds because frames can still be on their way when
    // the runner has ended.
    return {lines, untilQuiet(board, 1500)};
}

} // namespace

// Checks the whole chain at speed 50: the setup's report, the run's line for each second, and the
// faces the board drew from the frames. 1140 seconds of workout take about 23 seconds here.
void TestRunProgram::workedExampleOverAPseudoTerminal()
{
    EmptyLibraryFixture lib;
    lib.addWorkedExample();
    // From here on the library belongs to the programs started below, so this process lets go of
    // its tables first.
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
    // The three rows are the 4 x 100 FREE, the REST and the 2 x 200 BACK; the two rounds of the
    // warm-up don't add rows.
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
    // The warm-up is 2 x (4 x 90 + 30) = 780 seconds and the main set 2 x 180 = 360, together
    // 1140. With one line a second and the closing message that makes 1141.
    QCOMPARE(lines.size(), 1141);
    // The first line comes after one second, so the 1:30 send-off already stands at 1:29. Index
    // 1139 is second 1140, which is 0:19:00.
    QVERIFY2(lines.at(0).startsWith("0:00:01   1 RUN    1:29  4/ 4"), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1139).startsWith("0:19:00   1 DONE"), qPrintable(lines.at(1139)));
    QCOMPARE(lines.last(), QStringLiteral("every lane is done"));

    // The board's last frames come in after the program ends.
    QDeadlineTimer settle(3000);
    QByteArray shown;
    while (!settle.hasExpired()) {
        board.waitForReadyRead(100);
        shown += board.readAllStandardOutput();
        // Stops early once the final face is in. The ending "--" shows that the output doesn't
        // break off inside a face, which the check of the last face below relies on.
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
    // A failed runLaneOne returns no lines, and two failures would compare as equal further down.
    // This check makes sure that there is a real run to compare with.
    QCOMPARE(expected.first.size(), 1141);

    QTemporaryDir fresh;
    const QString home = fresh.filePath("home");
    QProcess init;
    init.start(qEnvironmentVariable("VORNELLA_CLI"), {"--home", home, "init"});
    QVERIFY(init.waitForFinished(30000) && init.exitCode() == 0);
    QFile text(fresh.filePath("example.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // The main set is typed as "2x200 back", without spaces and in small letters, and must still
    // come out as 2X 200BACK. The bracket with 2 x in front stands for the two rounds of the
    // warm-up.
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
    // The face must be in both outputs, so one that is missing from the two runs alike fails as
    // well.
    for (const char* face :
         {" 1 | 4X 100FREE 1:30|", " 1 | 1X   0REST  :30|", " 1 | 2X 200BACK 3:00|", " 1 | WORK OUT DONE  |"})
        QVERIFY2(imported.second.contains(face) && expected.second.contains(face), face);
}

// Interrupts a run in its first swim and checks that the program ends in an orderly way and leaves
// its board line blank.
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
    // Two lines are awaited so that the run is under way and the board has something to clear when
    // the signal comes.
    while (out.count('\n') < 2 && !deadline.hasExpired()) {
        runner.waitForReadyRead(100);
        out += runner.readAllStandardOutput();
    }
    QVERIFY2(out.startsWith("0:00:01   2 RUN    1:29"), out.constData());
    ::kill(pid_t(runner.processId()), SIGINT);
    QVERIFY(runner.waitForFinished(10000));
    // 130 is 128 plus 2, the number of SIGINT, the usual shell status for an interrupted program.
    QCOMPARE(runner.exitCode(), 130);
    QVERIFY(runner.readAllStandardError().contains("interrupted"));
    const QByteArray shown = untilQuiet(board, 1500);
    QVERIFY(shown.contains(" 2 | 4X 100FREE 1:29|"));
    QCOMPARE(shown.mid(shown.lastIndexOf(" 2 |"), 22), " 2 |" + QByteArray(16, ' ') + "|\n");
}

// Two sets of one swim each, at 2 seconds, show that --stop-after-set holds the clock between them
// until a line comes in on standard input. So standard input stays a pipe here, not the null
// device.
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
    // At speed 5 half a second is 2.5 seconds of workout, longer than the 2 seconds of the second
    // set. A run that didn't wait would be past NEXT by now, and the last line would show it.
    QThread::msleep(500);
    out += runner.readAllStandardOutput();
    const QList<QByteArray> waiting = out.trimmed().split('\n');
    QVERIFY2(waiting.last().contains("   1 NEXT    :00  1/ 1"),
             waiting.last().constData()); // waits for the coach
    // The line feed stands for the coach pressing Enter and lets the second set go.
    runner.write("\n");
    QVERIFY(runner.waitForFinished(10000));
    out += runner.readAllStandardOutput();
    QCOMPARE(runner.exitCode(), 0);
    QVERIFY2(out.contains("   1 DONE"), out.constData());
}

// Keeps two exit codes apart: 2 for a command line that is malformed in itself, 1 for a
// well-formed one that the library or the settings refuse.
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
    // Lane 11 is refused as usage, but lane 7 further down gives 1, because that depends on the 6
    // lane lines in the settings.
    QCOMPARE(cli({"setup", "--lane", "11", "X"}).first, 2);
    QCOMPARE(cli({"setup", "--lane", "1"}).first, 2);
    const auto unknown = cli({"setup", "--lane", "1", "NOPE"});
    QCOMPARE(unknown.first, 1);
    QVERIFY(unknown.second.contains("THE WORKOUT IN LANE 1 DOES NOT EXIST"));
    const auto beyond = cli({"setup", "--lane", "7", ""});
    QCOMPARE(beyond.first, 1);
    QVERIFY(beyond.second.contains("6 lane lines"));
    QCOMPARE(cli({"run", "--speed", "0"}).first, 2);
    // The setups above were all refused, so the new library still has no workout in a lane.
    const auto empty = cli({"run"});
    QCOMPARE(empty.first, 1);
    QVERIFY2(empty.second.contains("no lane has a workout"), qPrintable(empty.second));
}

// A lane file that can't be read doesn't stop the setup, even when another lane is the one being
// set: the exit code is 0, the coach is told, and the file's content is kept under the name with
// .BROKEN.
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

namespace {

struct CliRun
{
    // -1 marks a program that crashed, so it can't be taken for one of the exit codes the tests
    // expect.
    int status = -1;
    QString out;
    QString err;
};

CliRun cli(const QString& home, const QStringList& args)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(qEnvironmentVariable("VORNELLA_CLI"), QStringList{"--home", home} + args);
    p.waitForFinished(60000);
    // Qt gives a meaningful exit code only after a normal exit, so the exit status is looked at
    // first.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The ZOR frames of one board line, in the order they came: STX, the command, the line as 48 + line,
// the column, the text, ETX.
QList<QByteArray> framesOfLine(const QByteArray& bytes, int line)
{
    QList<QByteArray> frames;
    static const QRegularExpression frame(QStringLiteral("\x02[^\x02\x03]*\x03"));
    // Latin-1 turns each byte into one character and back, so the frames come out byte for byte
    // and can be hashed.
    const QString latin = QString::fromLatin1(bytes);
    for (auto it = frame.globalMatch(latin); it.hasNext();) {
        const QByteArray f = it.next().captured().toLatin1();
        if (f.size() > 3 && f.at(2) == char('0' + line))
            frames.append(f);
    }
    return frames;
}

// A home whose library holds the workout as text.
bool storeText(const QString& home, const QString& folder, const QString& text)
{
    QFile file(folder + QStringLiteral("/workout.txt"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    // Closed before the import starts, so that the other process finds the whole text on disk and
    // not a part still in the buffer.
    file.close();
    return cli(home, {"import-text", file.fileName()}).status == 0;
}

} // namespace

// Lane 1 runs the worked example as it is, lane 2 the same at +10. Lane 1's frames are byte for byte
// those the run sent before lanes had paces (1,154 frames, their SHA-256 taken then); lane 2's carry
// its own send-offs.
void TestRunProgram::pacedLaneBesideTodaysLaneOverAPseudoTerminal()
{
    EmptyLibraryFixture lib;
    lib.addWorkedExample();
    lib.session->closeAll();
    const QString home = lib.installation.mainDir();
    // A --pace belongs to the --lane named before it, so +10 goes to lane 2 and lane 1 stays as it
    // is.
    const CliRun setup =
        cli(home, {"setup", "--lane", "1", "EXAMPLE", "--lane", "2", "EXAMPLE", "--pace", "+10"});
    QCOMPARE(setup.status, 0);
    QVERIFY2(setup.out.startsWith("lane 1: EXAMPLE, 3 rows\nlane 2: EXAMPLE at +10, 3 rows\n"),
             qPrintable(setup.out));

    // No board here: the test itself reads the far end, because it compares the raw frames and not
    // the faces drawn from them.
    PtyPair pty;
    QVERIFY(pty.isRunning());
    QProcess runner;
    runner.setStandardInputFile(QProcess::nullDevice());
    runner.setStandardOutputFile(QProcess::nullDevice());
    runner.start(qEnvironmentVariable("VORNELLA_CLI"),
                 {"--home", home, "run", "--device", pty.near(), "--speed", "200"});
    QVERIFY(runner.waitForStarted(5000));
    QByteArray bytes;
    QDeadlineTimer deadline(120000);
    // The far end is emptied while the run goes on; a full terminal buffer would hold up the
    // writer.
    while (runner.state() != QProcess::NotRunning && !deadline.hasExpired())
        bytes += pty.drainFar(100);
    bytes += pty.drainFar(1500);
    QCOMPARE(runner.exitCode(), 0);

    const QList<QByteArray> lane1 = framesOfLine(bytes, 1);
    QCOMPARE(lane1.size(), 1154);
    QCOMPARE(QCryptographicHash::hash(lane1.join(), QCryptographicHash::Sha256).toHex(),
             QByteArray("e3aab6a936e71e717046dcb64878b747fe9105cd23bdafe4075532d30e6caa1b"));
    const QList<QByteArray> lane2 = framesOfLine(bytes, 2);
    // +10 is 10 seconds per 100: the 100s go from 1:30 to 1:40, the 200s from 3:00 to 3:20, and
    // the REST keeps its :30. STX stands in a literal of its own because a hex escape would
    // swallow the digits that follow.
    for (const char* line : {"\x02"
                             "220 4X 100FREE 1:40\x03",
                             "\x02"
                             "220 1X   0REST  :30\x03",
                             "\x02"
                             "220 2X 200BACK 3:20\x03",
                             "\x02"
                             "220 WORK OUT DONE  \x03"})
        QVERIFY2(lane2.contains(QByteArray(line)), line);
    QVERIFY(!lane2.contains(QByteArray("\x02"
                                       "220 4X 100FREE 1:30\x03")));
}

// The hand-counted example from a terminal: the ends of three lanes in a 60-minute slot, the one
// that runs over, and what --fit dropped.
void TestRunProgram::setupTellsTheEndsAndFits()
{
    EmptyLibraryFixture lib;
    lib.session->closeAll();
    const QString home = lib.installation.mainDir();
    QVERIFY(storeText(home, lib.folder.path(), QString::fromUtf16(kSlotWorkout)));
    const QStringList lanes{"setup",  "--lane", "1",      "SLOT", "--lane", "2",      "SLOT",
                            "--pace", "+10",    "--lane", "3",    "SLOT",   "--pace", "+20"};
    // One time has AM and one has none; both must be read as morning times.
    const CliRun over = cli(home, lanes + QStringList{"--start", "6:00", "--end", "7:00AM"});
    QVERIFY2(over.status == 0, qPrintable(over.err));
    // tst_lanepace.cpp has the same ends to the second: 7:00:20 for lane 2 and 7:05:40 for lane 3.
    // Only whole minutes count, so lane 2 is not over and lane 3 is over by 5.
    QVERIFY2(
        over.out.endsWith("practice 6:00 AM to 7:00 AM\n"
                          "lane 1 ends 6:55 AM\n"
                          "lane 2 ends 7:00 AM\n"
                          "lane 3 ends 7:05 AM, 5 minutes over\n"
                          "lane 3 runs over the end of practice (--fit cuts such a lane to end on time)\n"),
        qPrintable(over.out));
    // No lanes or times are given: --fit works on what the setup before it stored.
    const CliRun fitted = cli(home, {"setup", "--fit"});
    QVERIFY2(fitted.status == 0, qPrintable(fitted.err));
    QVERIFY2(fitted.out.contains(
                 "lane 1: SLOT, 9 rows\nlane 2: SLOT at +10, 9 rows\nlane 3: SLOT at +20, 9 rows\n"),
             qPrintable(fitted.out));
    // MAIN is swum twice, so one 100 FREE less saves 2 x 1:50, and the 100 BACK saves 2:20.
    // Together that is 6:00, which moves the end from 7:05:40 to 6:59:40.
    QVERIFY2(fitted.out.endsWith("lane 3 ends 6:59 AM, fitted now: drops 1 x 100 FREE FROM MAIN (SET 2), "
                                 "1 x 100 BACK FROM DOWN (SET 3)\n"
                                 "every lane ends by 7:00 AM\n"),
             qPrintable(fitted.out));
    // The cut is lane 3's: the dump of its file shows the 100s down to one, the library's do not.
    const QString lane3 = cli(home, {"dump", "WORK3"}).out;
    // The 2 is the rounds of the set and the 1 the repetitions left in each. The send-off is 90 +
    // 20 = 110 seconds.
    QVERIFY2(lane3.contains("MAIN SETS,MAIN,2,1,100,FREE,1:50,110,D,"), qPrintable(lane3));
    QVERIFY(cli(home, {"dump", "SET"}).out.contains("MAIN SETS,MAIN,2,2,100,FREE,1:30,90,D,"));
    // The printed workout's lane columns: each lane's send-offs, lane 3's cut rows with the
    // repetitions it swims.
    const QString pdf = lib.folder.filePath("slot.pdf");
    QCOMPARE(cli(home, {"print", "workout", "SLOT", "--lanes", "--pdf", pdf}).status, 0);
    const QStringList lines = pdfLines(pdf);
    // The 400 shows the scaling by distance: 6:00 becomes 6:40 at +10 and 7:20 at +20. Lane 3's
    // total is 62:40 less the 6:00 cut, so 56:40.
    for (const char* line :
         {"WORKOUT: SLOT LANE 1 LANE 2 LANE 3", "1 x 400 FREE @ 6:00 6:00 6:40 7:20",
          "2 x 100 FREE @ 1:30 1:30 1:40 1 x 1:50", "REST 1:00 1:00 1:00 1:00",
          "2 x 100 BACK @ 2:00 2:00 2:10 1 x 2:20", "LANE 2 AT +10 57:20",
          "LANE 3 AT +20, CUT TO END BY 7:00 AM 56:40", "DROPS 1 x 100 BACK FROM DOWN (SET 3)"})
        QVERIFY2(lines.contains(QString::fromLatin1(line)),
                 qPrintable(QString(line) + "\n" + lines.join('\n')));
    // Naming the lane again without --fit gives it back whole.
    const CliRun whole = cli(home, {"setup", "--lane", "3", "SLOT", "--pace", "+20"});
    QVERIFY(whole.out.contains("lane 3 ends 7:05 AM, 5 minutes over\n"));
    // Usage errors say what is wrong and change nothing.
    QCOMPARE(cli(home, {"setup", "--pace", "+10"}).status, 2);
    // Neither 25:00 nor 13:00PM is a time of day, so both fail as usage. The practice that ends
    // before it starts has two good times and is refused by the setup, with 1.
    QCOMPARE(cli(home, {"setup", "--lane", "1", "SLOT", "--start", "25:00"}).status, 2);
    QCOMPARE(cli(home, {"setup", "--lane", "1", "SLOT", "--start", "13:00PM"}).status, 2);
    const CliRun backwards = cli(home, {"setup", "--start", "8:00", "--end", "7:00"});
    QCOMPARE(backwards.status, 1);
    QVERIFY2(backwards.err.contains("THE PRACTICE MUST END AFTER IT STARTS"), qPrintable(backwards.err));
}

// A pace that would send a swim off at 0 is refused, and no lane file or setting changes.
void TestRunProgram::setupRefusesAPaceAndBuildsNothing()
{
    EmptyLibraryFixture lib;
    lib.session->closeAll();
    const QString home = lib.installation.mainDir();
    QVERIFY(storeText(home, lib.folder.path(), QString::fromUtf16(kSlotWorkout)));
    QCOMPARE(cli(home, {"setup", "--lane", "1", "SLOT", "--lane", "2", "SLOT", "--pace", "-5"}).status, 0);
    // Joins the raw bytes of both lane files and the settings, with a word in place of a file that
    // can't be opened, so a file that disappears counts as a change too.
    auto files = [&] {
        QByteArray all;
        for (const char* name : {"WORK1", "WORK2", "LANEPACE"}) {
            QFile f(lib.session->tablePath(QString::fromLatin1(name)));
            all += f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
        }
        return all;
    };
    const QByteArray before = files();
    // Lane 1's +10 is a good pace, but lane 2's -90 takes 4 x 90 = 360 seconds off the 400's 6:00
    // and leaves 0. The refusal must hold for the whole command, so lane 1 may not change either.
    const CliRun refused =
        cli(home, {"setup", "--lane", "1", "SLOT", "--pace", "+10", "--lane", "2", "SLOT", "--pace", "-90"});
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains(
                 "THE PACE -90 OF LANE 2 WOULD MAKE THE SEND-OFF OF 1 x 400 FREE @ 6:00 IN WARM 0 "
                 "SECONDS OR LESS"),
             qPrintable(refused.err));
    QVERIFY(refused.out.isEmpty());
    QCOMPARE(files(), before);
    // A pace that isn't one is refused by the setup with 1 and its own message, not as a usage
    // error with 2.
    const CliRun nonsense = cli(home, {"setup", "--lane", "2", "SLOT", "--pace", "fast"});
    QCOMPARE(nonsense.status, 1);
    QVERIFY2(nonsense.err.contains("PLEASE TYPE THE PACE AS SECONDS PER 100 YARDS"),
             qPrintable(nonsense.err));
    QCOMPARE(files(), before);
}

// The guiless main needs no display. The moc file is included below because the class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRunProgram)
#include "tst_runprogram.moc"
