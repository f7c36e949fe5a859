/*
 * Tests the text notation for sets from both ends: Notation::read turns text into set repeats and
 * rows or into errors with their position, and Notation::set prints rows as canonical text. The
 * table tests pin single lines, the round-trip tests print rows, read them back and compare, first
 * in memory and then with rows saved through SetLibrary. Two further tests store whole workout
 * texts and look at what reaches the library. Tests that need the sample open and close it
 * themselves, because most of the others work on text alone.
 */
#include "library/Notation.h"
#include "library/SetLibrary.h"
#include "library/TimeEntry.h"
#include "library/WorkoutLibrary.h"
#include "library/WorkoutText.h"
#include "SampleLibraryFixture.h"
#include "store/Table.h"

#ifdef VORNELLA_HAVE_GENERATOR
#include "LibraryGenerator.h"
#endif

#include <QRandomGenerator>
#include <QtTest>

using namespace vornella;
using library::IntervalRow;
using library::Notation;

namespace {

// A row as it is stored: repeats x distance, stroke, display time = seconds, count direction.
QString describe(const IntervalRow& r)
{
    // Gives one line for each row, for example "8x50 FREE :45=45 U". An empty count is written as
    // "-", so a row without a direction cannot be mistaken for one that counts up. Display and
    // seconds both appear because :90 and 1:30 are the same length but different rows.
    return QStringLiteral("%1x%2 %3 %4=%5 %6")
        .arg(r.repeats())
        .arg(r.distance())
        .arg(r.stroke(), r.displayTime())
        .arg(r.seconds())
        .arg(r.count().isEmpty() ? QStringLiteral("-") : r.count());
}

QString describe(const Notation::Set& set)
{
    // The set repeats stand before the bar, so "3 | ..." tells a repeated set from one whose rows
    // were written out three times.
    QStringList rows;
    for (const IntervalRow& r : set.rows)
        rows << describe(r);
    return QString::number(set.setRepeats) + " | " + rows.join("; ");
}

} // namespace

// QTest::addColumn and QFETCH carry their values in QVariant, which needs this type registered. It
// has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(QList<vornella::library::IntervalRow>)

class TestNotation : public QObject, private SampleLibraryFixture<library::SetLibrary>
{
    Q_OBJECT

private slots:
    void readsLines_data()
    {
        QTest::addColumn<QString>("text");
        // Written as describe prints it. An empty text means that the number of rows alone is
        // checked.
        QTest::addColumn<QString>("rows");
        QTest::newRow("spaced") << "8 x 50 FREE @ :45"
                                << "1 | 8x50 FREE :45=45 U";
        QTest::newRow("run together") << "8x50free@:45"
                                      << "1 | 8x50 FREE :45=45 U";
        QTest::newRow("capital X") << "8X50 FREE @ :45"
                                   << "1 | 8x50 FREE :45=45 U";
        QTest::newRow("star") << "8 * 50 FREE@:45"
                              << "1 | 8x50 FREE :45=45 U";
        // Blanks and a tab before the first number are skipped, and runs of blanks count as one
        // separator.
        QTest::newRow("tabs and blanks") << "\t 4  x  100   IM   @   1:40  "
                                         << "1 | 4x100 IM 1:40=100 U";
        QTest::newRow("two words") << "4 x 100 free kick @ 1:40"
                                   << "1 | 4x100 FREE KICK 1:40=100 U";
        // A distance without repeats is swum once.
        QTest::newRow("distance alone") << "200 PULL @ 3:30"
                                        << "1 | 1x200 PULL 3:30=210 U";
        // The X belongs to the word here, so 200 is the distance and not a number of repeats.
        QTest::newRow("x run into the stroke") << "200 XTRA @ 3:30"
                                               << "1 | 1x200 XTRA 3:30=210 U";
        // Without a colon the last two digits are seconds and those before them minutes: 130 is
        // 1:30, 60 + 30 = 90 seconds.
        QTest::newRow("digits") << "4 x 100 FREE @ 130"
                                << "1 | 4x100 FREE 1:30=90 U";
        QTest::newRow("two digits") << "4 x 50 FREE @ 45"
                                    << "1 | 4x50 FREE :45=45 U";
        QTest::newRow("one digit") << "4 x 25 FLY @ 5"
                                   << "1 | 4x25 FLY :05=5 U";
        // Two digits are seconds alone and are not carried into minutes, so the display stays :90.
        QTest::newRow("90 stays :90") << "4 x 50 FREE @ 90"
                                      << "1 | 4x50 FREE :90=90 U";
        QTest::newRow("seconds with s") << "4 x 50 FREE @ 90s"
                                        << "1 | 4x50 FREE :90=90 U";
        QTest::newRow("seconds with S") << "4 X 50 FREE @ 90S"
                                        << "1 | 4x50 FREE :90=90 U";
        // With an s the whole number is seconds and is split by 60: 450 is 7 x 60 + 30, shown as
        // 7:30. Digits alone would go by place instead.
        QTest::newRow("long seconds") << "1 x 500 FREE @ 450s"
                                      << "1 | 1x500 FREE 7:30=450 U";
        // Seconds above 59 are kept as typed and counted in full: 60 + 75 = 135.
        QTest::newRow("1:75 as typed") << "4 x 100 BACK @ 1:75"
                                       << "1 | 4x100 BACK 1:75=135 U";
        QTest::newRow("leading zero kept") << "4 x 50 FREE @ 0:45"
                                           << "1 | 4x50 FREE 0:45=45 U";
        // The last two digits are the seconds again: 999 x 60 + 99 = 60039.
        QTest::newRow("five digits") << "1 x 5000 FREE @ 99999"
                                     << "1 | 1x5000 FREE 999:99=60039 U";
        // No send-off leaves an empty display and 0 seconds. The direction is U wherever a swim or
        // rest does not say DOWN.
        QTest::newRow("no send-off") << "4 x 100 FREE"
                                     << "1 | 4x100 FREE =0 U";
        QTest::newRow("down") << "4 x 100 FREE @ 1:30 down"
                              << "1 | 4x100 FREE 1:30=90 D";
        QTest::newRow("up") << "4 x 100 FREE @ 1:30 UP"
                            << "1 | 4x100 FREE 1:30=90 U";
        QTest::newRow("down without send-off") << "4 x 100 FREE DOWN"
                                               << "1 | 4x100 FREE =0 D";
        // The quotes also keep "up" inside the stroke; unquoted, it would be read as the count
        // direction.
        QTest::newRow("quoted stroke keeps its case") << "4 x 100 \"Free up\" @ 1:30"
                                                      << "1 | 4x100 Free up 1:30=90 U";
        QTest::newRow("distance 0") << "2 x 0 DRILL"
                                    << "1 | 2x0 DRILL =0 U";
        QTest::newRow("REST first") << "REST :30"
                                    << "1 | 1x0 REST :30=30 U";
        QTest::newRow("time first") << ":30 REST"
                                    << "1 | 1x0 REST :30=30 U";
        QTest::newRow("lower case") << ":30 rest"
                                    << "1 | 1x0 REST :30=30 U";
        QTest::newRow("r and time") << "r:30"
                                    << "1 | 1x0 REST :30=30 U";
        // Before REST a number is a time, not a distance: 100 is 1:00, so 60 seconds.
        QTest::newRow("digits then REST") << "100 REST"
                                          << "1 | 1x0 REST 1:00=60 U";
        QTest::newRow("seconds then REST") << "90s REST down"
                                           << "1 | 1x0 REST :90=90 D";
        QTest::newRow("rest down") << "REST :30 down"
                                   << "1 | 1x0 REST :30=30 D";
        QTest::newRow("rest without length") << "REST"
                                             << "1 | 1x0 REST =0 U";
        // A pause has no direction unless one is written, unlike swims and rests, which count up
        // by default.
        QTest::newRow("pause") << "PAUSE"
                               << "1 | 0x0 PAUSE =0 -";
        QTest::newRow("pause lower case") << "pause"
                                          << "1 | 0x0 PAUSE =0 -";
        QTest::newRow("pause counting up") << "PAUSE UP"
                                           << "1 | 0x0 PAUSE =0 U";
        QTest::newRow("pause counting down") << "pause down"
                                             << "1 | 0x0 PAUSE =0 D";
        QTest::newRow("multiplication sign") << "4 × 50 FREE @ :45"
                                             << "1 | 4x50 FREE :45=45 U";
        QTest::newRow("multiplication sign run together") << "4×50free@:45"
                                                          << "1 | 4x50 FREE :45=45 U";
        // A group that makes up the whole text is not written out; its number becomes the set
        // repeats.
        QTest::newRow("multiplication sign before a group") << "3 × [ 100 FREE ]"
                                                            << "3 | 1x100 FREE =0 U";
        // 99999 is 1666 x 60 + 39, so five digits with an s need four digits of minutes. The next
        // row types that display directly and has to reach the same seconds.
        QTest::newRow("the longest seconds") << "1 x 100 FREE @ 99999s"
                                             << "1 | 1x100 FREE 1666:39=99999 U";
        QTest::newRow("four digits of minutes") << "1 x 100 FREE @ 1666:39 DOWN"
                                                << "1 | 1x100 FREE 1666:39=99999 D";
        // Eight open groups are still allowed; the ninth is refused in refusesLines.
        QTest::newRow("groups nested to the limit")
            << "1 x [ 1 x [ 1 x [ 1 x [ 1 x [ 1 x [ 1 x [ 1 x [ 25 FLY ] ] ] ] ] ] ] ]"
            << "1 | 1x25 FLY =0 U";
        QTest::newRow("comment") << "4 x 100 FREE @ 1:30 # main set"
                                 << "1 | 4x100 FREE 1:30=90 U";
        // Blank lines, comment lines and a carriage return before the line feed leave no row
        // behind.
        QTest::newRow("lines and comments") << "# warm up\n4 x 100 FREE @ 1:30\n\n  :30 REST\r\nPAUSE\n"
                                            << "1 | 4x100 FREE 1:30=90 U; 1x0 REST :30=30 U; 0x0 PAUSE =0 -";
        QTest::newRow("slashes") << "4 x 50 KICK @ 1:00 / 200 PULL @ 3:30"
                                 << "1 | 4x50 KICK 1:00=60 U; 1x200 PULL 3:30=210 U";
        QTest::newRow("whole-set group") << "3 x [ 4 x 50 KICK @ 1:00 / 200 PULL @ 3:30 ]"
                                         << "3 | 4x50 KICK 1:00=60 U; 1x200 PULL 3:30=210 U";
        QTest::newRow("group over lines") << "2x[\n  4 x 50 FREE @ :50 DOWN\n  PAUSE\n]"
                                          << "2 | 4x50 FREE :50=50 D; 0x0 PAUSE =0 -";
        // Zero is allowed as the repeats of a whole set, though not for a group beside other rows.
        QTest::newRow("zero set repeats") << "0 x [ 4 x 50 FREE ]"
                                          << "0 | 4x50 FREE =0 U";
        // With a row beside it the group cannot become the set repeats, so it is written out: 2 x
        // 2 rows and the 100 FREE make 5 rows in a set swum once.
        QTest::newRow("group beside a row is written out")
            << "2 x [ 50 FLY / REST :15 ]\n100 FREE"
            << "1 | 1x50 FLY =0 U; 1x0 REST :15=15 U; 1x50 FLY =0 U; 1x0 REST :15=15 U; 1x100 FREE =0 U";
        // The outer group still gives the set repeats and only the inner one is written out: 2 x 2
        // rows plus the rest make 5.
        QTest::newRow("nested group written out")
            << "2 x [ 2 x [ 25 FLY / 25 BACK ] / r:10 ]"
            << "2 | 1x25 FLY =0 U; 1x25 BACK =0 U; 1x25 FLY =0 U; 1x25 BACK =0 U; 1x0 REST :10=10 U";
        // The most rows a group may make; 100 are refused in refusesLines.
        QTest::newRow("nested group of 99 rows") << "1 x [ 99 x [ 25 FREE ] ]" << QString();
    }

    void readsLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, rows);
        const Notation::Set set = Notation::read(text);
        // Checked ahead of the rows, so that a failure shows the reader's own messages.
        QVERIFY2(set.ok(), qPrintable(set.errorTexts().join('\n')));
        if (rows.isEmpty())
            QCOMPARE(set.rows.size(), 99);
        else
            QCOMPARE(describe(set), rows);
        // Rows read from text are the rows the entry panel makes.
        for (qsizetype i = 0; i < set.rows.size(); ++i)
            QCOMPARE(set.rows.at(i).id, int(i) + 1);
    }

    void appendedGroupsAreWrittenOut()
    {
        // Expand writes out even a group that is the whole text. Read the default way, the same
        // text would give 2 set repeats and two rows.
        const Notation::Set set = Notation::read(u"2 x [ 50 FLY / 50 BACK ]", Notation::Group::Expand);
        QVERIFY(set.ok());
        QCOMPARE(describe(set), QString("1 | 1x50 FLY =0 U; 1x50 BACK =0 U; 1x50 FLY =0 U; 1x50 BACK =0 U"));
        // The row the entry panel makes for the same values, cell by cell.
        QCOMPARE(Notation::read(u"4 x 100 FREE @ 1:30 DOWN").rows.first(),
                 IntervalRow::swim(1, 4, 100, "FREE", " 1:30", 90, true));
        QCOMPARE(Notation::read(u"PAUSE").rows.first(), IntervalRow::pause(1));
        QCOMPARE(Notation::read(u"REST :30").rows.first(), IntervalRow::rest(1, "  :30", 30, false));
    }

    // Columns count from 1 and point at the place where reading could not go on, which is one past
    // the end when something is missing there. The line is named only when the text has more than
    // one.
    void refusesLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("no stroke") << "4 x 100 @ 1:30"
                                   << "column 9: a stroke, for example FREE";
        // The text is 7 characters long, so the missing stroke is reported at column 8.
        QTest::newRow("no stroke at the end") << "4 x 100"
                                              << "column 8: a stroke, for example FREE";
        QTest::newRow("only a count") << "4 x 100 DOWN"
                                      << "column 9: a stroke, for example FREE";
        QTest::newRow("send-off without seconds")
            << "4x100FR@1:"
            << "column 11: a send-off needs minutes and seconds, for example 1:30";
        QTest::newRow("one digit of seconds")
            << "4 x 100 FR @ 1:3"
            << "column 17: a send-off needs minutes and seconds, for example 1:30";
        // Points at the third digit, the first one that does not belong: the 1 stands in column
        // 14, the colon in 15 and the digits in 16 to 18.
        QTest::newRow("three digits of seconds")
            << "4 x 100 FR @ 1:300"
            << "column 18: a send-off needs minutes and seconds, for example 1:30";
        QTest::newRow("@ and nothing") << "4 x 100 FR @"
                                       << "column 13: a send-off needs minutes and seconds, for example 1:30";
        QTest::newRow("five digits of minutes") << "4 x 100 FR @ 10000:00"
                                                << "column 18: at most 4 digits of minutes";
        QTest::newRow("six digits")
            << "4 x 100 FR @ 123456"
            << "column 19: a time of at most 5 digits, or minutes and seconds such as 1:30";
        QTest::newRow("@ forgotten") << "4 x 100 FREE 1:30"
                                     << "column 14: @ before the send-off, for example @ 1:30";
        QTest::newRow("zero repeats") << "0 x 100 FREE"
                                      << "column 1: repeats from 1 to 500";
        QTest::newRow("too many repeats") << "501 x 100 FREE"
                                          << "column 1: repeats from 1 to 500";
        // One past the largest distance, 99975, which everyRowShapeRoundTrips shows to be
        // accepted.
        QTest::newRow("too far") << "1 x 99976 FREE"
                                 << "column 5: a distance from 0 to 99975";
        QTest::newRow("no distance") << "4 x FREE"
                                     << "column 5: a distance after the x, for example 4 x 100";
        // 17 characters with the blank between the words; the error points to the start of the
        // stroke.
        QTest::newRow("stroke too long") << "4 x 100 BUTTERFLY KICKING"
                                         << "column 9: a stroke of at most 15 characters";
        QTest::newRow("junk after the send-off") << "4 x 100 FREE @ 1:30 FAST"
                                                 << "column 21: UP, DOWN or the end of the line";
        QTest::newRow("junk after the count") << "4 x 100 FREE @ 1:30 DOWN NOW"
                                              << "column 26: the end of the line after UP or DOWN";
        QTest::newRow("unknown word")
            << "SWIM 100"
            << "column 1: a distance, REST or PAUSE, for example 4 x 100 FREE @ 1:30";
        QTest::newRow("rest without REST") << ":30 FREE"
                                           << "column 5: REST after the rest's length, for example :30 REST";
        QTest::newRow("r without time") << "r"
                                        << "column 2: a rest needs minutes and seconds, for example REST :30";
        QTest::newRow("rest with one digit of seconds")
            << "REST :3"
            << "column 8: a rest needs minutes and seconds, for example REST :30";
        QTest::newRow("pause with junk") << "PAUSE 10"
                                         << "column 7: UP, DOWN or the end of the line";
        QTest::newRow("unclosed quote") << "4 x 100 \"FREE"
                                        << "column 14: a \" to close the stroke";
        // Names two places: where the text ended, and the [ that was left open. The line of that [
        // is given even in a text of one line.
        QTest::newRow("unclosed group") << "3 x [ 100 FREE"
                                        << "column 15: a ] to close the [ of line 1, column 5";
        QTest::newRow("stray ]") << "100 FREE ]"
                                 << "column 10: an interval; this ] closes no [";
        // 2 x 50 rows make 100. The error stands at the outer [, whose group goes past the limit,
        // as the inner 50 alone would fit.
        QTest::newRow("group of 100 rows") << "100 FREE / 2 x [ 50 x [ 25 FLY ] ]"
                                           << "column 16: a group of at most 99 rows; this one makes 100";
        // The whole text is one group, so the limit of set repeats applies and not that of a
        // written-out group.
        QTest::newRow("whole set too often") << "501 x [ 100 FREE ]"
                                             << "column 1: set repeats from 0 to 500";
        QTest::newRow("group swum no times") << "100 FREE / 0 x [ 25 FLY ]"
                                             << "column 12: a group swum 1 to 99 times";
        // The literal is split because a hex escape takes in all hex digits that follow; joined,
        // \x02 and 25 would be read as one escape. The first control character is the one
        // reported.
        QTest::newRow("control characters in a quoted stroke")
            << "4 x 50 \"\x03\x02"
               "25\" @ 12:34"
            << "column 9: a stroke of printable characters; the control character U+0003 (␃) cannot be "
               "stored";
        // A tab before a line's first number is skipped as a blank, but between two words of a
        // stroke it would become part of the stored text.
        QTest::newRow("a tab inside a stroke") << "4 x 50 FREE\tKICK @ :50"
                                               << "column 12: a stroke of printable characters; the control "
                                                  "character U+0009 (␉) cannot be stored";
        QTest::newRow("DEL in a stroke")
            << "4 x 50 FR\x7f @ :50"
            << "column 10: a stroke of printable characters; the control character "
               "U+007f (␡) cannot be stored";
        // The NUL is added as a QChar because a plain literal would be cut off at it when turned
        // into a QString.
        QTest::newRow("a NUL in a stroke") << QString("4 x 50 \"A") + QChar(0) + "B\""
                                           << "column 10: a stroke of printable characters; the control "
                                              "character U+0000 (␀) cannot be stored";
        // Unicode has control pictures for the characters below U+0020 and for DEL but none for
        // U+0085, so the message shows the replacement character. It is added as a QChar, since
        // literals are read as UTF-8.
        QTest::newRow("a C1 control in a stroke")
            << QString("4 x 50 FR") + QChar(0x85) + "EE"
            << "column 10: a stroke of printable characters; the control character U+0085 (\uFFFD) cannot be "
               "stored";
        // Each "1 x [ " takes 6 characters, so the ninth [ stands at 8 x 6 + 5 = 53.
        QTest::newRow("groups nested too deep")
            << "1 x [ 1 x [ 1 x [ 1 x [ 1 x [ 1 x [ 1 x [ 1 x [ 1 x [ 25 FLY ] ] ] ] ] ] ] ] ]"
            << "column 53: groups nested at most 8 deep; this [ is the 9th";
        QTest::newRow("a deep group beside the rest is told once")
            << "100 FREE\n2 x [ 2 x [ 2 x [ 2 x [ 2 x [ 2 x [ 2 x [ 2 x [ 2 x [ 25 FLY\n] ] ] ] ] ] ] ] "
               "]\nREST :3"
            << "line 2, column 53: groups nested at most 8 deep; this [ is the 9th\n"
               "line 4, column 8: a rest needs minutes and seconds, for example REST :30";
        QTest::newRow("error on line 2") << "100 FREE\n4 x 100 @ 1:30"
                                         << "line 2, column 9: a stroke, for example FREE";
        // A bad line does not end the reading, so one pass reports them all; the good line between
        // them adds nothing.
        QTest::newRow("every error listed")
            << "4 x 100 @ 1:30\n100 FREE\nREST :3"
            << "line 1, column 9: a stroke, for example FREE\n"
               "line 3, column 8: a rest needs minutes and seconds, for example REST :30";
    }

    void refusesLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const Notation::Set set = Notation::read(text);
        QVERIFY(!set.ok());
        // One error empties the result, even if other lines were good, so a caller cannot take
        // over half a set.
        QVERIFY(set.rows.isEmpty());
        QCOMPARE(set.errorTexts().join('\n'), error);
    }

    // No text of any depth or length may exhaust the reader: the deep group is told at the [ that
    // goes past the limit, once, with its line and column, and nothing is read.
    void refusesDeepNestingOfAnyDepth_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("lines");
        // 9 is the first depth past the limit. The large ones would use up the stack of a reader
        // that went one call deeper for every [.
        for (int depth : {9, 100, 12000, 200000})
            for (bool lines : {false, true})
                QTest::addRow("%d %s", depth, lines ? "lines" : "one line") << depth << lines;
    }

    void refusesDeepNestingOfAnyDepth()
    {
        QFETCH(int, depth);
        QFETCH(bool, lines);
        QString text;
        for (int i = 0; i < depth; ++i)
            text += lines ? QStringLiteral("2 x [\n") : QStringLiteral("2 x [ ");
        text += QStringLiteral("25 FLY");
        for (int i = 0; i < depth; ++i)
            text += lines ? QStringLiteral("\n]") : QStringLiteral(" ]");
        // The limit must hold in both modes, since Expand treats the outermost group differently.
        for (Notation::Group groups : {Notation::Group::WholeSet, Notation::Group::Expand}) {
            const Notation::Set set = Notation::read(text, groups);
            QVERIFY(set.rows.isEmpty());
            QCOMPARE(set.errorTexts(),
                     QStringList{(lines ? QStringLiteral("line 9, column 5") : QStringLiteral("column 53")) +
                                 QStringLiteral(": groups nested at most 8 deep; this [ is the 9th")});
        }
        // Unclosed as well: the reader still ends, and says where the text ran out.
        const QString unclosed = text.left(text.indexOf(QStringLiteral("25 FLY")) + 6);
        QVERIFY(!Notation::read(unclosed).ok());
        // A workout text holds sets in the same notation, so the same depth has to be survived on
        // that way in too.
        QVERIFY(!library::WorkoutText::read(QStringLiteral("WORKOUT DEEP\n\nMAIN / DEEP\n") + text).ok());
    }

    // Every row the library can hold prints to a text that reads back to the same row, field for
    // field (the count included), at the ends of every range: in memory, and stored in SET and read
    // back from it.
    void everyRowShapeRoundTrips_data()
    {
        QTest::addColumn<QList<IntervalRow>>("rows");
        QTest::addColumn<long long>("setRepeats");
        // No time, seconds above 59, a leading zero, and the most minutes that three and four
        // digits can hold. Each display has to come back exactly as written.
        const QStringList times{"",     ":00",  ":05",    ":45",     ":90",    "0:45",
                                "1:30", "1:75", "999:99", "1666:39", "9999:59"};
        // Most of these would be misread without quotes: a direction as the last word, a time, a
        // slash, a comment sign, brackets, two blanks in a row or a keyword. The last one is 15
        // characters long, the most a stroke may have.
        const QStringList strokes{"FREE",        "X",    "ÉCHO ñ ü", "Free",           "KICK DOWN",
                                  "FLY UP",      "1:30", "A/B",      "#1 [X] @",       "\"Q\"",
                                  "PULL  DRILL", "REST", "PAUSE",    "15 CHARS LONG!!"};
        for (bool down : {false, true}) {
            const char* dir = down ? "down" : "up";
            // The minutes before a leading colon are empty and count as 0, so ":45" and "0:45"
            // both give 45 seconds while their displays differ.
            for (const QString& time : times) {
                // The display kept as written, the seconds as minutes times 60 plus the last two.
                const long long asWritten = time.isEmpty() ? 0
                                                           : time.section(':', 0, 0).toLongLong() * 60 +
                                                                 time.section(':', 1).toLongLong();
                QTest::addRow("swim and rest %s @ %s", dir, qPrintable(time))
                    << QList<IntervalRow>{IntervalRow::swim(1, 1, 0, "FREE", time, asWritten, down),
                                          IntervalRow::rest(2, time, asWritten, down)}
                    << 1LL;
            }
            // 500 repeats and a distance of 99975 are both the upper limits, so this row also has
            // to fit the table's columns when it is saved.
            QTest::addRow("the largest row %s", dir)
                << QList<IntervalRow>{IntervalRow::swim(1, 500, 99975, "FREE", ":45", 45, down)} << 1LL;
            QTest::addRow("set repeats 500 %s", dir)
                << QList<IntervalRow>{IntervalRow::swim(1, 4, 50, "FREE", ":45", 45, down),
                                      IntervalRow::rest(2, "1:00", 60, down)}
                << 500LL;
            // Set repeats of 0 go along with every stroke, which makes the printer use the group
            // form, as text without a group reads as 1.
            for (const QString& stroke : strokes)
                QTest::addRow("stroke %s %s", qPrintable(stroke), dir)
                    << QList<IntervalRow>{IntervalRow::swim(1, 4, 100, stroke, "1:30", 90, down)} << 0LL;
        }
        // pause leaves the count empty. Cell 5 holds it and is set by hand to get the other two
        // kinds.
        IntervalRow up = IntervalRow::pause(2);
        up.cells[5] = "U";
        IntervalRow down = IntervalRow::pause(3);
        down.cells[5] = "D";
        QTest::newRow("pauses without a count, up and down")
            << QList<IntervalRow>{IntervalRow::swim(1, 1, 25, "FREE", "", 0, false), IntervalRow::pause(2),
                                  up, down}
            << 3LL;
    }

    void everyRowShapeRoundTrips()
    {
        QFETCH(QList<IntervalRow>, rows);
        QFETCH(long long, setRepeats);
        // A failed check inside the lambda returns from the lambda alone, so the caller has to ask
        // whether the test has failed.
        const auto roundTrip = [](long long repeats, const QList<IntervalRow>& shape) {
            const QString text = Notation::set(repeats, shape);
            const Notation::Set read = Notation::read(text);
            QVERIFY2(read.ok(), qPrintable(text + read.errorTexts().join('\n')));
            QCOMPARE(read.setRepeats, repeats);
            // Compared as text first, because a failure then shows the differing rows; sameRows on
            // its own would just say no.
            QStringList want;
            QStringList got;
            for (const IntervalRow& r : shape)
                want << describe(r);
            for (const IntervalRow& r : read.rows)
                got << describe(r);
            QCOMPARE(got, want);
            QVERIFY(Notation::sameRows(read.rows, shape));
            // Printing what was read must give the same text again, so the printed form is stable.
            QCOMPARE(Notation::set(read.setRepeats, read.rows), text);
        };
        roundTrip(setRepeats, rows);
        // Without this the test would go on to save rows that have already failed in memory.
        if (QTest::currentTestFailed())
            return;
        // Stored and read back from the table: what export-text prints and import-text reads.
        openSample();
        // The last two members stay empty because the set is new and replaces none.
        library::SetLibrary::Draft draft{"SHAPES", "SHAPE", setRepeats, rows, {}, {}};
        QCOMPARE(m_library->save(draft), library::SetLibrary::SaveResult::Saved);
        const auto stored = m_library->read("SHAPES", "SHAPE");
        QCOMPARE(stored.rows.size(), rows.size());
        // Uses the rows as the table returned them, so a value changed by its column shows up here
        // and not in the first pass.
        roundTrip(stored.setRepeats, stored.rows);
        closeSample();
    }

    void printsCanonicalText_data()
    {
        QTest::addColumn<QString>("text");
        // An upward count is left out for swims and rests, being the default, while DOWN is
        // written. Each row ends with a line break.
        QTest::addColumn<QString>("printed");
        QTest::newRow("swim") << "8x50free@:45"
                              << "8 x 50 FREE @ :45\n";
        QTest::newRow("distance alone") << "200 PULL @ 3:30 down"
                                        << "1 x 200 PULL @ 3:30 DOWN\n";
        // The s is not kept: 90s is stored as :90 and printed that way.
        QTest::newRow(":90 stays") << "4x50 FREE@90s"
                                   << "4 x 50 FREE @ :90\n";
        QTest::newRow("1:75 stays") << "4x50 FREE@1:75"
                                    << "4 x 50 FREE @ 1:75\n";
        QTest::newRow("rest and pause") << "r:30 down / PAUSE / REST"
                                        << "REST :30 DOWN\nPAUSE\nREST\n";
        // A set swum more than once is printed as a group with its rows indented by two blanks; a
        // set swum once has no brackets.
        QTest::newRow("set repeats") << "3 x [4 x 50 KICK @ 1:00 / 200 PULL @ 3:30]"
                                     << "3 x [\n  4 x 50 KICK @ 1:00\n  1 x 200 PULL @ 3:30\n]\n";
        // Two quotes inside a quoted stroke stand for one, so the last stroke is A "B" and is
        // printed with its quotes doubled again.
        QTest::newRow("quoted strokes") << "1 x 50 \"Free\" / 1 x 50 \"KICK DOWN\" / 1 x 50 \"A \"\"B\"\"\""
                                        << "1 x 50 \"Free\"\n1 x 50 \"KICK DOWN\"\n1 x 50 \"A \"\"B\"\"\"\n";
    }

    void printsCanonicalText()
    {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        const Notation::Set set = Notation::read(text);
        QVERIFY2(set.ok(), qPrintable(set.errorTexts().join('\n')));
        QCOMPARE(Notation::set(set.setRepeats, set.rows), printed);
        // Canonical text has to mean the same as the text it came from, not just look right.
        const Notation::Set again = Notation::read(printed);
        QCOMPARE(describe(again), describe(set));
    }

    // Random sets of every kind of row the set editor makes: print -> read gives the same rows, and
    // read -> print -> read is stable.
    void randomSetsRoundTrip()
    {
        // The fixed seed gives the same sets on every run, so a failing set can be produced again.
        QRandomGenerator random(17);
        const QStringList strokes = {"FREE",   "IM",   "BACK KICK", "Free",        "FLY UP",
                                     "A/B",    "1:30", "#1",        "[X]",         "PULL \"P\"",
                                     "BREAST", "UP",   "X",         "KICK  DRILL", "ÉCHO"};
        for (int round = 0; round < 2000; ++round) {
            QList<IntervalRow> rows;
            const int n = 1 + int(random.bounded(12));
            for (int i = 0; i < n; ++i) {
                // Out of ten, 0 makes a pause, 1 a rest and the other eight a swim.
                const int kind = int(random.bounded(10));
                const bool down = random.bounded(2) == 1;
                // One in five has no time. The others are typed as 0 to 99999, up to five digits,
                // the most a typed time may have.
                const QString typed =
                    random.bounded(5) == 0 ? QString() : QString::number(random.bounded(100000));
                const auto time = library::TimeEntry::fromTyped(typed);
                if (kind == 0) {
                    rows << IntervalRow::pause(i + 1);
                    // All three counts of a pause occur, the empty one included, as text has to
                    // keep them apart.
                    rows.last().cells[5] = QStringList{"", "U", "D"}.at(int(random.bounded(3)));
                } else if (kind == 1 && random.bounded(4) == 0) {
                    // Seconds typed with an s, up to the longest: 99999s is 1666:39.
                    const Notation::Set typedSeconds =
                        Notation::read(QStringLiteral("REST %1s").arg(random.bounded(100000)));
                    QVERIFY(typedSeconds.ok());
                    rows << typedSeconds.rows.first();
                    // The row was read from a text of its own and so has id 1; it needs the id of
                    // its place in this set.
                    rows.last().id = i + 1;
                } else if (kind == 1)
                    rows << IntervalRow::rest(i + 1, time.display, time.seconds, down);
                else
                    rows << IntervalRow::swim(i + 1, 1 + int(random.bounded(500)), int(random.bounded(99976)),
                                              strokes.at(int(random.bounded(strokes.size()))), time.display,
                                              time.seconds, down);
            }
            // bounded leaves out its upper end, so one set in four gets 0 to 500 repeats. The rest
            // get 1 and are printed without a group.
            const long long setRepeats = random.bounded(4) == 0 ? random.bounded(501) : 1;
            const QString text = Notation::set(setRepeats, rows);
            const Notation::Set read = Notation::read(text);
            QVERIFY2(read.ok(), qPrintable(text + read.errorTexts().join('\n')));
            QCOMPARE(read.setRepeats, setRepeats);
            QVERIFY2(Notation::sameRows(read.rows, rows), qPrintable(text));
            QCOMPARE(Notation::set(read.setRepeats, read.rows), text);
        }
    }

    // A text is stored whole or not at all: a set that does not fit the library's columns, found
    // only as it is stored, takes back the sets stored before it in the same text.
    void aWorkoutTextIsStoredWholeOrNotAtAll()
    {
        openSample();
        // Every number here is within the notation's limits. Only the total is too large: 500 x 99
        // x 500 x 99975 is 2,474,381,250,000, which shows when the set is stored and not when it
        // is read.
        const QString text = "WORKOUT TOO BIG\n"
                             "\n"
                             "MAIN / FITS\n"
                             "4 x 100 FREE @ 1:30\n"
                             "\n"
                             "MAIN / DOES NOT FIT\n"
                             "500 x [ 99 x [ 500 x 99975 FREE @ 999:99 ] ]\n";
        const QStringList errors = library::WorkoutText::store(*m_session, text);
        QCOMPARE(errors,
                 QStringList{"line 6, column 1: a set whose rows and totals fit the library's columns"});
        QVERIFY(!m_library->setNames("MAIN").contains("FITS"));
        QVERIFY(!m_library->setNames("MAIN").contains("DOES NOT FIT"));
        // Opened on the same session, so it looks at the same tables the text was stored into.
        library::WorkoutLibrary workouts(*m_session);
        QVERIFY(!workouts.names().contains("TOO BIG"));

        // The same text with a set that fits is stored, its sets with it.
        QVERIFY(library::WorkoutText::store(
                    *m_session, QString(text).replace("500 x [ 99 x [ 500 x 99975 FREE @ 999:99 ] ]",
                                                      "2 x [ 99 x [ 4 x 100 FREE ] ]"))
                    .isEmpty());
        QVERIFY(m_library->setNames("MAIN").contains("FITS"));
        // The inner group is written out as 99 rows and the outer one becomes the set repeats of
        // 2.
        QCOMPARE(m_library->read("MAIN", "DOES NOT FIT").rows.size(), 99);
        QCOMPARE(m_library->read("MAIN", "DOES NOT FIT").setRepeats, 2);
        // One row for each set named in the text.
        QCOMPARE(workouts.read("TOO BIG").rows.size(), 2);
        closeSample();
    }

    // A stored set enters the workout with the totals the library holds for it, named alone or
    // written out with its own rows; a new set with the totals of its rows.
    void aWorkoutTextTakesTheStoredTotals()
    {
        openSample();
        store::Table& set = m_library->setTable();
        // Writes totals into every record of a set that its rows do not add up to. SPRINT 8X25
        // really comes to 400, so 450 in the workout can only have been taken from the stored
        // totals.
        const auto holdTotals = [&](const QString& category, const QString& name, int distance, int seconds) {
            m_session->inOneUnit([&] {
                // A set has one record for each of its rows, and all of them carry the totals, so
                // all are changed in one unit.
                for (qint64 recno : m_library->records(category, name)) {
                    set.go(recno);
                    set.replace("SET_DIST", distance);
                    set.replace("SET_LENGTH", seconds);
                }
            });
        };
        holdTotals("SPRINT", "SPRINT 8X25", 450, 800);
        holdTotals("COOL DOWN", "EASY 200", 250, 300);
        const QString text = "WORKOUT TOTALS\n"
                             "\n"
                             "SPRINT 8X25\n"
                             "\n"
                             "COOL DOWN / EASY 200\n"
                             "200 BACK @ 4:00\n"
                             "\n"
                             "MAIN / NEW FOUR\n"
                             "4 x 100 FREE @ 1:30\n";
        QCOMPARE(library::WorkoutText::store(*m_session, text), QStringList());
        // The last two columns are the workout's totals, the same in each of its rows: 450 + 250 +
        // 400 = 1100 and 800 + 300 + 360 = 1460. NEW FOUR has no stored totals, so its rows give 4
        // x 100 = 400 and 4 x 90 = 360.
        const QList<QList<QVariant>> expected{{"SPRINT 8X25", 450.0, 800.0, 1100.0, 1460.0},
                                              {"EASY 200", 250.0, 300.0, 1100.0, 1460.0},
                                              {"NEW FOUR", 400.0, 360.0, 1100.0, 1460.0}};
        QCOMPARE(workoutRowsOf("TOTALS"), expected);
        closeSample();
    }

    // Every set of a library: the text of each stored set reads back to its stored rows.
    void everyStoredSetRoundTrips()
    {
        openSample();
        // A failed check in the helper returns from the helper alone, so closeSample still runs.
        checkEveryStoredSet();
        closeSample();
#ifdef VORNELLA_HAVE_GENERATOR
        QTemporaryDir dir;
        bench::generateLibrary(dir.path(), 100000, 10);
        // A session of its own on the generated folder; the sample has been closed by now.
        core::Installation installation(dir.path());
        store::Session session(installation.mainDir(), installation.dataDir());
        auto& set = session.GF("0", "SET", true);
        QHash<QString, QPair<long long, QList<IntervalRow>>> sets;
        // A QHash has no fixed order, so the names are also kept in the order they first appear,
        // and the sets are checked in that order.
        QStringList order;
        // Record numbers start at 1. One pass over the table collects the rows of all sets,
        // without a search for each name.
        for (qint64 r = 1; r <= set.recordCount(); ++r) {
            set.go(r);
            const QString name = set.text("NAME").trimmed();
            if (!sets.contains(name)) {
                order << name;
                // The set repeats come from the first record of a name. The field is read as a
                // floating-point number and rounded to a whole one.
                sets.insert(name, {qRound64(set.number("SET_REP")), {}});
            }
            // The rows of a set are numbered in record order, and the number of rows collected so
            // far gives the next id.
            sets[name].second << IntervalRow::fromRecord(int(sets[name].second.size()) + 1, set);
        }
        // Makes sure the loop below has many sets to check, since it would pass without a word on
        // an empty table.
        QCOMPARE(sets.size() > 10000, true);
        for (const QString& name : order) {
            const auto& s = sets.value(name);
            const QString text = Notation::set(s.first, s.second);
            const Notation::Set read = Notation::read(text);
            QVERIFY2(read.ok() && read.setRepeats == s.first && Notation::sameRows(read.rows, s.second),
                     qPrintable(name + "\n" + text));
        }
#endif
    }

private:
    // Goes through the library's own lists of categories and names, so it checks what a user of
    // the library can reach. Repeats and rows are compared separately, and a failure shows the
    // printed text.
    void checkEveryStoredSet()
    {
        for (const QString& category : m_library->categories())
            for (const QString& name : m_library->setNames(category)) {
                const auto stored = m_library->read(category, name);
                const QString text = Notation::set(stored.setRepeats, stored.rows);
                const Notation::Set read = Notation::read(text);
                QVERIFY2(read.ok(), qPrintable(text + read.errorTexts().join('\n')));
                QCOMPARE(read.setRepeats, stored.setRepeats);
                QVERIFY2(Notation::sameRows(read.rows, stored.rows), qPrintable(text));
            }
    }
};

// As the class stands in this source file, its moc output is included below.
QTEST_MAIN(TestNotation)
#include "tst_notation.moc"
