// A lane's pace on the send-offs of a workout's rows, and the cut that makes a lane end on time.
#include "library/LanePlan.h"
#include "library/PaceAdjustment.h"

#include <QTest>

using namespace vornella::library;

class TestPaceAdjustment : public QObject
{
    Q_OBJECT

private slots:
    void sendOffs_data();
    void sendOffs();
    void cutLimits();
};

void TestPaceAdjustment::sendOffs_data()
{
    QTest::addColumn<QString>("pace");
    QTest::addColumn<QString>("stroke");
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("paced");
    QTest::addColumn<QString>("shown");
    QTest::newRow("+10 on 100 @ 1:30") << "+10"
                                       << "FREE" << 100 << 90 << 100 << "1:40";
    QTest::newRow("+10 on 50 @ :45") << "+10"
                                     << "FREE" << 50 << 45 << 50 << ":50";
    QTest::newRow("+10 on 25: a half up") << "+10"
                                          << "FLY" << 25 << 20 << 23 << ":23";
    QTest::newRow("-10 on 25: a half down") << "-10"
                                            << "FLY" << 25 << 20 << 17 << ":17";
    QTest::newRow("+5 on 25: a quarter dropped") << "+5"
                                                 << "FLY" << 25 << 20 << 21 << ":21";
    QTest::newRow("+20 on 1500") << "+20"
                                 << "FREE" << 1500 << 1200 << 1500 << "25:00";
    QTest::newRow("110% of :45") << "110%"
                                 << "FREE" << 50 << 45 << 50 << ":50";
    QTest::newRow("90% of :45") << "90%"
                                << "FREE" << 50 << 45 << 41 << ":41";
    QTest::newRow("110% of an hour") << "110%"
                                     << "FREE" << 5000 << 3600 << 3960 << "66:00";
    QTest::newRow("REST stays") << "+10"
                                << "REST" << 0 << 60 << 60 << "1:00";
    QTest::newRow("REST stays at a percentage") << "120%"
                                                << " REST " << 0 << 60 << 60 << "1:00";
    QTest::newRow("PAUSE stays") << "-5"
                                 << "PAUSE" << 0 << 0 << 0 << ":00";
    QTest::newRow("down to nothing") << "-60"
                                     << "FREE" << 50 << 30 << 0 << ":00";
}

void TestPaceAdjustment::sendOffs()
{
    QFETCH(QString, pace);
    QFETCH(QString, stroke);
    QFETCH(int, distance);
    QFETCH(int, seconds);
    QFETCH(int, paced);
    QFETCH(QString, shown);
    const std::optional<PaceAdjustment> p = PaceAdjustment::read(pace);
    QVERIFY(p);
    QCOMPARE(p->text(), pace);
    QCOMPARE(p->sendOff(seconds, distance, stroke), paced);
    QCOMPARE(PaceAdjustment::displayTime(paced), shown);
}

void TestPaceAdjustment::cutLimits()
{
    // One set of 2 passes: a long first row, then 3 x 100 @ 1:40; start 6:00, 13:20 of swimming
    // and a minute after the set.
    const QList<LanePlan::Row> rows{{1, "MAIN", 2, 2, 200, "FREE", 200}, {1, "MAIN", 2, 3, 100, "FREE", 100}};
    LanePlan plan(rows, PaceAdjustment());
    QCOMPARE(plan.length(), 2 * (400 + 300));
    QCOMPARE(plan.endFrom(6 * 3600), 6 * 3600 + 1400 + 60);
    // Ending at 6:24:20, by 6:20 it must save 201 s: a 100 (200 s over both passes) twice, never
    // the first row.
    QVERIFY(plan.fitTo(6 * 3600, 6 * 3600 + 20 * 60));
    QCOMPARE(plan.cutTexts(), QStringList{"2 x 100 FREE FROM MAIN (SET 1)"});
    QCOMPARE(plan.rows().at(1).repeats, 1);
    QCOMPARE(plan.rows().at(0).repeats, 2);
    QCOMPARE(plan.endFrom(6 * 3600), 6 * 3600 + 17 * 60 + 40);
    // By 6:16 it would take a third 100, and a row never goes below one repetition: no cut fits,
    // and the lane stays whole.
    QVERIFY(!plan.fitTo(6 * 3600, 6 * 3600 + 16 * 60));
    QVERIFY(plan.cut().isEmpty());
    QCOMPARE(plan.rows().at(1).repeats, 3);
    // An end already met needs no cut.
    QVERIFY(plan.fitTo(6 * 3600, 6 * 3600 + 24 * 60));
    QVERIFY(plan.cut().isEmpty());
}

QTEST_GUILESS_MAIN(TestPaceAdjustment)
#include "tst_paceadjustment.moc"
