// The virtual board's decoder, fed hand-written byte streams of each make.
#include "boardsim/BoardDecoder.h"

#include <QTest>

using namespace vornella::boardsim;

namespace {

using Type = BoardConfig::Type;

// The defaults suit the lettered rows: eight lanes, sixteen positions per lane line and no scroll
// line. The widths do not bind the other makes: with these same defaults the rows below expect 15
// characters from DAK, 20 from KYR and 11 from COL.
BoardConfig config(Type type, int lines, int scroll = 0, bool numeric = false, int lanes = 8,
                   int scrollChars = 20, int laneChars = 16)
{
    BoardConfig c;
    c.type = type;
    c.lines = lines;
    c.scroll = scroll;
    c.numeric = numeric;
    c.lanes = lanes;
    c.scrollChars = scrollChars;
    c.laneChars = laneChars;
    return c;
}

// Plain integers let values above 127, such as 156, be written in decimal, and avoid hex escapes
// that would swallow a digit following them in a string literal.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += char(v);
    return out;
}

QByteArray stx(const QByteArray& body)
{
    return '\x02' + body + '\x03';
}

struct Case
{
    BoardConfig config;
    QByteArray stream;
};

} // namespace

// Qt Test stores data columns as QVariant, so BoardConfig must be a known metatype before
// addColumn and QFETCH can use it. The macro has to stand at global scope, hence after the
// anonymous namespace.
Q_DECLARE_METATYPE(BoardConfig)

class TestBoardDecoder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its rows by the _data suffix, so the two slots must be renamed
    // together.
    void shows_data();
    void shows();
    void piecesMakeNoDifference_data();
    void piecesMakeNoDifference();
    void frameHandlerSeesEveryFrame();
    void zorScrollAndPages();
    void zorNumericMarks();
    void zorBlankBoard();
    void colMarksAndAddresses();
    void noBoardShowsNothing();
    void toTextFramesEveryLine();
};

// A row feeds its stream to a new decoder, reads one line and checks how many frames were counted.
// A stream that touches two lines therefore needs two rows, as the cut-short ZOR frame does.
void TestBoardDecoder::shows_data()
{
    QTest::addColumn<BoardConfig>("board");
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("framesShown");

    const BoardConfig zor = config(Type::ZOR, 8, 1);
    QTest::newRow("ZOR write from column 0") << zor << stx("210HELLO") << 1 << "HELLO           " << 1;
    // ';' is 59, so the second write starts at column 59 - 48 = 11. It replaces LMNOP and leaves
    // the eleven letters before it standing.
    QTest::newRow("ZOR write at column 11")
        << zor << stx("230ABCDEFGHIJKLMNOP") + stx("23;12345") << 3 << "ABCDEFGHIJK12345" << 2;
    QTest::newRow("ZOR line 10 is ':'") << zor << stx("2:0TEN") << 10 << "" << 0;
    // '>' is 62, column 14, which leaves two of the sixteen positions for AB.
    QTest::newRow("ZOR text past the line's end is cut")
        << zor << stx("28>ABCDEF") << 8 << "              AB" << 1;
    // '@' is 64, column 16, one past the last position. The line exists, so the frame still counts
    // as shown although it changes nothing.
    QTest::newRow("ZOR column past the end writes nothing")
        << zor << stx("28@X") << 8 << "                " << 1;
    QTest::newRow("ZOR scroll line takes line 0")
        << zor << stx("200 9:05:07") << 0 << " 9:05:07            " << 1;
    QTest::newRow("ZOR no line 0 without a scroll line")
        << config(Type::ZOR, 2) << stx("200X") + stx("210Y") << 1 << "Y               " << 1;
    QTest::newRow("ZOR line the board lacks, then the next frame")
        << zor << stx("290NINE") + stx("280EIGHT") << 8 << "EIGHT           " << 1;
    QTest::newRow("ZOR garbage between frames")
        << zor << QByteArray("noise\x03\xff\x80") + stx("210OK") + "\x03\x03" << 1 << "OK              " << 1;
    QTest::newRow("ZOR frame cut short by the next") << zor
                                                     << QByteArray("\x02"
                                                                   "210CUT") +
                                                            stx("220FULL")
                                                     << 1 << "                " << 1;
    QTest::newRow("ZOR cut-short frame leaves its line alone") << zor
                                                               << QByteArray("\x02"
                                                                             "210CUT") +
                                                                      stx("220FULL")
                                                               << 2 << "FULL            " << 1;
    QTest::newRow("ZOR unknown command") << zor << stx("Z10X") + stx("210Y") << 1 << "Y               " << 1;
    // Neither the empty body nor "21", which lacks its column, is counted; the complete frame
    // after them is.
    QTest::newRow("ZOR empty frame") << zor << stx("") + stx("21") + stx("210Y") << 1 << "Y               "
                                     << 1;
    QTest::newRow("ZOR over-long frame dropped")
        << zor << stx("210" + QByteArray(5000, 'X')) + stx("220Y") << 1 << "                " << 1;

    const QByteArray dak = bytes({1, 6, 8});
    const BoardConfig dakBoard = config(Type::DAK, 4);
    // The byte 2 within the text takes up a position and shows as a blank, unlike the 0x12 in a
    // later row, which spoils its frame.
    QTest::newRow("DAK line 1") << dakBoard << dak + " 1\x02 2  1:30  4 S" << 1 << " 1  2  1:30  4 " << 1;
    QTest::newRow("DAK line 3 after two line feeds")
        << dakBoard << dak + "\n\n 3\x02 1  1:30  4 S" << 3 << " 3  1  1:30  4 " << 1;
    QTest::newRow("DAK line the board lacks")
        << dakBoard << dak + "\n\n\n\nX S" + dak + "\nY S" << 2 << "Y              " << 1;
    QTest::newRow("DAK cut short by a lead-in")
        << dakBoard << dak + "CUT" + dak + "OK S" << 1 << "OK             " << 1;
    QTest::newRow("DAK control byte inside the text") << dakBoard
                                                      << dak +
                                                             "A\x12"
                                                             "B S" +
                                                             dak + "C S"
                                                      << 1 << "C              " << 1;
    QTest::newRow("DAK lead-in incomplete")
        << dakBoard << bytes({1, 6}) + "X S" + dak + "Y S" << 1 << "Y              " << 1;
    QTest::newRow("DAK text past 15 positions")
        << dakBoard << dak + "0123456789ABCDEFG S" << 1 << "0123456789ABCDE" << 1;

    // A KYR frame has no closing byte: after 0x12 and the line feeds it is complete at its
    // twentieth character. With 19 it stays open and nothing is shown.
    const BoardConfig kyrBoard = config(Type::KYR, 4);
    QTest::newRow("KYR line 1") << kyrBoard << QByteArray("\x12    1     2  1:30  4") << 1
                                << "    1     2  1:30  4" << 1;
    QTest::newRow("KYR line 2") << kyrBoard << "\x12\n" + QByteArray(20, '7') << 2 << QString(20, '7') << 1;
    QTest::newRow("KYR 19 characters are not a frame")
        << kyrBoard << "\x12" + QByteArray(19, 'A') << 1 << QString(20, ' ') << 0;
    QTest::newRow("KYR cut short") << kyrBoard << "\x12" + QByteArray(10, 'A') + "\x12" + QByteArray(20, 'B')
                                   << 1 << QString(20, 'B') << 1;
    QTest::newRow("KYR bytes after the 20th wait for the next frame")
        << kyrBoard << "\x12" + QByteArray(22, 'C') + "\x12\n" + QByteArray(20, 'D') << 1 << QString(20, 'C')
        << 2;
    // The stream holds 20 bytes after 0x12, one of them a control byte, so a decoder that counted
    // it as text would wrongly show a frame here.
    QTest::newRow("KYR control byte") << kyrBoard
                                      << "\x12"
                                         "AB\x01" +
                                             QByteArray(17, 'E')
                                      << 1 << QString(20, ' ') << 0;
    QTest::newRow("KYR line the board lacks")
        << kyrBoard << "\x12\n\n\n\n" + QByteArray(20, 'F') << 1 << QString(20, ' ') << 0;

    // A COL frame is an address, eight digit bytes, the address plus one and eight punctuation
    // bytes. Digit bytes are 16 * position + 15 - digit, or 16 * position for a blank: 28 is
    // position 1 and digit 3. Punctuation bytes are 16 * position + 11, or + 9 with the mark lit,
    // so 73 lights the colon at position 4.
    const BoardConfig colBoard = config(Type::COL, 8, 0, false, 8);
    QTest::newRow("COL interval line")
        << colBoard << bytes({156, 14, 28, 32, 62, 76, 95, 96, 123, 157, 9, 27, 43, 59, 73, 91, 107, 123})
        << 1 << "1.3 1:30  4" << 1;
    QTest::newRow("COL done line") << colBoard
                                   << bytes({156, 14, 31, 47, 63, 79, 95, 111, 127, 157, 9, 27, 43, 59, 73,
                                             89, 107, 123})
                                   << 1 << "1.000:00.00" << 1;
    QTest::newRow("COL blank line") << colBoard
                                    << bytes({186, 0, 16, 32, 48, 64, 80, 96, 112, 187, 11, 27, 43, 59, 75,
                                              91, 107, 123})
                                    << 2 << QString(11, ' ') << 1;
    // 44 is 32 + 12 and belongs to position 2, but position 1 is due, so the frame is given up.
    // The good frame then runs through the values 6 to 13, the digits 9 down to 2.
    QTest::newRow("COL digit byte of the wrong position, then a good frame")
        << colBoard
        << bytes({156, 14, 44, 32, 62}) + bytes({156, 6, 16 + 7, 32 + 8, 48 + 9, 64 + 10, 80 + 11, 96 + 12,
                                                 112 + 13, 157, 11, 27, 43, 59, 75, 91, 107, 123})
        << 1 << "9 876 54 32" << 1;
    // The value 3 would mean digit 15 - 3 = 12, so the frame is refused.
    QTest::newRow("COL digit value that is no digit")
        << colBoard << bytes({156, 3, 16, 32, 48, 64, 80, 96, 112, 157, 11, 27, 43, 59, 75, 91, 107, 123})
        << 1 << QString(11, ' ') << 0;
    QTest::newRow("COL wrong closing byte")
        << colBoard << bytes({156, 14, 16, 32, 48, 64, 80, 96, 112, 187, 11, 27, 43, 59, 75, 91, 107, 123})
        << 1 << QString(11, ' ') << 0;
    // 26 is 16 + 10, neither the unlit 27 nor the lit 25 of position 1.
    QTest::newRow("COL bad punctuation byte")
        << colBoard << bytes({156, 14, 16, 32, 48, 64, 80, 96, 112, 157, 11, 26, 43, 59, 75, 91, 107, 123})
        << 1 << QString(11, ' ') << 0;
    QTest::newRow("COL cut short") << colBoard << bytes({156, 14, 16, 32}) << 1 << QString(11, ' ') << 0;
    QTest::newRow("COL address of a line the board lacks")
        << colBoard << bytes({168, 14, 16, 32, 48, 64, 80, 96, 112, 169, 11, 27, 43, 59, 75, 91, 107, 123})
        << 11 << "" << 0;
}

void TestBoardDecoder::shows()
{
    QFETCH(BoardConfig, board);
    QFETCH(QByteArray, stream);
    QFETCH(int, line);
    QFETCH(QString, shown);
    QFETCH(int, framesShown);
    auto decoder = BoardDecoder::create(board);
    // feed returns the frames shown by that call. It equals the running total here because the
    // decoder is new and is fed once.
    QCOMPARE(decoder->feed(stream), framesShown);
    QCOMPARE(decoder->framesShown(), framesShown);
    // The text is read just for lines the board has. For the others the row must expect an empty
    // string, so that a real expectation cannot be skipped unnoticed.
    if (board.hasLine(line))
        QCOMPARE(decoder->face().lineText(board, line), shown);
    else
        QVERIFY(shown.isEmpty());
}

// The streams mix complete frames with noise or broken starts, so that the cuts also fall inside
// lead-ins, line feeds and skipped bytes.
void TestBoardDecoder::piecesMakeNoDifference_data()
{
    QTest::addColumn<BoardConfig>("board");
    QTest::addColumn<QByteArray>("stream");
    QTest::newRow("ZOR") << config(Type::ZOR, 4, 1, true)
                         << stx("C18") + stx("212L1   1 130   4") + "junk" + stx("218 129") + stx("1SCROLL");
    QTest::newRow("DAK") << config(Type::DAK, 4)
                         << bytes({1, 6, 8, 10}) + " 2\x02 2  1:30  4 S" + "\x01\x06x" + bytes({1, 6, 8}) +
                                " 1\x02 1  1:29  3 S";
    QTest::newRow("KYR") << config(Type::KYR, 4)
                         << "\x12\n\n    3     2  1:30  4" + QByteArray("\x12\x12") + "    1     1  1:29  3";
    QTest::newRow("COL") << config(Type::COL, 2, 0, false, 1)
                         << bytes({188, 14,  28,  32,  62,  76,  95,  96, 123, 189, 9,  27, 43,
                                   59,  73,  91,  107, 123, 200, 166, 0,  16,  32,  48, 64, 80,
                                   96,  112, 167, 11,  27,  43,  59,  75, 91,  107, 123});
}

void TestBoardDecoder::piecesMakeNoDifference()
{
    QFETCH(BoardConfig, board);
    QFETCH(QByteArray, stream);
    auto whole = BoardDecoder::create(board);
    whole->feed(stream);
    // Without this check two blank boards would compare equal and the test would prove nothing.
    QVERIFY(whole->framesShown() >= 2);
    // Pieces of one byte force the decoder to keep its state between calls at every point of the
    // stream; the larger sizes shift the cuts. mid() shortens the last piece.
    for (int piece : {1, 2, 3, 7}) {
        auto pieces = BoardDecoder::create(board);
        for (qsizetype i = 0; i < stream.size(); i += piece)
            pieces->feed(stream.mid(i, piece));
        QCOMPARE(pieces->face().toText(board), whole->face().toText(board));
        QCOMPARE(pieces->framesShown(), whole->framesShown());
    }
}

void TestBoardDecoder::frameHandlerSeesEveryFrame()
{
    const BoardConfig board = config(Type::ZOR, 2, 0, false, 8, 0, 4);
    auto decoder = BoardDecoder::create(board);
    QStringList seen;
    decoder->setFrameHandler([&] { seen.append(decoder->face().lineText(board, 1)); });
    decoder->feed(stx("210A") + stx("211B") + stx("290X") + stx("212C"));
    QCOMPARE(seen, (QStringList{"A   ", "AB  ", "ABC "}));
    QCOMPARE(decoder->framesIgnored(), 1);
}

void TestBoardDecoder::zorScrollAndPages()
{
    const BoardConfig board = config(Type::ZOR, 2, 1, false, 8, 10, 6);
    auto decoder = BoardDecoder::create(board);
    // The delay is sent as a character, 48 plus the number of half seconds.
    decoder->feed(stx("8" + QByteArray(1, char(48 + 6))));
    QCOMPARE(decoder->face().pageDelayHalfSeconds, 6);
    decoder->feed(stx("1WELCOME TO PRACTICE" + QByteArray(16, ' ')));
    QVERIFY(decoder->face().scrolling);
    // The scroll text is kept whole, trailing blanks included, though the line has just ten
    // positions.
    QCOMPARE(decoder->face().scrollText, "WELCOME TO PRACTICE" + QByteArray(16, ' '));
    decoder->feed(stx("210LANE 1") + stx("A10SWIM"));
    QVERIFY(decoder->face().lines[1].alternating);
    QCOMPARE(decoder->face().lines[1].alternate, QByteArray("SWIM  "));
    // In the text form ~ marks a scrolling line and a the alternate page, which has a row of its
    // own.
    QCOMPARE(decoder->face().toText(board), QStringLiteral(" 0~|WELCOME TO PRACTICE                |\n"
                                                           " 1 |LANE 1|\n"
                                                           " 1a|SWIM  |\n"
                                                           " 2 |      |\n"));
    // Fixed text on the scroll line stops the scrolling; a new first page ends the alternate.
    decoder->feed(stx("200FIXED") + stx("210NEW"));
    QVERIFY(!decoder->face().scrolling);
    QVERIFY(!decoder->face().lines[1].alternating);
    QCOMPARE(decoder->face().lineText(board, 0), QStringLiteral("FIXED     "));
    // Without a scroll line there is nothing to scroll.
    const BoardConfig fixedOnly = config(Type::ZOR, 2);
    auto other = BoardDecoder::create(fixedOnly);
    QCOMPARE(other->feed(stx("1TEXT")), 0);
    QVERIFY(!other->face().scrolling);
}

void TestBoardDecoder::zorNumericMarks()
{
    const BoardConfig board = config(Type::ZOR, 10, 0, true, 10, 0, 16);
    auto decoder = BoardDecoder::create(board);
    decoder->feed(stx("C:8") + stx("2:2L*   3 130   4"));
    QCOMPARE(decoder->face().lineText(board, 10), QStringLiteral("  L*   3 1:30   4"));
    // The marks are set before the text and survive the write; D then removes both the colon and
    // the period and leaves the digits.
    decoder->feed(stx("C48") + stx("F418") + stx("248 905  07"));
    QCOMPARE(decoder->face().lineText(board, 4), QStringLiteral("         9:05.  07"));
    decoder->feed(stx("D48"));
    QCOMPARE(decoder->face().lineText(board, 4), QStringLiteral("         905  07"));
    QCOMPARE(decoder->feed(stx("F42")), 0);
    QCOMPARE(decoder->feed(stx("F4x8")), 0);
    QCOMPARE(decoder->feed(stx("C;8")), 0);
}

void TestBoardDecoder::zorBlankBoard()
{
    const BoardConfig board = config(Type::ZOR, 1, 1, false, 8, 4, 4);
    auto decoder = BoardDecoder::create(board);
    decoder->feed(stx("1RUN") + stx("210ABCD") + stx("A10EFGH"));
    // The bare command 0 clears the scroll text, the page and its alternate together; the text
    // form has neither ~ nor a row for the alternate.
    QCOMPARE(decoder->feed(stx("0")), 1);
    QCOMPARE(decoder->face().toText(board), QStringLiteral(" 0 |    |\n 1 |    |\n"));
}

void TestBoardDecoder::colMarksAndAddresses()
{
    // More lines than lanes: line 1 answers to 188 and the extra panel, line 12, to 166.
    const BoardConfig board = config(Type::COL, 2, 0, false, 1);
    auto decoder = BoardDecoder::create(board);
    QVERIFY(board.hasLine(12));
    QVERIFY(!board.hasLine(3));
    decoder->feed(bytes(
        {166, 8, 16 + 8, 32 + 8, 48, 64, 80 + 8, 96 + 8, 112 + 8, 167, 11, 25, 43, 57, 75, 91, 107, 121}));
    QCOMPARE(decoder->face().lineText(board, 12), QStringLiteral("7 77   7 77"));
    // Marks are kept as one bit per position. The bytes 25, 57 and 121 light 1, 3 and 7, which
    // lineText leaves out: it prints those at 0, 4 and 5.
    QCOMPARE(int(decoder->face().lines[12].marks), (1 << 1) | (1 << 3) | (1 << 7));
    QCOMPARE(
        decoder->feed(bytes({156, 14, 16, 32, 48, 64, 80, 96, 112, 157, 11, 27, 43, 59, 75, 91, 107, 123})),
        0);
    QCOMPARE(
        decoder->feed(bytes({188, 14, 16, 32, 48, 64, 80, 96, 112, 189, 11, 27, 43, 59, 75, 91, 107, 123})),
        1);
    QCOMPARE(decoder->face().lineText(board, 1), QStringLiteral("1          "));
    // A one-line board answers to 160; one with fewer lines than lanes has no line 1 address.
    auto single = BoardDecoder::create(config(Type::COL, 1, 0, false, 8));
    QCOMPARE(
        single->feed(bytes({160, 14, 16, 32, 48, 64, 80, 96, 112, 161, 11, 27, 43, 59, 75, 91, 107, 123})),
        1);
    auto fewer = BoardDecoder::create(config(Type::COL, 4, 0, false, 8));
    for (int address : {156, 160, 188})
        QCOMPARE(fewer->feed(bytes({address, 14, 16, 32, 48, 64, 80, 96, 112, address + 1, 11, 27, 43, 59, 75,
                                    91, 107, 123})),
                 0);
}

void TestBoardDecoder::noBoardShowsNothing()
{
    const BoardConfig board = config(Type::NON, 8);
    auto decoder = BoardDecoder::create(board);
    // Complete ZOR and KYR frames both go uncounted, and the text is empty although eight lines
    // are configured.
    QCOMPARE(decoder->feed(stx("210X") + "\x12" + QByteArray(20, 'A')), 0);
    QCOMPARE(decoder->face().toText(board), QString());
}

void TestBoardDecoder::toTextFramesEveryLine()
{
    const BoardConfig board = config(Type::KYR, 2);
    auto decoder = BoardDecoder::create(board);
    decoder->feed("\x12\n" + QByteArray(20, '9'));
    QCOMPARE(decoder->face().toText(board), " 1 |" + QString(20, ' ') + "|\n 2 |" + QString(20, '9') + "|\n");
}

QTEST_GUILESS_MAIN(TestBoardDecoder)
#include "tst_boarddecoder.moc"
