/*
 * Runs four conversions between seconds and time texts over tables of cases. CONVERT and HCONVERT
 * each turn a count of seconds into text, a clock and a total. GETTIME turns typed digits into a
 * display text, and Secon turns such a text back into seconds. Typed times are tested through both
 * in that order, and Secon is then tested alone on less regular texts.
 */
#include "core/TimeFormat.h"

#include <QTest>

using namespace vornella::core;

// The conversions with the tables the screens, printouts and board frames rely on. "_" stands for
// a blank in the expected texts.
class TestTimeFormat : public QObject
{
    Q_OBJECT

    static QString blanks(QString s) { return s.replace(QLatin1Char('_'), QLatin1Char(' ')); }

private slots:
    void clockAndTotalTexts_data()
    {
        QTest::addColumn<long long>("seconds");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("total");
        // Zero is the only row whose clock shows its minutes as 00. From 5 to 59 seconds the clock
        // leaves them blank, while the total still writes 00.
        QTest::newRow("0") << 0LL << "00:00"
                           << "00:00:00";
        QTest::newRow("5") << 5LL << "__:05"
                           << "___00:05";
        QTest::newRow("59") << 59LL << "__:59"
                            << "___00:59";
        QTest::newRow("90") << 90LL << "_1:30"
                            << "____1:30";
        QTest::newRow("600") << 600LL << "10:00"
                             << "___10:00";
        QTest::newRow("3599") << 3599LL << "59:59"
                              << "___59:59";
        QTest::newRow("3600") << 3600LL << "60:00"
                              << "___60:00";
        // Both texts still count in minutes here, 60 * 60 + 59, although the hour has passed.
        QTest::newRow("3659") << 3659LL << "60:59"
                              << "___60:59";
        // With 1 hour, 1 minute and 1 second the clock has changed to hours:minutes.seconds, its
        // minutes padded with a blank; the total pads them with a zero and keeps the colon.
        QTest::newRow("3661") << 3661LL << "_1:_1.01"
                              << "_1:01:01";
        QTest::newRow("5400") << 5400LL << "_1:30.00"
                              << "_1:30:00";
        QTest::newRow("7200") << 7200LL << "_2:_0.00"
                              << "_2:00:00";
        QTest::newRow("36000") << 36000LL << "10:_0.00"
                               << "10:00:00";
        // A negative count shows no sign but what is left of a minute: 60 - 3 = 57, and 60 - 59 =
        // 1 in the next row.
        QTest::newRow("-3") << -3LL << "__:57"
                            << "___00:57";
        QTest::newRow("-59") << -59LL << "__:01"
                             << "___00:01";
    }

    void clockAndTotalTexts()
    {
        QFETCH(long long, seconds);
        QFETCH(QString, clock);
        QFETCH(QString, total);
        QCOMPARE(CONVERT(seconds), blanks(clock));
        QCOMPARE(HCONVERT(seconds), blanks(total));
    }

    void typedTimes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("display");
        QTest::addColumn<long long>("seconds");
        QTest::newRow("nothing") << ""
                                 << "_____" << 0LL;
        QTest::newRow("5") << "5"
                           << "__:05" << 5LL;
        QTest::newRow("45") << "45"
                            << "__:45" << 45LL;
        QTest::newRow("90") << "90"
                            << "__:90" << 90LL;
        QTest::newRow("130") << "130"
                             << "_1:30" << 90LL;
        // The last two digits are seconds and those before them minutes, with no carry above 59:
        // 190 shows as 1:90 and counts 60 + 90 = 150.
        QTest::newRow("190") << "190"
                             << "_1:90" << 150LL;
        QTest::newRow("1234") << "1234"
                              << "12:34" << 754LL;
        // Three digits of minutes widen the text to six characters: 123 * 60 + 45 = 7425.
        QTest::newRow("12345") << "12345"
                               << "123:45" << 7425LL;
        QTest::newRow("blanks around") << "  130 "
                                       << "_1:30" << 90LL;
    }

    void typedTimes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, display);
        QFETCH(long long, seconds);
        QCOMPARE(GETTIME(typed), blanks(display));
        // Secon gets GETTIME's own padded result, so blank minutes have to count as zero.
        QCOMPARE(Secon(GETTIME(typed)), seconds);
    }

    void displayTimesToSeconds_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<long long>("seconds");
        QTest::newRow("no colon") << "75" << 75LL;
        // Only the first two parts count: 1 * 60 + 2 = 62, and the 03 is ignored.
        QTest::newRow("two colons") << "1:02:03" << 62LL;
        QTest::newRow("empty minutes") << ":30" << 30LL;
        QTest::newRow("empty seconds") << "2:" << 120LL;
        QTest::newRow("blanks") << "  1: 05" << 65LL;
        QTest::newRow("empty") << "" << 0LL;
    }

    void displayTimesToSeconds()
    {
        QFETCH(QString, display);
        QFETCH(long long, seconds);
        QCOMPARE(Secon(display), seconds);
    }
};

QTEST_GUILESS_MAIN(TestTimeFormat)
#include "tst_timeformat.moc"
