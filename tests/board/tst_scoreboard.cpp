// TIMRINIT, SENDSTR, SBCLR, BCOLI and close_port against the real serial layer: the built-in
// virtual board for what leaves the program, a pseudo-terminal where the device matters.
#include "board/Scoreboard.h"
#include "board/SerialPorts.h"
#include "board/SerialTransport.h"
#include "BoardFixture.h"
#include "core/ScriptedDialogs.h"
#include "PtyPair.h"

#include <QTemporaryDir>
#include <QTest>

// Declared before the data tables use it: some compilers refuse the declaration after its first use.
Q_DECLARE_METATYPE(vornella::core::SysSettings)

using namespace vornella;
using namespace vornella::board;

using Frames = QList<QByteArray>;

// The scoreboard of one configuration on the virtual board of a fresh installation, with every
// byte that reaches the board recorded frame by frame.
struct VirtualRig
{
    // The argument is moved from first, so the board is built from the settings member and not
    // from the emptied parameter. Tests change rig.settings later and expect the board to act on
    // the new values.
    explicit VirtualRig(core::SysSettings s)
        : settings(std::move(s)), ports(folder.path()), board(settings, ports, dialogs)
    {
        // Each received signal becomes one list entry, so a test can check where a frame ends as
        // well as which bytes it holds.
        QObject::connect(ports.virtualBoard(), &VirtualBoardLink::received,
                         [this](const QByteArray& b) { sent.append(b); });
    }
    // Use this where only the byte stream matters and its division into frames does not.
    QByteArray all() const { return sent.join(); }

    // Members are built in the order declared here: ports needs the folder path, and board needs
    // settings, ports and dialogs. Destruction runs backwards, so the board goes before the
    // objects it was given. Moving a field can break both.
    QTemporaryDir folder;
    core::SysSettings settings;
    core::ScriptedDialogs dialogs;
    SerialPorts ports;
    Scoreboard board;
    Frames sent;
};

// Each test builds its own rig with its own folder and port map, so no entry or open port carries
// over. Tests call TIMRINIT before they expect bytes, because the board sends nothing until its
// port is open.
class TestScoreboard : public QObject
{
    Q_OBJECT

private slots:
    void timrinitOpensTheConfiguredPort();
    void timrinitFailureTellsTheUser_data();
    void timrinitFailureTellsTheUser();
    void portSettingsFollowTheBoard_data();
    void portSettingsFollowTheBoard();
    void sendstrRoutesByBoard_data();
    void sendstrRoutesByBoard();
    void bcoliWorkedExamples_data();
    void bcoliWorkedExamples();
    void colWriteParsing_data();
    void colWriteParsing();
    void colLineWithoutAddressSendsNothing();
    void sbclrOneLine();
    void sbclrWholeBoard_data();
    void sbclrWholeBoard();
    void noBoardSendsNoByte();
    void closePortFreesThePort();
};

void TestScoreboard::timrinitOpensTheConfiguredPort()
{
    VirtualRig rig(boardSettings("ZOR", 8, 1));
    QVERIFY(rig.board.TIMRINIT());
    QVERIFY(rig.board.timer_ok());
    QVERIFY(rig.dialogs.asked.isEmpty());
    // No map entry is set here: a new folder maps Com1 to the virtual board, and that is the port
    // these settings use.
    QVERIFY(rig.ports.virtualBoard()->isOpen());
    QCOMPARE(rig.ports.virtualBoard()->port(), 1);
}

void TestScoreboard::timrinitFailureTellsTheUser_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("title");
    // Three ways to fail: a device path that cannot be opened, a port mapped to "none", and a port
    // number the map does not know. The title must carry the configured number in each case.
    QTest::newRow("no such device") << 2 << "/dev/vornella-no-such-tty"
                                    << "Error on COM port2";
    QTest::newRow("port without device") << 9 << "none"
                                         << "Error on COM port9";
    QTest::newRow("port out of range") << 0 << ""
                                       << "Error on COM port0";
}

void TestScoreboard::timrinitFailureTellsTheUser()
{
    QFETCH(int, port);
    QFETCH(QString, device);
    QFETCH(QString, title);
    core::SysSettings s = boardSettings("DAK", 4);
    s.time_com = port;
    VirtualRig rig(s);
    // The map refuses an entry for port 0, so that row leaves the device empty and skips this
    // step.
    if (!device.isEmpty())
        QVERIFY(rig.ports.portMap().setEntry(port, device));
    QVERIFY(!rig.board.TIMRINIT());
    QVERIFY(!rig.board.timer_ok());
    // Exactly one message: a failed opening must neither stay silent nor tell the user twice.
    QCOMPARE(rig.dialogs.asked.size(), 1);
    const core::Dialogs::Message& m = rig.dialogs.asked.first();
    QCOMPARE(m.text, QStringLiteral("The selected port for timing did no initialze properly"));
    QCOMPARE(m.title, title);
    QCOMPARE(m.icon, core::Dialogs::Icon::Stop);
    QCOMPARE(m.buttons, core::Dialogs::Buttons::Ok);
}

void TestScoreboard::portSettingsFollowTheBoard_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("parity");
    // Parity is stored as an int and compared as one, so the table needs no column of the enum
    // type.
    QTest::newRow("ZOR") << "ZOR" << 8 << int(QSerialPort::NoParity);
    QTest::newRow("DAK") << "DAK" << 8 << int(QSerialPort::NoParity);
    QTest::newRow("KYR") << "KYR" << 7 << int(QSerialPort::EvenParity);
    QTest::newRow("COL") << "COL" << 8 << int(QSerialPort::EvenParity);
    QTest::newRow("NON") << "NON" << 8 << int(QSerialPort::NoParity);
}

void TestScoreboard::portSettingsFollowTheBoard()
{
    // A pseudo-terminal keeps 8 bits without parity whatever it is asked, so what the layer asked
    // for is read back from the port it opened.
    QFETCH(QString, code);
    QFETCH(int, dataBits);
    QFETCH(int, parity);
    // Declared before the rig so that it is destroyed after it; the device then outlives the port
    // opened on it.
    PtyPair pty;
    QVERIFY(pty.isRunning());
    core::SysSettings s = boardSettings(code, 4);
    s.time_com = 3;
    VirtualRig rig(s);
    // Com3 replaces the default port, because Com1 would lead to the virtual board, which has no
    // serial settings to read back.
    QVERIFY(rig.ports.portMap().setEntry(3, pty.near()));
    QVERIFY(rig.board.TIMRINIT());
    // The argument is not the COM port number: the board was opened on Com3 here, and on Com4 in
    // noBoardSendsNoByte, yet both pass 1.
    const SerialTransport* t = rig.ports.serialTransport(1);
    QVERIFY(t);
    QCOMPARE(int(t->port().baudRate()), 9600);
    QCOMPARE(int(t->port().dataBits()), dataBits);
    QCOMPARE(int(t->port().parity()), parity);
    QCOMPARE(t->port().stopBits(), QSerialPort::OneStop);
    rig.board.close_port();
}

void TestScoreboard::sendstrRoutesByBoard_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    // The tail adds control bytes, a zero and values above 127. A route that stopped at the zero
    // or converted the bytes as text would change them and fail the "as is" rows.
    const QByteArray raw = zor("240 4X 100FREE 1:30") + bytes({1, 6, 8, 10, 18, 0, 200, 255});
    QTest::newRow("ZOR as is") << "ZOR" << raw << raw;
    QTest::newRow("DAK as is") << "DAK" << raw << raw;
    QTest::newRow("KYR as is") << "KYR" << raw << raw;
    QTest::newRow("NON drops") << "NON" << raw << QByteArray();
    QTest::newRow("other code drops") << "ABC" << raw << QByteArray();
    // The first two characters, " 1", are the line number and the other eleven are the content.
    // The expected bytes are therefore those of the first row in bcoliWorkedExamples, which
    // reaches the same frame through BCOLI.
    QTest::newRow("COL encodes") << "COL" << QByteArray(" 11.3 1:30  4")
                                 << bytes({156, 14, 28, 32, 62, 76, 95, 96, 123, 157, 9, 27, 43, 59, 73, 91,
                                           107, 123});
}

void TestScoreboard::sendstrRoutesByBoard()
{
    QFETCH(QString, code);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    VirtualRig rig(boardSettings(code, 8, 0, false, 8));
    // Opening succeeds for every code in the table, even the two that drop their text, so an empty
    // result comes from the routing and not from a closed port.
    QVERIFY(rig.board.TIMRINIT());
    rig.board.SENDSTR(text);
    QCOMPARE(rig.all(), expected);
}

void TestScoreboard::bcoliWorkedExamples_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("lane 1, interval 3, 1:30, 4 reps")
        << 1 << "1.3 1:30  4"
        << bytes({156, 14, 28, 32, 62, 76, 95, 96, 123, 157, 9, 27, 43, 59, 73, 91, 107, 123});
    QTest::newRow("done") << 1 << "1.000:00.00"
                          << bytes({156, 14, 31, 47, 63, 79, 95, 111, 127, 157, 9, 27, 43, 59, 73, 89, 107,
                                    123});
    QTest::newRow("eleven spaces") << 1 << QString(11, ' ')
                                   << bytes({156, 0, 16, 32, 48, 64, 80, 96, 112, 157, 11, 27, 43, 59, 75, 91,
                                             107, 123});
    // An asterisk (interval 10 and up) counts as a digit 0; lane 10 shows 0 on line 10.
    QTest::newRow("lane 10, interval 12")
        << 10 << "0.* 1:30  4"
        << bytes({170, 15, 31, 32, 62, 76, 95, 96, 123, 171, 9, 27, 43, 59, 73, 91, 107, 123});
    QTest::newRow("digits 9 to 2 on line 12")
        << 12 << "9 876 54 32"
        << bytes({166, 6, 23, 40, 57, 74, 91, 108, 125, 167, 11, 27, 43, 59, 75, 91, 107, 123});
    // Stored content may be shorter than eleven characters; the frame still has its full 18 bytes.
    QTest::newRow("short store counts as spaces")
        << 2 << "1" << bytes({186, 14, 16, 32, 48, 64, 80, 96, 112, 187, 11, 27, 43, 59, 75, 91, 107, 123});
}

void TestScoreboard::bcoliWorkedExamples()
{
    QFETCH(int, line);
    QFETCH(QString, content);
    QFETCH(QByteArray, frame);
    VirtualRig rig(boardSettings("COL", 8, 0, false, 8));
    QVERIFY(rig.board.TIMRINIT());
    // The content is put straight into the settings, past the parsing in SENDSTR, so this test
    // covers the encoding alone. BCOLI has to read the line at the time of the call.
    rig.settings.line_data[size_t(line)] = content;
    rig.board.BCOLI(line);
    // Comparing the list and not the joined bytes requires that both halves of the line arrive as
    // one frame.
    QCOMPARE(rig.sent, Frames{frame});
}

void TestScoreboard::colWriteParsing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("stored");
    QTest::newRow("leading space") << QByteArray(" 31.3 1:30  4") << 3 << "1.3 1:30  4";
    QTest::newRow("two digits") << QByteArray("121.3 1:30  4") << 12 << "1.3 1:30  4";
    // After " 4" come 15 characters, "XXXX1.3 1:30  4". The last eleven are kept, so the four X
    // drop out at the front.
    QTest::newRow("longer text keeps the last 11") << QByteArray(" 4XXXX1.3 1:30  4") << 4 << "1.3 1:30  4";
    // "123" is filled up with eight spaces on the right to reach eleven characters.
    QTest::newRow("short content padded") << QByteArray(" 5123") << 5 << "123        ";
    QTest::newRow("line 0") << QByteArray(" 01.3 1:30  4") << 0 << "";
    QTest::newRow("line 13") << QByteArray("131.3 1:30  4") << 0 << "";
    QTest::newRow("not a number") << QByteArray("ab1.3 1:30  4") << 0 << "";
    QTest::newRow("asterisks") << QByteArray("**1.3 1:30  4") << 0 << "";
    QTest::newRow("empty") << QByteArray() << 0 << "";
}

void TestScoreboard::colWriteParsing()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, stored);
    VirtualRig rig(boardSettings("COL", 12, 0, false, 8));
    QVERIFY(rig.board.TIMRINIT());
    rig.board.SENDSTR(text);
    if (line == 0) {
        QVERIFY(rig.sent.isEmpty());
        // A refused text must not touch any stored line, since a later BCOLI would send what was
        // left there.
        for (const QString& l : rig.settings.line_data)
            QVERIFY(l.isEmpty());
        // There is no frame to inspect, and first() on the empty list below would be invalid.
        return;
    }
    QCOMPARE(rig.settings.line_data[size_t(line)], stored);
    QCOMPARE(rig.sent.size(), 1);
    QCOMPARE(rig.sent.first().size(), 18);
    // The frame opens with the first address of the line's pair; the cast avoids comparing a
    // signed char with values above 127.
    QCOMPARE(uchar(rig.sent.first().at(0)), rig.settings.lad[size_t(line)].first);
}

void TestScoreboard::colLineWithoutAddressSendsNothing()
{
    // Four lines in a pool of eight lanes: line 1 has no address pair, the others do.
    VirtualRig rig(boardSettings("COL", 4, 0, false, 8));
    QVERIFY(rig.board.TIMRINIT());
    rig.board.send(rig.board.protocol().newInterval(rig.settings, {1, 1, 4, 100, "FREE", 90}));
    QVERIFY(rig.sent.isEmpty());
    // The content is stored although nothing was sent: lane 1, interval 1, 90 seconds as 1:30, and
    // 4 repeats. A missing address stops only the sending.
    QCOMPARE(rig.settings.line_data[1], QStringLiteral("1.1 1:30  4"));
    // The same message for lane 2 does go out, which shows that the silence above was due to the
    // address and not to the port.
    rig.board.send(rig.board.protocol().newInterval(rig.settings, {2, 1, 4, 100, "FREE", 90}));
    QCOMPARE(rig.sent.size(), 1);
    QCOMPARE(uchar(rig.sent.first().at(0)), 186);
}

void TestScoreboard::sbclrOneLine()
{
    VirtualRig rig(boardSettings("ZOR", 8, 1, true));
    QVERIFY(rig.board.TIMRINIT());
    rig.board.SBCLR(3);
    // The numeric setting puts a frame starting with D before the blanking frame, and the list
    // comparison fixes that order. The outer parentheses are needed because the macro would split
    // its arguments at the commas inside the braces.
    QCOMPARE(rig.sent, (Frames{zor("D38"), zor("230" + QByteArray(16, ' '))}));
}

void TestScoreboard::sbclrWholeBoard_data()
{
    QTest::addColumn<core::SysSettings>("settings");
    QTest::addColumn<Frames>("expected");
    // The two DAK frames differ only by a line feed after this prefix, which goes with the second
    // line. The KYR frames differ in the same way.
    const QByteArray dak = bytes({1, 6, 8});
    const QByteArray dakBlank = "  \x02" + QByteArray(12, ' ') + "S";
    QTest::newRow("ZOR with a scroll line")
        << boardSettings("ZOR", 2, 1, false, 8, 4, 3) << Frames{zor("200    "), zor("210   "), zor("220   ")};
    QTest::newRow("ZOR numeric with a scroll line")
        << boardSettings("ZOR", 1, 1, true, 8, 4, 3)
        << Frames{zor("D08"), zor("200    "), zor("D18"), zor("210   ")};
    QTest::newRow("ZOR without a scroll line clears line 0 and every fixed line")
        << boardSettings("ZOR", 2, 0, false, 8, 0, 3) << Frames{zor("200"), zor("210   "), zor("220   ")};
    QTest::newRow("DAK") << boardSettings("DAK", 2) << Frames{dak + dakBlank, dak + "\n" + dakBlank};
    QTest::newRow("KYR") << boardSettings("KYR", 2)
                         << Frames{"\x12" + QByteArray(20, ' '), "\x12\n" + QByteArray(20, ' ')};
    const QByteArray colBlankTail = bytes({0, 16, 32, 48, 64, 80, 96, 112});
    const QByteArray colPunctuation = bytes({11, 27, 43, 59, 75, 91, 107, 123});
    QTest::newRow("COL lines = lanes") << boardSettings("COL", 2, 0, false, 2)
                                       << Frames{char(156) + colBlankTail + char(157) + colPunctuation,
                                                 char(186) + colBlankTail + char(187) + colPunctuation};
    // With fewer lanes than lines the addresses change: the first frame starts with 188 where the
    // row above has 156, and a third frame follows although only two lines are configured.
    QTest::newRow("COL with the extra panel")
        << boardSettings("COL", 2, 0, false, 1)
        << Frames{char(188) + colBlankTail + char(189) + colPunctuation,
                  char(186) + colBlankTail + char(187) + colPunctuation,
                  char(166) + colBlankTail + char(167) + colPunctuation};
    QTest::newRow("NON") << boardSettings("NON", 8, 1) << Frames{};
}

void TestScoreboard::sbclrWholeBoard()
{
    QFETCH(core::SysSettings, settings);
    QFETCH(Frames, expected);
    VirtualRig rig(settings);
    QVERIFY(rig.board.TIMRINIT());
    rig.board.SBCLR(Scoreboard::wholeBoard);
    // Order, number and limits of the frames all count here, so clearing the lines in another
    // sequence fails.
    QCOMPARE(rig.sent, expected);
}

void TestScoreboard::noBoardSendsNoByte()
{
    PtyPair pty;
    QVERIFY(pty.isRunning());
    core::SysSettings s = boardSettings("NON", 8, 1);
    s.time_com = 4;
    VirtualRig rig(s);
    QVERIFY(rig.ports.portMap().setEntry(4, pty.near()));
    QVERIFY(rig.board.TIMRINIT());
    // The port is really opened for NON too. Without this check, the empty result at the end could
    // simply mean that nothing was connected.
    QVERIFY(rig.ports.serialTransport(1));
    const Scoreboard& board = rig.board;
    // The calls below go through every sending path: protocol messages, raw text, clearing all
    // lines or one, and the COL line output.
    rig.board.send(board.protocol().newInterval(rig.settings, {1, 1, 4, 100, "FREE", 90}));
    rig.board.send(board.protocol().timeOfDay(rig.settings, 1, 1, QTime(9, 5, 7)));
    rig.board.SENDSTR(zor("210HELLO"));
    rig.board.SBCLR(Scoreboard::wholeBoard);
    rig.board.SBCLR(1);
    rig.board.BCOLI(1);
    // Output still waiting in the queue would not be seen at the far end, so it is flushed before
    // the read that must come back empty.
    QVERIFY(rig.ports.flush(1000));
    QCOMPARE(pty.drainFar(300), QByteArray());
    rig.board.close_port();
}

void TestScoreboard::closePortFreesThePort()
{
    VirtualRig rig(boardSettings("ZOR", 8, 1));
    QVERIFY(rig.board.TIMRINIT());
    // A second opening while the board is held is refused as in use.
    QVERIFY(!rig.board.TIMRINIT());
    // The only message comes from the refused second opening; the first one succeeded silently.
    QCOMPARE(rig.dialogs.asked.size(), 1);
    rig.board.close_port();
    QVERIFY(!rig.board.timer_ok());
    // One close is enough after two openings, because the refused one holds nothing.
    QVERIFY(!rig.ports.virtualBoard()->isOpen());
    rig.board.SENDSTR(zor("210LOST"));
    // Text sent after closing is lost without an error, and opening and closing put no bytes of
    // their own on the line.
    QVERIFY(rig.sent.isEmpty());
    // Opening again succeeds only if close_port really gave the port back.
    QVERIFY(rig.board.TIMRINIT());
}

QTEST_GUILESS_MAIN(TestScoreboard)
#include "tst_scoreboard.moc"
