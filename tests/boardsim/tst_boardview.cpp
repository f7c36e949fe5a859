// The board view and the virtual board's window, drawn offscreen.
#include "board/SerialPorts.h"
#include "boardsim/BoardView.h"
#include "boardsim/VirtualBoardWindow.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace vornella;
using namespace vornella::boardsim;

namespace {

using Type = BoardConfig::Type;

// The defaults give lines of four characters, so the tests can spell out a whole line, as in "
// AB". The arguments go by position: to set laneChars, the ones before it must be given too.
BoardConfig config(Type type, int lines, int scroll = 0, bool numeric = false, int scrollChars = 4,
                   int laneChars = 4, int lanes = 8)
{
    BoardConfig c;
    c.type = type;
    c.lines = lines;
    c.scroll = scroll;
    c.numeric = numeric;
    c.scrollChars = scrollChars;
    c.laneChars = laneChars;
    c.lanes = lanes;
    return c;
}

// Counts a pixel as lit by its red and green parts alone; blue is ignored.
bool bright(QRgb p)
{
    return qRed(p) > 200 && qGreen(p) > 120;
}

// Bright pixels in the rows from y0 to y1 of the picture.
int brightIn(const QImage& image, int y0, int y1)
{
    // The range is clipped to the picture and y1 itself is left out, so two halves that meet at
    // one row count no pixel twice.
    int count = 0;
    for (int y = qMax(0, y0); y < qMin(image.height(), y1); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += bright(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// Gives the view its preferred size first, as the widget is never laid out by a window here;
// grab() then draws it without showing it.
QImage picture(BoardView& view)
{
    view.resize(view.sizeHint());
    return view.grab().toImage();
}

} // namespace

// Lets QTest carry a BoardConfig in a data column. The macro specialises a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(vornella::boardsim::BoardConfig)

class TestBoardView : public QObject
{
    Q_OBJECT

private slots:
    void drawsLitLinesOnADarkPanel_data();
    void drawsLitLinesOnADarkPanel();
    void scrollTextRunsFromTheRight();
    void alternatePagesTakeTurns();
    void followsTheBoard();
    void noBoardDrawsAPlaceholder();
    void virtualBoardWindowShowsThePort();
};

void TestBoardView::drawsLitLinesOnADarkPanel_data()
{
    QTest::addColumn<BoardConfig>("board");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("alphanumeric") << config(Type::ZOR, 2) << QByteArray("WXYZ");
    QTest::newRow("numeric") << config(Type::ZOR, 2, 0, true) << QByteArray("8888");
    QTest::newRow("DAK") << config(Type::DAK, 2) << QByteArray(" 1\x02 1  1:30  4 ");
    QTest::newRow("KYR") << config(Type::KYR, 2) << QByteArray("    1     1  1:30  4");
    QTest::newRow("COL") << config(Type::COL, 2, 0, false, 0, 0, 2) << QByteArray("13 13  4");
}

void TestBoardView::drawsLitLinesOnADarkPanel()
{
    QFETCH(BoardConfig, board);
    QFETCH(QByteArray, text);
    BoardView view;
    view.setAnimated(false);
    view.setBoard(board);
    BoardFace face = BoardFace::blank(board);
    face.lines[1].text = text;
    view.setFace(face);
    const QImage image = picture(view);
    // The pixel near the corner belongs to the panel around the text, so it must be dark whatever
    // the text is.
    QVERIFY(!bright(image.pixel(1, 1)));
    QVERIFY(qRed(image.pixel(1, 1)) < 40);
    const int half = image.height() / 2;
    QVERIFY(brightIn(image, 0, half) > 50);
    QCOMPARE(brightIn(image, half, image.height()), 0);
}

// Animation is switched off and advance() is given the time by hand, so the result does not hang
// on real timers.
void TestBoardView::scrollTextRunsFromTheRight()
{
    BoardView view;
    view.setAnimated(false);
    const BoardConfig board = config(Type::ZOR, 1, 1);
    view.setBoard(board);
    BoardFace face = BoardFace::blank(board);
    face.scrolling = true;
    face.scrollText = "AB";
    view.setFace(face);
    // The text starts just outside the right edge, so the window of four characters is blank at
    // first, and each scrollStepMs moves it one character to the left.
    QCOMPARE(view.shownText(0), QStringLiteral("    "));
    view.advance(BoardView::scrollStepMs);
    QCOMPARE(view.shownText(0), QStringLiteral("   A"));
    view.advance(BoardView::scrollStepMs);
    QCOMPARE(view.shownText(0), QStringLiteral("  AB"));
    // Past the end the text comes round again, after a line of blanks.
    view.advance(5 * BoardView::scrollStepMs);
    QCOMPARE(view.shownText(0), QStringLiteral("   A"));
}

void TestBoardView::alternatePagesTakeTurns()
{
    BoardView view;
    view.setAnimated(false);
    const BoardConfig board = config(Type::ZOR, 2);
    view.setBoard(board);
    BoardFace face = BoardFace::blank(board);
    face.lines[2].text = "ONE ";
    face.lines[2].alternate = "TWO ";
    face.lines[2].alternating = true;
    // The delay is in half seconds: 6 of them are 3000 ms. That is why the first page still stands
    // at 2999 ms, the second comes one millisecond later, and the first returns after another
    // 3000.
    face.pageDelayHalfSeconds = 6;
    view.setFace(face);
    QCOMPARE(view.shownText(2), QStringLiteral("ONE "));
    view.advance(2999);
    QCOMPARE(view.shownText(2), QStringLiteral("ONE "));
    view.advance(1);
    QCOMPARE(view.shownText(2), QStringLiteral("TWO "));
    view.advance(3000);
    QCOMPARE(view.shownText(2), QStringLiteral("ONE "));
}

void TestBoardView::followsTheBoard()
{
    BoardView view;
    view.setBoard(config(Type::ZOR, 3, 1, false, 20, 10));
    QCOMPARE(view.shownLines(), (QList<int>{0, 1, 2, 3}));
    const QSize wide = view.sizeHint();
    view.setBoard(config(Type::ZOR, 3, 0, false, 20, 10));
    QCOMPARE(view.shownLines(), (QList<int>{1, 2, 3}));
    QVERIFY(view.sizeHint().height() < wide.height());
    // Without the scroll line of 20 characters the widest line is a lane line of 10, so the view
    // gets narrower as well as lower.
    QVERIFY(view.sizeHint().width() < wide.width());
    view.setBoard(config(Type::COL, 2, 0, false, 0, 0, 1));
    QCOMPARE(view.shownLines(), (QList<int>{1, 2, 12}));
    // Values out of range are brought into range when the board is set: 40 lines become maxLines
    // and -3 lane characters become 0. Drawing the result must still work.
    view.setBoard(config(Type::ZOR, 40, 5, false, 9999, -3));
    QCOMPARE(view.board().lines, BoardConfig::maxLines);
    QCOMPARE(view.board().laneChars, 0);
    QVERIFY(!view.grab().isNull());
}

// With type NON the line count of 8 is disregarded: there is no line to show, yet the view still
// has a size and draws something.
void TestBoardView::noBoardDrawsAPlaceholder()
{
    BoardView view;
    view.setBoard(config(Type::NON, 8));
    QVERIFY(view.shownLines().isEmpty());
    QVERIFY(!picture(view).isNull());
}

// Follows the window through a port's life: hidden until the port is first opened, showing what is
// written, and keeping the last text after release.
void TestBoardView::virtualBoardWindowShowsThePort()
{
    QTemporaryDir folder;
    board::SerialPorts ports(folder.path());
    core::SysSettings settings;
    settings.sys_sbmfg = "ZOR";
    settings.sys_fixed = 2;
    settings.sys_scroll = 0;
    settings.no_ch_lane = 6;
    settings.imaxlane = 2;
    VirtualBoardWindow window(ports.virtualBoard(), settings);
    QVERIFY(!window.isVisible());
    QCOMPARE(ports.w8250_init(1, 1, 9600, 8, 0, 1, 1024, 128), 0);
    QVERIFY(window.isVisible());
    QVERIFY(window.windowTitle().contains("Com1"));
    ports.c_puts(1, "\x02"
                    "210HELLO\x03");
    QCOMPARE(window.view()->shownText(1), QStringLiteral("HELLO "));
    ports.deinit_port(1);
    QVERIFY(window.windowTitle().contains("released"));
    QCOMPARE(window.view()->shownText(1), QStringLiteral("HELLO "));

    // The settings changed to a KYROTEC board before the next screen opened the port.
    settings.sys_sbmfg = "KYR";
    // Opening the port makes the window read the settings again. It therefore works on the
    // caller's object and not on a copy, so the settings have to outlive the window.
    QCOMPARE(ports.w8250_init(1, 1, 9600, 7, 2, 1, 1024, 128), 0);
    QCOMPARE(window.view()->board().type, Type::KYR);
    ports.c_puts(1, "\x12\n" + QByteArray(20, '5'));
    QCOMPARE(window.view()->shownText(2), QString(20, '5'));
    ports.deinit_port(1);
}

// Widgets need a full QApplication, which this macro creates, unlike the guiless one.
QTEST_MAIN(TestBoardView)
#include "tst_boardview.moc"
