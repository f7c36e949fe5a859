// The board commands of vornella-cli end to end: each over a pseudo-terminal pair into
// vornella-board --text, read back from the board's own output; and their refusals.
#include "LineDrainTrace.h"
#include "store/Table.h"

#include <grp.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

// Tests share only the two program paths below; each builds its own Home, and those that drive a
// board their own Wire, so they can run alone and in any order. A slot ending in _data supplies
// the rows for the slot of the same name.
class tst_boardcommands : public QObject
{
    Q_OBJECT

private slots:
    void clockShowsTheTimeAndClearsTheBoard();
    void testBoardStepsANumericBoardThroughItsDigits();
    void ezRunsASetAndATypedInterval();
    void messagesAreListedShownAndSent();
    void refusals_data();
    void refusals();
    void aDeviceTheUserMayNotOpenIsRefusedWithTheRemedy_data();
    void aDeviceTheUserMayNotOpenIsRefusedWithTheRemedy();
    void theLineIsDrainedBeforeItsSettingsChange_data();
    void theLineIsDrainedBeforeItsSettingsChange();
};

namespace {

// Both paths come from the environment. When VORNELLA_CLI is unset the path is empty, the process
// cannot start and Home::init() returns false.
const QString cli = qEnvironmentVariable("VORNELLA_CLI");
const QString boardProgram = qEnvironmentVariable("VORNELLA_BOARD");

// A new installation: a ZOR board with 6 lane lines of 16 characters under a 32-character scroll line.
struct Home
{
    // Must stay declared before path, which is initialised from it. The folder and all that the
    // commands wrote in it are removed with the Home.
    QTemporaryDir dir;
    QString path = dir.path();
    bool init()
    {
        QProcess p;
        p.start(cli, {"--home", path, "init"});
        // Also false when the program could not be started at all, so a wrong path shows up here
        // as a failed init().
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }
    void setSetting(const QString& field, const QVariant& value)
    {
        // Opened exclusively and held only for this call, so a setting is written between init()
        // and the start of the command that is to read it.
        auto syscom = vornella::store::Table::open(QDir(path).filePath(QStringLiteral("DATA/SYSCOM.DBF")),
                                                   vornella::store::Table::Access::Exclusive);
        // The settings are read from the first record, so the field is replaced there.
        syscom->goTop();
        syscom->replace(field, value);
    }
};

// A linked pair of pseudo-terminals with the virtual board reading the far end.
struct Wire
{
    QTemporaryDir dir;
    QString near = dir.filePath(QStringLiteral("ttyA"));
    QString far = dir.filePath(QStringLiteral("ttyB"));
    QProcess socat;
    QProcess board;
    QByteArray shown;

    bool start(const QStringList& boardOptions)
    {
        // raw and echo=0 make the pair pass bytes unchanged: a terminal in its usual mode would
        // translate line ends and send the board's input back to the writer.
        socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + near,
                                              QStringLiteral("pty,raw,echo=0,link=") + far});
        if (!socat.waitForStarted(5000))
            return false;
        // A started socat has not yet made its links, so wait up to 5 seconds for both names; the
        // board opens the far one next and the command under test the near one.
        QDeadlineTimer ready(5000);
        while (!(QFile::exists(near) && QFile::exists(far)) && !ready.hasExpired())
            QThread::msleep(10);
        board.start(boardProgram, boardOptions + QStringList{"--port", far, "--text"});
        return board.waitForStarted(5000);
    }
    // What the board showed, once it has been quiet for a moment.
    QByteArray untilQuiet(int msecs = 1500)
    {
        // The window is fixed at msecs and is not extended by new output. waitForReadyRead()
        // returns as soon as something arrives, and the loop then goes on reading until the time
        // is up.
        QDeadlineTimer settle(msecs);
        while (!settle.hasExpired()) {
            board.waitForReadyRead(100);
            shown += board.readAllStandardOutput();
        }
        // The board is ended here, so a Wire gives its output once, after the last command. The
        // read after the wait picks up what the board wrote while stopping.
        board.terminate();
        board.waitForFinished(5000);
        return shown += board.readAllStandardOutput();
    }
    ~Wire()
    {
        // Runs as well when a failed QVERIFY returns early from a test, so no process is left
        // behind. After untilQuiet() the board has already ended and these two calls change
        // nothing. The board goes before socat, which holds the line it reads.
        board.terminate();
        board.waitForFinished(5000);
        socat.terminate();
        socat.waitForFinished(5000);
    }
};

QByteArray lastFaceLine(const QByteArray& shown, const QByteArray& prefix)
{
    // The output holds one picture of the board after another, so the last match is the line's
    // latest state. The result runs from the prefix up to, but without, the newline; a line that
    // was never shown gives an empty array, which fails the comparison in the callers.
    const qsizetype at = shown.lastIndexOf(prefix);
    return at < 0 ? QByteArray() : shown.mid(at, shown.indexOf('\n', at) - at);
}

} // namespace

void tst_boardcommands::clockShowsTheTimeAndClearsTheBoard()
{
    Home home;
    QVERIFY(home.init());
    home.setSetting(QStringLiteral("TOD_ROW"), 2.0);
    // The column is stored counting from 0: 4 is reported as column 5. On the 16-character line
    // that makes 4 blanks, 8 characters of time and 4 blanks, as the pattern for the board below
    // expects.
    home.setSetting(QStringLiteral("TOD_COL"), 4.0);
    Wire wire;
    QVERIFY(wire.start({"--type", "ZOR", "--lines", "6", "--scroll", "1"}));
    QProcess clock;
    clock.start(cli, {"--home", home.path, "clock", "--device", wire.near, "--seconds", "2"});
    QVERIFY(clock.waitForFinished(30000));
    QVERIFY2(clock.exitCode() == 0, clock.readAllStandardError().constData());
    const QStringList lines =
        QString::fromUtf8(clock.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // One line for each of the 2 seconds asked for.
    QCOMPARE(lines.size(), 2);
    const QRegularExpression line(QStringLiteral(R"(^0:00:0[12]  [ 1]\d:\d\d:\d\d  line 2 column 5$)"));
    QVERIFY2(line.match(lines.at(0)).hasMatch(), qPrintable(lines.at(0)));
    const QByteArray shown = wire.untilQuiet();
    // The time at column 5 of lane line 2, then the board cleared.
    const QRegularExpression onBoard(QStringLiteral(R"( 2 \|    [ 1]\d:\d\d:\d\d    \|)"));
    // Searched in the whole output, since the time is gone from the final picture; the next check
    // looks at the last state alone.
    QVERIFY2(onBoard.match(QString::fromLatin1(shown)).hasMatch(), shown.constData());
    QCOMPARE(lastFaceLine(shown, " 2 |"), " 2 |" + QByteArray(16, ' ') + "|");
}

void tst_boardcommands::testBoardStepsANumericBoardThroughItsDigits()
{
    Home home;
    QVERIFY(home.init());
    // The setting tells the command, and --numeric tells the virtual board; the two have to agree.
    home.setSetting(QStringLiteral("CHK_NUM"), true);
    Wire wire;
    QVERIFY(wire.start({"--type", "ZOR", "--numeric", "--lines", "6", "--scroll", "1"}));
    QProcess test;
    test.start(cli, {"--home", home.path, "test-board", "--device", wire.near});
    QVERIFY(test.waitForFinished(60000));
    QVERIFY2(test.exitCode() == 0, test.readAllStandardError().constData());
    const QStringList lines = QString::fromUtf8(test.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), QStringLiteral("ZOR SCORE BOARD TEST"));
    QVERIFY(lines.contains(QStringLiteral("VERIFY THAT THE SCOREBOARD LOOKS LIKE: PRESS CONTINUE")));
    QCOMPARE(lines.last(), QStringLiteral("every test character was shown"));
    QStringList steps;
    // A timed line opens with 7 characters of elapsed time and 2 blanks, so the character under
    // test stands at index 9. The comparison below then demands each digit once and in order.
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("0:00:")))
            steps << l.mid(9, 1);
    QCOMPARE(steps, (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    const QByteArray shown = wire.untilQuiet();
    QVERIFY2(shown.contains("  10  11  12  13"), shown.constData()); // the panel labels of line 1
    // The last digit, filling a field of the board.
    QVERIFY(shown.contains("9999"));
}

void tst_boardcommands::ezRunsASetAndATypedInterval()
{
    Home home;
    QVERIFY(home.init());
    const QString data = QDir(home.path).filePath(QStringLiteral("DATA"));
    QFile set(QDir(data).filePath(QStringLiteral("SET.DBF")));
    QVERIFY(set.open(QIODevice::ReadOnly));
    // Kept to compare at the end: running a set must leave the set library byte for byte as it
    // was.
    const QByteArray library = set.readAll();
    set.close();
    Wire wire;
    QVERIFY(wire.start({"--type", "ZOR", "--lines", "6", "--scroll", "1"}));
    QProcess ez;
    // Standard input is at its end from the start, so the command cannot wait for a key.
    ez.setStandardInputFile(QProcess::nullDevice());
    // At speed 50 the 9 minutes of this workout take about 11 seconds, well within the limit
    // below.
    ez.start(cli, {"--home", home.path, "ez", "--device", wire.near, "--speed", "50", "--lane", "1",
                   "2 x 50 back @ 1:30 up", "--lane", "3", "--set", "KICK/KICK 4X100"});
    QVERIFY(ez.waitForFinished(60000));
    QVERIFY2(ez.exitCode() == 0, ez.readAllStandardError().constData());
    const QStringList lines = QString::fromUtf8(ez.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // After one second lane 1, entered with "up", has counted from zero to :01, while lane 3
    // counts down from 2:15 to 2:14.
    QVERIFY2(lines.at(0).startsWith(QLatin1String("0:00:01   1 RUN     :01  2/ 2   3 RUN    2:14  4/ 4")),
             qPrintable(lines.at(0)));
    QCOMPARE(lines.last(), QStringLiteral("every lane is done"));
    // Lane 3 sets the length: 4 times 2:15 is 9:00, whereas lane 1 is through after 2 times 1:30,
    // at 3:00.
    QVERIFY2(lines.at(lines.size() - 2).startsWith(QLatin1String("0:09:00   1 DONE")),
             qPrintable(lines.at(lines.size() - 2)));
    const QByteArray shown = wire.untilQuiet();
    // The typed interval, with "back" in small letters, and the one taken from the library appear
    // in the same 16-character layout.
    QVERIFY(shown.contains(" 1 | 2X  50BACK 1:30|"));
    QVERIFY(shown.contains(" 3 | 4X 100KICK 2:15|"));
    QVERIFY(shown.contains(" 1 | WORK OUT DONE  |"));
    QVERIFY(shown.contains(" 3 | WORK OUT DONE  |"));
    QVERIFY(set.open(QIODevice::ReadOnly));
    QVERIFY(set.readAll() == library);
}

void tst_boardcommands::messagesAreListedShownAndSent()
{
    Home home;
    QVERIFY(home.init());
    {
        // The block ends the exclusive hold on the table before the first command opens it.
        auto messages =
            vornella::store::Table::open(QDir(home.path).filePath(QStringLiteral("VORNELLA2/MESSAGE.DBF")),
                                         vornella::store::Table::Access::Exclusive);
        // SCRL_STAT chooses the text of the top line: 1 here runs SCROLL, and 2 in the second
        // record shows SC_FIXD standing still.
        messages->appendRecord({{"NAME", "MEET"},
                                {"SCRL_STAT", 1},
                                {"SCROLL", "WELCOME\r\nTO THE MEET"},
                                {"L1", "LANE ONE"},
                                {"S1", true},
                                {"A1", "ALTERNATE"},
                                {"L2", "LANE TWO"}});
        messages->appendRecord({{"NAME", "SCHEDULE"}, {"SCRL_STAT", 2}, {"SC_FIXD", "EVENT 1 AT 9:00"}});
    }
    // Returns the exit code, or -1 when the command did not finish in time, in which case out
    // keeps its earlier content. Otherwise out is replaced, not extended.
    auto cliRun = [&](const QStringList& args, QByteArray& out) {
        QProcess p;
        p.start(cli, QStringList{"--home", home.path} + args);
        if (!p.waitForFinished(30000))
            return -1;
        out = p.readAllStandardOutput();
        return p.exitCode();
    };
    QByteArray out;
    QCOMPARE(cliRun({"message", "list"}, out), 0);
    QCOMPARE(out, QByteArray("MEET\nSCHEDULE\n"));
    QCOMPARE(cliRun({"message", "show", "MEET"}, out), 0);
    // The line break inside the text is printed as the visible characters \r\n, so that each field
    // stays on one line of the listing.
    QVERIFY2(out.contains("SCROLLING LINE: Scroll\nSCROLL: WELCOME\\r\\nTO THE MEET\n"), out.constData());
    QVERIFY2(out.contains("LINE  1: LANE ONE  ALTERNATE: ALTERNATE\nLINE  2: LANE TWO\n"), out.constData());

    Wire wire;
    QVERIFY(wire.start({"--type", "ZOR", "--lines", "6", "--scroll", "1"}));
    QCOMPARE(cliRun({"message", "send", "MEET", "--device", wire.near}, out), 0);
    QCOMPARE(out, QByteArray("sent \"MEET\" to the board\n"));
    QCOMPARE(cliRun({"message", "send", "SCHEDULE", "--device", wire.near}, out), 0);
    // Read after both messages were sent, so the output holds the pictures of MEET followed by
    // those of SCHEDULE.
    const QByteArray shown = wire.untilQuiet();
    // The running text without its line break, the alternate page of line 1, then the fixed text.
    QVERIFY2(shown.contains(" 0~|WELCOMETO THE MEET                |"), shown.constData());
    QVERIFY(shown.contains(" 1a|ALTERNATE       |"));
    QVERIFY(shown.contains(" 2 |LANE TWO        |"));
    // The last picture of the top line must be the second message, padded to 32 characters: the
    // fixed text has replaced the running one.
    QCOMPARE(lastFaceLine(shown, " 0 |"), QByteArray(" 0 |EVENT 1 AT 9:00                 |"));
}

// The status tells two kinds of refusal apart: 2 when the arguments are wrong in themselves, 1
// when they are well formed but the installation or the device cannot serve them, such as an
// unknown set or a missing port.
void tst_boardcommands::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("clock, no seconds") << QStringList{"clock", "--seconds", "0"} << 2 << "--seconds must be";
    QTest::newRow("clock, no port") << QStringList{"clock", "--device", "/nonexistent/tty"} << 1 << "";
    QTest::newRow("test-board, stray word")
        << QStringList{"test-board", "now"} << 2 << "unexpected argument now";
    QTest::newRow("ez, no lane") << QStringList{"ez"} << 2 << "no lane given";
    QTest::newRow("ez, lane out of range")
        << QStringList{"ez", "--lane", "11", "1 x 50 FREE @ :30"} << 2 << "--lane must be";
    QTest::newRow("ez, reps too large") << QStringList{"ez", "--lane", "1", "1000 x 50 FREE @ :30"} << 2
                                        << "lane 1: column 1: repeats from 1 to 500";
    // Columns count from 1 in the typed interval: in "4 x 50 FREE @ SOON" the S is the 15th
    // character.
    QTest::newRow("ez, time in letters")
        << QStringList{"ez", "--lane", "1", "4 x 50 FREE @ SOON"} << 2 << "lane 1: column 15: ";
    QTest::newRow("ez, set without category")
        << QStringList{"ez", "--lane", "1", "--set", "KICK"} << 2 << "CATEGORY/NAME";
    QTest::newRow("ez, unknown set") << QStringList{"ez", "--lane", "1", "--set", "KICK/NONE"} << 1
                                     << "has no set \"NONE\"";
    QTest::newRow("message, nothing asked") << QStringList{"message"} << 2 << "list, show or send?";
    QTest::newRow("message, no name") << QStringList{"message", "send"} << 2 << "which message?";
    QTest::newRow("message, unknown")
        << QStringList{"message", "show", "NONE"} << 1 << "no message is named \"NONE\"";
    QTest::newRow("message, not sent to a missing port")
        << QStringList{"message", "send", "NONE", "--device", "/nonexistent/tty"} << 1 << "";
    QTest::newRow("run, remote port out of range")
        << QStringList{"run", "--remote", "70000"} << 2 << "--remote takes a port from 0 to 65535";
    QTest::newRow("run, remote port in letters")
        << QStringList{"run", "--remote", "soon"} << 2 << "--remote takes a port from 0 to 65535";
    // Lane 8 is a lane number the option accepts, unlike 11 above, but a new installation has only
    // 6 lanes; hence status 1 and not 2.
    QTest::newRow("ez, lane beyond the board")
        << QStringList{"ez", "--lane", "8", "1 x 50 FREE @ :30"} << 1 << "the board shows 6 lanes";
}

void tst_boardcommands::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    Home home;
    QVERIFY(home.init());
    QProcess p;
    // Keeps a command that should have refused from waiting for input.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(cli, QStringList{"--home", home.path} + args);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), status);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.startsWith(QLatin1String("vornella-cli: ")), qPrintable(err));
    QVERIFY2(err.contains(message), qPrintable(err));
    // A refusal speaks on standard error alone, so whoever reads the output of the command gets
    // nothing to mistake for a result.
    QVERIFY(p.readAllStandardOutput().isEmpty());
}

void tst_boardcommands::aDeviceTheUserMayNotOpenIsRefusedWithTheRemedy_data()
{
    // The rows leave out --device, which the test adds once it has made the file.
    QTest::addColumn<QStringList>("args");
    QTest::newRow("clock") << QStringList{"clock", "--seconds", "1"};
    QTest::newRow("test-board") << QStringList{"test-board"};
    QTest::newRow("ez") << QStringList{"ez", "--lane", "1", "1 x 50 FREE @ :30"};
}

// On Linux a serial device belongs to the group dialout; a user outside it is told so, and how to
// join, instead of hearing that the port is in use or missing.
void tst_boardcommands::aDeviceTheUserMayNotOpenIsRefusedWithTheRemedy()
{
    QFETCH(QStringList, args);
    Home home;
    QVERIFY(home.init());
    QTemporaryDir devices;
    const QString device = devices.filePath(QStringLiteral("ttyUSB0"));
    QFile node(device);
    // A plain file serves as the device: the permission bits already stop the open, before it
    // matters whether a terminal is behind the name.
    QVERIFY(node.open(QIODevice::WriteOnly));
    node.close();
    QString program = cli;
    QStringList arguments = QStringList{"--home", home.path} + args + QStringList{"--device", device};
    const bool root = ::geteuid() == 0;
    if (root) {
        // Root opens every file: the command runs as nobody, on a device of the group dialout.
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        // Null when the system has no such group; the test is then skipped, as the owner set below
        // needs its number.
        const struct group* dialout = ::getgrnam("dialout");
        if (setpriv.isEmpty() || dialout == nullptr)
            QSKIP("needs setpriv and the group dialout to run as another user");
        QVERIFY(::chown(QFile::encodeName(device).constData(), 0, dialout->gr_gid) == 0);
        // QTemporaryDir keeps its folder to the owner, so nobody could neither reach the device
        // nor write in the installation. The folder is changed by itself because the iterator
        // lists only what lies below it.
        for (const QString& folder : {home.path, devices.path()}) {
            ::chmod(QFile::encodeName(folder).constData(), 0777);
            QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                ::chmod(QFile::encodeName(it.next()).constData(), 0777);
        }
        // Has to follow the loop, which gave the device 0777 along with the rest. With 0660, root
        // and dialout may open it and nobody may not.
        QVERIFY(::chmod(QFile::encodeName(device).constData(), 0660) == 0);
        // Without --clear-groups the command would keep the supplementary groups of root. setpriv
        // turns into the command it is given, so the exit code read below is that of vornella-cli.
        arguments = QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups", cli} + arguments;
        program = setpriv;
    } else {
        // Mode 0 shuts out the owner too, which suffices for a user who is not root.
        QVERIFY(::chmod(QFile::encodeName(device).constData(), 0) == 0);
    }
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, arguments);
    QVERIFY(p.waitForFinished(30000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), 1);
    // Run as an ordinary user, the file belongs to that user's own group, whose name varies, so
    // only the text before the name is compared.
    const QString remedy = device + QStringLiteral(" is refused: add yourself to the group ") +
                           (root ? QStringLiteral("dialout") : QString());
    QVERIFY2(err.contains(remedy), qPrintable(err));
    QVERIFY2(err.contains(QLatin1String("then log out and in")), qPrintable(err));
    // The refusal is told once, not repeated around itself by each level that passes it on.
    QCOMPARE(err.count(QLatin1String("is refused")), 1);
}

// Closing a port puts its earlier settings back at once: what the driver still held would go out at
// another speed. Every command that drives the board, traced system call by system call on a real
// pseudo-terminal, waits for the drain (tcdrain, TCSBRK) after its last write to the device and
// before any change of its settings (TCSETS) and before it closes it.
void tst_boardcommands::theLineIsDrainedBeforeItsSettingsChange_data()
{
    // The rows again leave out --device. The message MEET and the workout for run are prepared for
    // every row, though just one row uses each.
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("numeric"); // the board test steps a numeric board through 10 digits only
    QTest::newRow("message send") << QStringList{"message", "send", "MEET"} << false;
    QTest::newRow("clock") << QStringList{"clock", "--seconds", "1"} << false;
    QTest::newRow("test-board") << QStringList{"test-board"} << true;
    QTest::newRow("run") << QStringList{"run", "--speed", "50"} << false;
    QTest::newRow("ez") << QStringList{"ez", "--speed", "50", "--lane", "1", "1 x 50 FREE @ :02"} << false;
}

void tst_boardcommands::theLineIsDrainedBeforeItsSettingsChange()
{
    QFETCH(QStringList, command);
    QFETCH(bool, numeric);
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed");
    Home home;
    QVERIFY(home.init());
    // Written for both values, and --numeric is passed to the virtual board below to match.
    home.setSetting(QStringLiteral("CHK_NUM"), numeric);
    {
        auto messages =
            vornella::store::Table::open(QDir(home.path).filePath(QStringLiteral("VORNELLA2/MESSAGE.DBF")),
                                         vornella::store::Table::Access::Exclusive);
        messages->appendRecord({{"NAME", "MEET"}, {"SCRL_STAT", 2}, {"SC_FIXD", "EVENT 1 AT 9:00"}});
    }
    // A workout of a few seconds for the run.
    const QString quick = home.dir.filePath(QStringLiteral("quick.txt"));
    QFile text(quick);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("WORKOUT QUICK\n\nMAIN / QUICK 50\n1 x 50 FREE @ :03\n");
    // Closed so that the text is on disk before import-text, another process, reads it.
    text.close();
    // The order matters: QUICK must have been imported before setup can put it on lane 1.
    for (const QStringList& args :
         {QStringList{"import-text", quick}, QStringList{"setup", "--lane", "1", "QUICK"}}) {
        QProcess step;
        step.start(cli, QStringList{"--home", home.path} + args);
        QVERIFY(step.waitForFinished(30000));
        QVERIFY2(step.exitCode() == 0, step.readAllStandardError().constData());
    }
    Wire wire;
    QVERIFY(wire.start(QStringList{"--type", "ZOR", "--lines", "6", "--scroll", "1"} +
                       (numeric ? QStringList{"--numeric"} : QStringList{})));
    const QString log = home.dir.filePath(QStringLiteral("strace.log"));
    QProcess traced;
    traced.setStandardInputFile(QProcess::nullDevice());
    // -f follows threads and child processes as well, since the writing may not happen in the
    // first thread. -o keeps the trace out of standard error, and strace ends with the exit code
    // of the command, which is what is checked below.
    traced.start(
        QStringLiteral("strace"),
        QStringList{"-f", "-e", "trace=openat,ioctl,write,close", "-o", log, cli, "--home", home.path}
            << command << QStringList{"--device", wire.near});
    QVERIFY(traced.waitForFinished(120000));
    QVERIFY2(traced.exitCode() == 0, traced.readAllStandardError().constData());

    // The device may appear in the trace under its link or under the pseudo-terminal the link
    // leads to, so both names are given. The second can be resolved only while socat still runs
    // and the link exists.
    const LineDrainTrace trace =
        LineDrainTrace::read(log, {wire.near, QFileInfo(wire.near).canonicalFilePath()});
    // Guards the next check: a trace without writes has nothing undrained and would pass without
    // proving anything. The count of drains at the end serves the same purpose.
    QVERIFY2(trace.writes > 0, "nothing was written to the board");
    QVERIFY2(trace.undrained.isEmpty(),
             qPrintable(QStringLiteral("settings changed or closed before the drain: ") + trace.undrained));
    QVERIFY(trace.drains > 0);
}

// Runs with a core application only, so the tests need no display.
QTEST_GUILESS_MAIN(tst_boardcommands)
#include "tst_boardcommands.moc"
