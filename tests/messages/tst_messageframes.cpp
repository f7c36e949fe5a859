// TRANSMIT and the page-delay frame as the virtual board's decoder reads them: the running text in
// pieces of 250 characters counted on the text the board gets, the warning of a text that is cut,
// letters the board cannot show in their plain forms, every fixed line with its alternate page
// where flagged, a numeric board, and a port whose device is gone.
#include "board/Scoreboard.h"
#include "messages/BoardText.h"
#include "messages/MessageFrames.h"
#include "PtyPair.h"
#include "VirtualBoardFixture.h"

#include <QTest>

using namespace vornella;
using messages::BoardText;
using messages::Message;
using messages::MessageFrames;

namespace {

// Frames of a transmission as they reach the board, the pieces of the running text apart.
struct Sent
{
    QList<QByteArray> frames;
    bool warned = false;
};

// Sends m and gives back the frames the board got and whether a dialog came up. A refused send
// does not fail the test here: it prints a warning, and the caller's comparison of the frames has
// to catch it.
Sent transmit(VirtualBoardFixture& f, const Message& m)
{
    // The result is dropped on purpose: a frame left from the set-up would shift the indexes the
    // tests count on.
    f.takeFrames();
    const bool delivered = MessageFrames::send(f.board, f.dialogs, m, f.s);
    // Nothing here empties asked, so warned is right for one transmission per fixture, which is
    // how the tests use it.
    Sent sent{f.takeFrames(), !f.dialogs.asked.isEmpty()};
    if (!delivered)
        qWarning("the board did not take every frame");
    return sent;
}

Message eightLinesWithAlternates()
{
    Message m;
    m.scrl_stat = Message::fixed;
    m.sc_fixd = "TODAY";
    for (int n = 1; n <= Message::lines; ++n) {
        m.l[size_t(n - 1)] = QStringLiteral("LINE %1").arg(n);
        m.a[size_t(n - 1)] = QStringLiteral("ALT %1").arg(n);
    }
    m.s[1] = m.s[4] = m.s[7] = true; // lines 2, 5 and 8
    return m;
}

} // namespace

class TestMessageFrames : public QObject
{
    Q_OBJECT

private slots:
    void theRunningTextGoesInPieces_data()
    {
        QTest::addColumn<QString>("scroll");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QByteArray>("shown");
        const QString a250(250, QLatin1Char('A'));
        QTest::newRow("250 characters, one piece") << a250 << 1 << false << a250.toLatin1();
        QTest::newRow("251 characters, two pieces") << a250 + "B" << 2 << false << (a250 + "B").toLatin1();
        // The Y is the one character past 1000. It must be missing from what the board shows, and
        // the 1000 left make 1000 / 250 = 4 pieces.
        const QString long1001 = QString(1000, QLatin1Char('X')) + "Y";
        QTest::newRow("1001 characters, warned, four pieces")
            << long1001 << 4 << true << QByteArray(1000, 'X');
        // The pieces are counted on the text the board gets: no empty piece goes out.
        QTest::newRow("line breaks vanish, no space in their place")
            << QString(249, QLatin1Char('A')) + "\r\n\r\nB" << 1 << false << QByteArray(249, 'A') + "B";
        // 1001 characters as typed, 1000 once the break is gone: exactly the limit, so no warning
        // and four full pieces.
        QTest::newRow("1001 with a line break is not cut")
            << QString(500, QLatin1Char('A')) + "\n" + QString(500, QLatin1Char('B')) << 4 << false
            << QByteArray(500, 'A') + QByteArray(500, 'B');
        // ß becomes two characters, so a text can grow on its way to the board, while the tab goes
        // without leaving a space.
        QTest::newRow("letters the board cannot show, in plain form")
            << QString::fromUtf8("Zoë “fast” Straße\tGO") << 1 << false
            << QByteArray("Zoe \"fast\" StrasseGO");
        // The emoji is a surrogate pair, two QChars in the QString; both halves must go, or a
        // stray sign would stand between C and D.
        QTest::newRow("signs without a plain form are removed")
            << QString::fromUtf8("A•B†C😀D") << 1 << false << QByteArray("ABCD");
        // Zero pieces still leave the opening frame, the closing spaces and the two fixed lines: 1
        // + 0 + 1 + 2 = 4 frames.
        QTest::newRow("empty text, no piece") << QString() << 0 << false << QByteArray();
    }

    void theRunningTextGoesInPieces()
    {
        QFETCH(QString, scroll);
        QFETCH(int, pieces);
        QFETCH(bool, warned);
        QFETCH(QByteArray, shown);
        VirtualBoardFixture f(boardSettings("ZOR", 2, 1, false, 8, 32, 16));
        QVERIFY(f.board.TIMRINIT());
        Message m;
        m.scroll = scroll;
        const Sent sent = transmit(f, m);
        QCOMPARE(sent.warned, warned);
        if (warned) {
            QCOMPARE(f.dialogs.asked.first().text,
                     QString("THIS MESSAGE IS TO LONG ONLY THE FIRST 1000 CHARACTERS WILL BE SHOWN"));
            QCOMPARE(f.dialogs.asked.first().buttons, core::Dialogs::Buttons::OkCancel);
        }
        // The opening frame, the pieces, the closing spaces, then the two fixed lines.
        QCOMPARE(sent.frames.size(), 1 + pieces + 1 + 2);
        // The literal is in two parts because \x takes all the hex digits after it: written as
        // one, \x021 would be the single character 0x21. The frame has no ETX; the running text
        // stays open until the closing spaces bring it.
        QCOMPARE(sent.frames.first(), QByteArray("\x02"
                                                 "1"));
        // Frame 0 is the opening, so piece i sits at index i and starts at character (i - 1) *
        // 250: of 251 characters, piece 2 is mid(250, 250), the lone last one.
        for (int i = 1; i <= pieces; ++i) {
            QVERIFY(!sent.frames.at(i).isEmpty());
            QVERIFY(sent.frames.at(i).size() <= 250);
            QCOMPARE(sent.frames.at(i), shown.mid((i - 1) * 250, 250));
        }
        QCOMPARE(sent.frames.at(pieces + 1), QByteArray(16, ' ') + '\x03');
        QCOMPARE(MessageFrames::transmit(m, f.s).pieces, pieces);
        QVERIFY(f.decoder->face().scrolling);
        QCOMPARE(f.decoder->face().scrollText, shown + QByteArray(16, ' '));
        QCOMPARE(f.decoder->framesIgnored(), 0);
    }

    void everyFixedLineWithItsAlternates_data()
    {
        QTest::addColumn<int>("fixedLines");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("eight lines") << 8 << false;
        QTest::newRow("ten lines, line 10 is ':'") << 10 << false;
        // The rows show only their labels, yet every stored line goes out.
        QTest::newRow("numeric board") << 8 << true;
    }

    void everyFixedLineWithItsAlternates()
    {
        QFETCH(int, fixedLines);
        QFETCH(bool, numeric);
        // The second argument is the number of fixed lines; 32 is the width of the top line and 16
        // that of the numbered ones, the widths the expected frames are padded to.
        VirtualBoardFixture f(boardSettings("ZOR", fixedLines, 1, numeric, 10, 32, 16));
        QVERIFY(f.board.TIMRINIT());
        const Message m = eightLinesWithAlternates();
        const Sent sent = transmit(f, m);
        QList<QByteArray> expected{stxEtx("200" + QByteArray("TODAY").leftJustified(32))};
        for (int n = 1; n <= fixedLines; ++n) {
            const char line = char(48 + n);
            expected.append(stxEtx(QByteArray("2") + line + "0" +
                                   QStringLiteral("LINE %1").arg(n).toLatin1().leftJustified(16)));
            // The order counts: an alternate, marked A instead of 2, follows its own line's frame
            // before the next line begins.
            if (m.s[size_t(n - 1)])
                expected.append(stxEtx(QByteArray("A") + line + "0" +
                                       QStringLiteral("ALT %1").arg(n).toLatin1().leftJustified(16)));
        }
        QCOMPARE(sent.frames, expected);
        if (fixedLines == 10)
            QVERIFY(sent.frames.at(sent.frames.size() - 1)
                        .startsWith("\x02"
                                    "2:0"));
        const boardsim::BoardFace& face = f.decoder->face();
        QVERIFY(!face.scrolling);
        QCOMPARE(f.line(0), QString("TODAY").leftJustified(32));
        for (int n = 1; n <= fixedLines; ++n) {
            QCOMPARE(face.lines[size_t(n)].text,
                     QStringLiteral("LINE %1").arg(n).toLatin1().leftJustified(16));
            QCOMPARE(face.lines[size_t(n)].alternating, m.s[size_t(n - 1)]);
            if (m.s[size_t(n - 1)])
                QCOMPARE(face.lines[size_t(n)].alternate,
                         QStringLiteral("ALT %1").arg(n).toLatin1().leftJustified(16));
        }
    }

    // Both widths are 16 here. Of 36 S, 16 go out; of the 20 characters of the second text, ZOE,
    // the space and twelve digits fit behind the frame's 210.
    void fixedTextsAreCutToTheBoard()
    {
        // A stored text wider than the board's line goes out cut to it; one with a letter the board
        // cannot show goes out in plain form.
        VirtualBoardFixture f(boardSettings("ZOR", 1, 1, false, 8, 16, 16));
        QVERIFY(f.board.TIMRINIT());
        Message m;
        m.scrl_stat = Message::fixed;
        m.sc_fixd = QString(36, QLatin1Char('S'));
        m.l[0] = QString::fromUtf8("ZOË 1234567890123456");
        const Sent sent = transmit(f, m);
        QCOMPARE(sent.frames,
                 (QList<QByteArray>{stxEtx("200" + QByteArray(16, 'S')), stxEtx("210ZOE 123456789012")}));
    }

    // The frame carries the delay in half seconds as one character counted from '0': 3 seconds are
    // 6 half seconds, and 48 + 6 is '6'.
    void thePageDelay_data()
    {
        QTest::addColumn<double>("delay");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("halfSeconds");
        QTest::newRow("0") << 0.0
                           << QByteArray("\x02"
                                         "80\x03")
                           << 0;
        QTest::newRow("3") << 3.0
                           << QByteArray("\x02"
                                         "86\x03")
                           << 6;
        // 500 seconds would be 1000 half seconds, too many for one byte. The value stops at 206,
        // which gives 48 + 206 = 254, the \xfe of the frame.
        QTest::newRow("beyond one character") << 500.0
                                              << QByteArray("\x02"
                                                            "8\xfe\x03")
                                              << 206;
        QTest::newRow("below 0") << -4.0
                                 << QByteArray("\x02"
                                               "80\x03")
                                 << 0;
    }

    void thePageDelay()
    {
        QFETCH(double, delay);
        QFETCH(QByteArray, frame);
        QFETCH(int, halfSeconds);
        VirtualBoardFixture f(boardSettings("ZOR", 2, 1));
        QVERIFY(f.board.TIMRINIT());
        const QByteArray built = MessageFrames::pageDelay(f.s, delay);
        QCOMPARE(built, frame);
        f.board.SENDSTR(built);
        QCOMPARE(f.decoder->face().pageDelayHalfSeconds, halfSeconds);
    }

    void centring_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("centred");
        QTest::newRow("GO in 16") << "  GO  " << 16 << "       GO       ";
        // 16 - 3 leaves 13 spaces: 6 go left and 7 right.
        QTest::newRow("odd spare goes right") << "ABC" << 16 << "      ABC       ";
        QTest::newRow("as wide as the line") << QString(16, 'W') << 16 << QString(16, 'W');
        // Centring does not cut: 20 characters come back as 20, so a caller must not take the
        // width for a maximum length.
        QTest::newRow("wider, only trimmed") << "  " + QString(20, 'W') + " " << 16 << QString(20, 'W');
        QTest::newRow("blank") << "    " << 16 << QString(16, ' ');
    }

    void centring()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, centred);
        QCOMPARE(BoardText::centred(text, width), centred);
    }

    void aPortWhoseDeviceIsGoneTellsSo()
    {
        PtyPair pty;
        QVERIFY(pty.isRunning());
        VirtualBoardFixture f(boardSettings("ZOR", 2, 1));
        f.s.time_com = 2;
        f.ports.setReconnectInterval(50);
        QVERIFY(f.ports.portMap().setEntry(2, pty.near()));
        QVERIFY(f.board.TIMRINIT());
        Message m;
        m.scroll = "HELLO";
        QVERIFY(MessageFrames::send(f.board, f.dialogs, m, f.s));
        QVERIFY(pty.readFar(4).startsWith("\x02"
                                          "1HE"));
        pty.stop();
        // The comma expression writes another byte on each poll and takes its value from the
        // connection check, so the test does not depend on the first write noticing the loss.
        // Sending the message before the port is seen as disconnected could still succeed.
        QTRY_VERIFY_WITH_TIMEOUT((f.board.SENDSTR("x"), !f.ports.transport(1)->isConnected()), 5000);
        QVERIFY(!MessageFrames::send(f.board, f.dialogs, m, f.s));
        f.board.close_port();
    }
};

// The guiless main runs on a QCoreApplication, so no display is needed. The .moc has to be
// included below because the Q_OBJECT class stands in a .cpp file.
QTEST_GUILESS_MAIN(TestMessageFrames)
#include "tst_messageframes.moc"
