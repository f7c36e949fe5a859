// vornella-board as a user runs it: board text after every frame from standard input or from a
// pseudo-terminal that the serial layer writes to, and clear refusals of bad arguments.
#include "../board/BoardFixture.h"
#include "../board/PtyBoard.h"

#include <QProcess>
#include <QTest>

using namespace vornella;
using namespace vornella::board;

namespace {

// The path is compiled in: the build has to define VORNELLA_BOARD_PROGRAM as a string literal, or
// this line does not compile.
const QString program = QStringLiteral(VORNELLA_BOARD_PROGRAM);

// Cuts the program's output into one entry per board text, each of which ends with a line of two
// dashes. "A\n--\nB\n--\n" splits into "A\n", "B\n" and an empty tail, and the tail is dropped, so
// the size is 2. Empty output gives an empty list. A board whose closing dashes have not arrived
// yet stays as the last entry.
QStringList boardsOf(const QByteArray& output)
{
    QStringList boards = QString::fromUtf8(output).split(QStringLiteral("--\n"));
    if (!boards.isEmpty() && boards.last().isEmpty())
        boards.removeLast();
    return boards;
}

} // namespace

class TestBoardProgram : public QObject
{
    Q_OBJECT

private slots:
    void textFromStandardInput_data();
    void textFromStandardInput();
    void textFromADevice();
    void refusesBadArguments_data();
    void refusesBadArguments();
    void missingDevice();
};

void TestBoardProgram::textFromStandardInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("boards");
    QTest::newRow("ZOR with scroll line")
        << QStringList{"--type",         "ZOR", "--lines",      "2", "--scroll", "1",
                       "--scroll-chars", "8",   "--lane-chars", "6"}
        << QByteArray("\x02"
                      "1HELLO\x03"
                      "garbage\x02"
                      "210 4X\x03\x02"
                      "290LOST\x03\x02"
                      "A20ALT\x03")
        << QStringList{" 0~|HELLO|\n 1 |      |\n 2 |      |\n", " 0~|HELLO|\n 1 | 4X   |\n 2 |      |\n",
                       " 0~|HELLO|\n 1 | 4X   |\n 2 |      |\n 2a|ALT   |\n"};
    QTest::newRow("KYR") << QStringList{"--type", "KYR", "--lines", "2", "--lanes", "2"}
                         << QByteArray("\x12\n    2     1  1:30  4")
                         << QStringList{" 1 |                    |\n 2 |    2     1  1:30  4|\n"};
    QTest::newRow("COL") << QStringList{"--type", "COL", "--lines", "1"}
                         << QByteArray(
                                "\xa0\x0e\x1c\x20\x3e\x4c\x5f\x60\x7b\xa1\x09\x1b\x2b\x3b\x49\x5b\x6b\x7b",
                                18)
                         << QStringList{" 1 |1.3 1:30  4|\n"};
}

// Runs one row through the program, with "--port -" making it read standard input. The lists are
// compared whole, so a surplus or missing board fails as well as a wrong one.
void TestBoardProgram::textFromStandardInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, boards);
    QProcess p;
    p.start(program, arguments + QStringList{"--port", "-", "--text"});
    QVERIFY(p.waitForStarted());
    p.write(input);
    // Closing the channel is what gives the program its end of input. It must then stop by itself
    // with code 0; without this line the wait below would run into its 10 seconds.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(boardsOf(p.readAllStandardOutput()), boards);
}

// Sends two messages through the serial layer while the program reads the other end of the pair.
// The viewer is started before the link is opened, so that it is already listening when the first
// bytes go out.
void TestBoardProgram::textFromADevice()
{
    PtyPair pty;
    QVERIFY(pty.isRunning());
    // The program reads the far end itself; the test does not.
    const QString far = pty.far();
    QProcess viewer;
    viewer.start(program, {"--type", "DAK", "--lines", "3", "--port", far, "--text"});
    QVERIFY(viewer.waitForStarted());
    // waitForStarted() only tells that the process runs, not that it has opened the device, so it
    // gets 300 ms more for that.
    QTest::qWait(300);

    PtyBoard link(pty, boardSettings("DAK", 3));
    QVERIFY(link.mapped());
    QVERIFY(link.board.TIMRINIT());
    // The interval starts with 90 seconds to go and the tick brings it to 89, which the second
    // board shows as 1:29 (60 + 29). Two sends, two boards.
    link.board.send(link.board.protocol().newInterval(link.settings, {2, 1, 4, 100, "FREE", 90}));
    link.board.send(link.board.protocol().tick(link.settings, 2, 89));
    QVERIFY(link.ports.flush(2000));

    QByteArray output;
    // readAllStandardOutput() empties the buffer, so each poll appends to what came before; a
    // board may arrive in pieces. The loop stops at two or more, and the comparison below then
    // insists on exactly two.
    QTRY_VERIFY_WITH_TIMEOUT((output += viewer.readAllStandardOutput(), boardsOf(output).size() >= 2), 5000);
    const QStringList boards = boardsOf(output);
    QCOMPARE(boards.size(), 2);
    QCOMPARE(boards.at(1),
             QStringLiteral(" 1 |               |\n 2 | 2  1  1:29  4 |\n 3 |               |\n"));
    link.board.close_port();
    // The program is still reading the device at this point, so it is killed, and its exit code is
    // not looked at.
    viewer.kill();
    viewer.waitForFinished();
}

// Each row pairs arguments with a fragment of the expected message, so the rest of the wording may
// change freely. Note that 0 lines and 13 lines are refused with different messages: 13 is outside
// the range, while 0 leaves a board without a line.
void TestBoardProgram::refusesBadArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown type") << QStringList{"--type", "XYZ", "--port", "-"} << "--type must be";
    QTest::newRow("no port") << QStringList{"--type", "ZOR"} << "--port DEVICE is needed";
    QTest::newRow("lines out of range") << QStringList{"--lines", "13", "--port", "-"} << "--lines must be";
    QTest::newRow("lines not a number") << QStringList{"--lines", "ten", "--port", "-"} << "--lines must be";
    QTest::newRow("scroll 2") << QStringList{"--scroll", "2", "--port", "-"} << "--scroll must be";
    QTest::newRow("scroll line on a DAK board")
        << QStringList{"--type", "DAK", "--scroll", "1", "--port", "-"} << "only a ZOR board";
    QTest::newRow("numeric KYR") << QStringList{"--type", "KYR", "--numeric", "--port", "-"}
                                 << "--numeric is for";
    QTest::newRow("no lines") << QStringList{"--lines", "0", "--port", "-"} << "at least one line";
    QTest::newRow("unknown option") << QStringList{"--colour", "red", "--port", "-"} << "Unknown option";
    QTest::newRow("stray argument") << QStringList{"--port", "-", "extra"} << "unexpected argument";
}

// Nothing is written and the input is left open, so the program has to refuse before it starts
// reading; if it waited for input, the 10 seconds would run out. The exit code means something
// only after a normal exit, hence the order of the checks. Standard output must stay empty.
void TestBoardProgram::refusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QProcess p;
    p.start(program, arguments + QStringList{"--text"});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 2);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
    QVERIFY(p.readAllStandardOutput().isEmpty());
}

// The arguments are well formed here and only opening the device fails, which is told apart by
// exit code 1 instead of 2. The message has to name the device.
void TestBoardProgram::missingDevice()
{
    QProcess p;
    p.start(program, {"--type", "ZOR", "--port", "/dev/vornella-no-such-tty", "--text"});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromUtf8(p.readAllStandardError()).contains("/dev/vornella-no-such-tty"));
}

// A QCoreApplication is enough for QProcess and the event loop, so no display is needed. The moc
// file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestBoardProgram)
#include "tst_boardprogram.moc"
