// The deck display's cues on the lane engine with a manual clock: the cue and the texts of a lane
// row at chosen counted seconds, and the beeps asked of the sound at each counted second.
#include "deck/DeckCues.h"
#include "deck/DeckSound.h"
#include "RunFixture.h"

#include <QTest>

using namespace vornella;
using deck::Cue;

namespace {

// Lane 1: MAIN 2 x 100 FREE on :10 down, then a PAUSE row, then KICK 1 x 50 on :08 up (the last
// row). Lane 2: the same, loaded and left stopped, put on hold at second 3. Lane 3: no rows.
// Lane 4: WARM, 2 passes of 1 x 50 FREE on :05.
QList<LaneRowFixture> laneOne()
{
    return {{QStringLiteral("MAIN"), 1, 2, 100, QStringLiteral("FREE"), 10, QStringLiteral("D"), 1, 1},
            {QStringLiteral("MAIN"), 1, 0, 0, QStringLiteral("PAUSE"), 0, QStringLiteral("D"), 2, 1},
            {QStringLiteral("KICK"), 1, 1, 50, QStringLiteral("KICK"), 8, QStringLiteral("U"), 1, 2}};
}

struct Deck
{
    RunFixture run;
    struct Recorder : deck::DeckSound
    {
        QList<QPair<long long, Beep>> beeps;
        const run::LaneRunEngine* engine = nullptr;
        void play(Beep beep) override { beeps.append({engine->countedSeconds(), beep}); }
    } sound;
    std::unique_ptr<deck::DeckCues> cues;

    explicit Deck(int amber = 5, bool withSound = false)
    {
        run.lane(1, laneOne());
        run.lane(2, laneOne());
        run.lane(3, {});
        run.lane(4, {{QStringLiteral("WARM"), 2, 1, 50, QStringLiteral("FREE"), 5}});
        sound.engine = &run.engine;
        cues = std::make_unique<deck::DeckCues>(run.engine, amber, withSound ? &sound : nullptr);
        run.start();
        run.engine.laneButton(1);
    }

    // Runs to counted second s of the script: the pause of lane 1 released at second 22, lane 2
    // put on hold at second 3.
    void runTo(long long s)
    {
        while (run.engine.countedSeconds() < s) {
            run.seconds(1);
            if (run.engine.countedSeconds() == 3)
                run.engine.setHold(2, true);
            if (run.engine.countedSeconds() == 22)
                run.engine.laneButton(1);
        }
    }
};

} // namespace

class TestDeckCues : public QObject
{
    Q_OBJECT

private slots:
    void cueAtCountedSecond_data()
    {
        QTest::addColumn<int>("amber");
        QTest::addColumn<int>("lane");
        QTest::addColumn<int>("second");
        QTest::addColumn<Cue>("cue");
        QTest::addColumn<QString>("clock");
        QTest::addColumn<QString>("rep");

        QTest::newRow("counting") << 5 << 1 << 1 << Cue::Normal << "  :09"
                                  << "REP 2/2";
        QTest::newRow("six seconds before: not yet amber") << 5 << 1 << 4 << Cue::Normal << "  :06"
                                                           << "REP 2/2";
        QTest::newRow("amber from five seconds before") << 5 << 1 << 5 << Cue::Amber << "  :05"
                                                        << "REP 2/2";
        QTest::newRow("amber to the last second") << 5 << 1 << 9 << Cue::Amber << "  :01"
                                                  << "REP 2/2";
        QTest::newRow("green at the send-off") << 5 << 1 << 10 << Cue::Go << "00:00"
                                               << "REP 1/2";
        QTest::newRow("one counted second of green") << 5 << 1 << 11 << Cue::Normal << "  :09"
                                                     << "REP 1/2";
        QTest::newRow("amber off") << 0 << 1 << 9 << Cue::Normal << "  :01"
                                   << "REP 2/2";
        QTest::newRow("ten amber seconds") << 10 << 1 << 1 << Cue::Amber << "  :09"
                                           << "REP 2/2";
        QTest::newRow("a PAUSE row waits") << 5 << 1 << 20 << Cue::Wait << "WAIT"
                                           << "";
        QTest::newRow("released, it runs into its send-off") << 5 << 1 << 22 << Cue::Normal << "  :00"
                                                             << "REP 1";
        QTest::newRow("the released pause is a send-off") << 5 << 1 << 23 << Cue::Go << "  :00"
                                                          << "REP 1/1";
        QTest::newRow("counting up") << 5 << 1 << 25 << Cue::Normal << "  :02"
                                     << "REP 1/1";
        QTest::newRow("amber counting up") << 5 << 1 << 26 << Cue::Amber << "  :03"
                                           << "REP 1/1";
        QTest::newRow("the last repetition ends: done") << 5 << 1 << 31 << Cue::Done << "DONE"
                                                        << "";
        QTest::newRow("a lane loaded and not started") << 5 << 2 << 2 << Cue::Stop << "  :00"
                                                       << "REP 2/2";
        QTest::newRow("a lane on hold") << 5 << 2 << 4 << Cue::Hold << "HOLD"
                                        << "REP 2/2";
        QTest::newRow("a lane without rows") << 5 << 3 << 4 << Cue::Empty << ""
                                             << "";
    }

    void cueAtCountedSecond()
    {
        QFETCH(int, amber);
        QFETCH(int, lane);
        QFETCH(int, second);
        QFETCH(Cue, cue);
        QFETCH(QString, clock);
        QFETCH(QString, rep);
        Deck d(amber);
        d.runTo(second);
        const deck::DeckRow row = d.cues->row(lane);
        QCOMPARE(row.cue, cue);
        QCOMPARE(row.clock, clock);
        QCOMPARE(row.rep, rep);
    }

    // The texts beside the clock: the set, its passes, the swim and what comes next, another pass
    // of a set included.
    void rowTexts()
    {
        Deck d;
        d.run.engine.laneButton(4);
        d.runTo(1);
        deck::DeckRow one = d.cues->row(1);
        QCOMPARE(one.set, QStringLiteral("MAIN"));
        QCOMPARE(one.passes, QStringLiteral("SET 1/1"));
        QCOMPARE(one.swim, QStringLiteral("100 FREE"));
        QCOMPARE(one.next, QStringLiteral("NEXT PAUSE"));
        const deck::DeckRow warm = d.cues->row(4);
        // Passes and repetitions counted as the lane screen counts them: what is left of the total.
        QCOMPARE(warm.passes, QStringLiteral("SET 2/2"));
        QCOMPARE(warm.passes.mid(4),
                 QString(d.run.engine.lane_state.SET_REP[4].text).remove(QLatin1Char(' ')));
        QCOMPARE(one.rep.mid(4), QString(d.run.engine.lane_state.INT_REP[1].text).remove(QLatin1Char(' ')));
        QCOMPARE(warm.next, QStringLiteral("NEXT 1 x 50 FREE @ :05"));
        d.runTo(5);
        QCOMPARE(d.cues->row(4).passes, QStringLiteral("SET 1/2"));
        QCOMPARE(d.cues->row(4).next, QStringLiteral("LAST INTERVAL"));
        d.runTo(24);
        one = d.cues->row(1);
        QCOMPARE(one.set, QStringLiteral("KICK"));
        QCOMPARE(one.swim, QStringLiteral("50 KICK"));
        QCOMPARE(one.next, QStringLiteral("LAST INTERVAL"));
    }

    // Three short beeps into a send-off and a long one at it; none into a PAUSE row or the end of the
    // workout; one beep a second for two lanes that send off together; none for a muted lane.
    void beeps()
    {
        using Beep = deck::DeckSound::Beep;
        const QList<QPair<long long, Beep>> lane1 = {{7, Beep::Short},  {8, Beep::Short},  {9, Beep::Short},
                                                     {10, Beep::Long},  {17, Beep::Short}, {18, Beep::Short},
                                                     {19, Beep::Short}, {23, Beep::Long},  {28, Beep::Short},
                                                     {29, Beep::Short}, {30, Beep::Short}};
        {
            Deck d(5, true);
            d.runTo(40);
            QCOMPARE(d.sound.beeps, lane1);
        }
        {
            // Lane 2 started with lane 1 runs the same seconds.
            Deck d(5, true);
            d.run.engine.laneButton(2);
            d.run.seconds(12);
            QCOMPARE(d.sound.beeps, lane1.mid(0, 4));
        }
        {
            Deck d(5, true);
            d.cues->setMuted(1, true);
            d.runTo(40);
            QVERIFY(d.sound.beeps.isEmpty());
            QVERIFY(d.cues->muted(1));
        }
        {
            // Sound off: nothing is asked of it.
            Deck d(5, false);
            d.runTo(12);
            QVERIFY(d.sound.beeps.isEmpty());
        }
    }

    // Between counted seconds the display is told nothing: it has nothing to paint and no clock of
    // its own.
    void quietBetweenSeconds()
    {
        Deck d;
        int changes = 0;
        d.cues->setOnChange([&changes] { ++changes; });
        d.runTo(3);
        changes = 0;
        int calls = 0;
        while (!d.run.engine.UP_CLK()) {
            d.run.clock.advance(0.09);
            ++calls;
        }
        QVERIFY(calls >= 8);
        // The counted second itself: one lane stepped, then the second told.
        QVERIFY(changes >= 2);
        const int atSecond = changes;
        for (int i = 0; i < 7; ++i) {
            d.run.clock.advance(0.09);
            QVERIFY(!d.run.engine.UP_CLK());
        }
        QCOMPARE(changes, atSecond);
    }

    // The display goes with the run: a watcher removed is told nothing more.
    void watcherRemoved()
    {
        RunFixture run;
        run.lane(1, laneOne());
        int changes = 0;
        {
            deck::DeckCues cues(run.engine, 5);
            cues.setOnChange([&changes] { ++changes; });
            run.start();
            run.engine.laneButton(1);
            run.seconds(2);
            QVERIFY(changes > 0);
        }
        const int before = changes;
        run.seconds(2);
        QCOMPARE(changes, before);
        // The screen's own view is still told.
        QVERIFY(run.view.refreshed.at(1) > 0);
    }
};

QTEST_MAIN(TestDeckCues)
#include "tst_deckcues.moc"
