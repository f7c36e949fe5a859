// Speed groups: one workout on several lanes, each at its own pace, and a practice that ends on time.
// Lane files built with a pace hold exactly the paced send-offs, a lane without one is the lane file
// it always was, the end times and the cut of a hand-counted example, and the refusals.
#include "core/ScriptedDialogs.h"
#include "EmptyLibraryFixture.h"
#include "library/WorkoutText.h"
#include "run/LaneSettings.h"
#include "run/ScoreboardSetup.h"
#include "SlotWorkoutFixture.h"

#include <cmath>
#include <QCryptographicHash>
#include <QFile>
#include <QTest>

using namespace vornella;

namespace {

// WORK1 of SLOT as the setup built it before lanes had paces (its date bytes blanked): its size and
// SHA-256.
constexpr qint64 kPlainSlotSize = 2017;
const QByteArray kPlainSlotSha256 = "ead33eb35a580071a897ce88f0c9c82d281ae6e7f70c908788496c9610b2f1e4";

struct Library : EmptyLibraryFixture
{
    Library()
    {
        const QStringList errors = library::WorkoutText::store(*session, kSlotWorkout);
        if (!errors.isEmpty())
            qFatal("%s", qPrintable(errors.join('\n')));
        library::WorkoutText::store(*session, u"WORKOUT SPRINT\n\nSPRINT / SHORT\n8 x 25 FLY @ :20\n");
    }

    // An earlier visit to the setup: what body sets, then OK; false when OK refused.
    template <typename Body> bool visit(core::Dialogs& dialogs, Body body)
    {
        run::ScoreboardSetup setup(*session, settings, dialogs);
        setup.open();
        body(setup);
        const bool built = setup.build();
        setup.close(false);
        return built;
    }

    QByteArray file(const QString& table) const
    {
        QFile f(session->tablePath(table));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A table's file as built on any day: the date of its last change blanked.
    QByteArray undated(const QString& table) const
    {
        QByteArray bytes = file(table);
        if (bytes.size() > 4)
            bytes.replace(1, 3, QByteArray(3, '\0'));
        return bytes;
    }

    struct Row
    {
        QString name;
        long long intRep, dist, time, setLength;
        QString stroke, dispTime;
    };
    // The rows of a table (SET in its record order, or a lane file) as the test reads them.
    QList<Row> rows(const QString& table) const
    {
        auto t = store::Table::open(session->tablePath(table), store::Table::Access::ReadOnly);
        QList<Row> out;
        for (t->goTop(); !t->eof(); t->skip())
            out.append({t->text("NAME").trimmed(), qRound64(t->number("INT_REP")),
                        qRound64(t->number("DIST")), qRound64(t->number("TIME")),
                        qRound64(t->number("SET_LENGTH")), t->text("STROKE").trimmed(),
                        t->text("DISP_TIME").trimmed()});
        return out;
    }
    // SLOT's rows in workout order, as the library holds them.
    QList<Row> slotRows() const
    {
        const QList<Row> all = rows("SET");
        QList<Row> out;
        for (const char* set : {"WARM", "MAIN", "DOWN"})
            for (const Row& r : all)
                if (r.name == QLatin1String(set))
                    out.append(r);
        return out;
    }
};

long long at(int hours, int minutes, int seconds = 0)
{
    return hours * 3600LL + minutes * 60LL + seconds;
}

} // namespace

class TestLanePace : public QObject
{
    Q_OBJECT

private slots:
    void pacedLaneFilesHoldThePacedSendOffs();
    void laneWithoutPaceIsTodaysLaneFile();
    void endTimesAndTheCut();
    void refusedPaces_data();
    void refusedPaces();
    void refusedPaceBuildsNothing();
    void clearAllTakesThePacesToo();
};

void TestLanePace::pacedLaneFilesHoldThePacedSendOffs()
{
    Library lib;
    core::ScriptedDialogs dialogs;
    run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
    setup.open();
    const QStringList paces{"+10", "-5", "110%"};
    for (int n = 1; n <= 3; ++n) {
        setup.setLane(n, "SLOT");
        QVERIFY(setup.setPace(n, paces.at(n - 1)));
    }
    QVERIFY(setup.build());
    setup.close(false);
    QVERIFY(dialogs.asked.isEmpty());

    // Worked out here from the library's rows: seconds per 100 scaled to the distance, or the
    // percentage, rounded to the nearest second, halves away from zero; REST and PAUSE as stored.
    const QList<Library::Row> library = lib.slotRows();
    QCOMPARE(library.size(), 9);
    auto paced = [](int lane, const Library::Row& r) -> long long {
        if (r.stroke == "REST" || r.stroke == "PAUSE")
            return r.time;
        switch (lane) {
        case 1:
            return r.time + std::llround(10 * r.dist / 100.0);
        case 2:
            return r.time - std::llround(5 * r.dist / 100.0);
        default:
            return std::llround(r.time * 1.10);
        }
    };
    for (int n = 1; n <= 3; ++n) {
        const QList<Library::Row> lane = lib.rows(QStringLiteral("WORK%1").arg(n));
        QCOMPARE(lane.size(), library.size());
        for (qsizetype i = 0; i < lane.size(); ++i) {
            const Library::Row& l = lane.at(i);
            const Library::Row& r = library.at(i);
            QCOMPARE(l.name, r.name);
            QCOMPARE(l.stroke, r.stroke);
            QCOMPARE(l.intRep, r.intRep);
            QCOMPARE(l.time, paced(n, r));
            if (l.time != r.time)
                QCOMPARE(l.dispTime, QStringLiteral("%1:%2")
                                         .arg(l.time >= 60 ? QString::number(l.time / 60) : QString())
                                         .arg(l.time % 60, 2, 10, QLatin1Char('0')));
            else
                QCOMPARE(l.dispTime, r.dispTime);
        }
    }
    // The examples of the pace's own description, and REST and PAUSE untouched.
    const QList<Library::Row> plus10 = lib.rows("WORK1");
    QCOMPARE(plus10.at(4).dispTime, QStringLiteral("1:40")); // 2 x 100 @ 1:30
    QCOMPARE(plus10.at(5).dispTime, QStringLiteral(":50"));  // 8 x 50 @ :45
    QCOMPARE(plus10.at(2).time, 60LL);                       // REST 1:00
    QCOMPARE(plus10.at(6).time, 0LL);                        // PAUSE
    QCOMPARE(lib.rows("WORK2").at(5).time, 42LL);            // :45 - 2.5
    QCOMPARE(lib.rows("WORK3").at(5).time, 50LL);            // 110% of :45
    // The set's total in the lane file follows its rows: MAIN at +10 is 2 x (400 + 200 + 400).
    QCOMPARE(plus10.at(3).setLength, 2000LL);
    // The library is as it was.
    QCOMPARE(lib.slotRows().at(4).time, 90LL);
}

void TestLanePace::laneWithoutPaceIsTodaysLaneFile()
{
    Library lib;
    core::ScriptedDialogs dialogs;
    run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
    setup.open();
    QVERIFY(setup.setPractice(at(6, 0), at(7, 0)));
    for (int n = 1; n <= 3; ++n)
        setup.setLane(n, "SLOT");
    QVERIFY(setup.setPace(2, "+10"));
    QVERIFY(setup.setPace(3, "+20"));
    dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
    QVERIFY(setup.fit(3));
    QVERIFY(setup.build());
    setup.close(false);
    const QByteArray lane1 = lib.undated("WORK1");
    QCOMPARE(lane1.size(), kPlainSlotSize);
    QCOMPARE(QCryptographicHash::hash(lane1, QCryptographicHash::Sha256).toHex(), kPlainSlotSha256);
    QVERIFY(lib.undated("WORK2") != lane1);
}

void TestLanePace::endTimesAndTheCut()
{
    Library lib;
    const QByteArray libraryBefore = lib.file("SET");
    core::ScriptedDialogs dialogs;
    {
        run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
        setup.open();
        for (int n = 1; n <= 3; ++n)
            setup.setLane(n, "SLOT");
        QVERIFY(setup.setPace(2, "+10"));
        QVERIFY(setup.setPace(3, "+20"));
        // Without a start time a lane shows its length only.
        QCOMPARE(setup.timing(3).length, 3760LL);
        QVERIFY(!setup.timing(3).end);
        QVERIFY(setup.setPractice(at(6, 0), at(7, 0)));

        // The ends counted by hand in SlotWorkoutFixture.h.
        const QList<long long> lengths{3120, 3440, 3760};
        const QList<long long> ends{at(6, 55), at(7, 0, 20), at(7, 5, 40)};
        const QList<long long> over{0, 0, 5};
        for (int n = 1; n <= 3; ++n) {
            const run::ScoreboardSetup::Timing t = setup.timing(n);
            QVERIFY(t.loaded);
            QCOMPARE(t.length, lengths.at(n - 1));
            QCOMPARE(*t.end, ends.at(n - 1));
            QCOMPARE(t.minutesOver, over.at(n - 1));
            QVERIFY(!t.fitted && t.dropped.isEmpty());
        }
        QCOMPARE(run::ScoreboardSetup::clockText(*setup.timing(3).end), QStringLiteral(" 7:05 AM"));

        // The cut counted by hand in SlotWorkoutFixture.h, asked first.
        dialogs.answers.enqueue(core::Dialogs::Answer::No);
        QVERIFY(!setup.fit(3));
        QVERIFY(!setup.fitted(3));
        const QString question = dialogs.asked.last().text;
        QCOMPARE(dialogs.asked.last().title, QStringLiteral("FIT"));
        QVERIFY2(question.startsWith("LANE 3 ENDS AT 7:05 AM, 5 MINUTES AFTER THE END OF PRACTICE. TO END AT "
                                     "6:59 AM IT WILL DROP:\n\n1 x 100 FREE FROM MAIN (SET 2)\n"
                                     "1 x 100 BACK FROM DOWN (SET 3)\n\n"),
                 qPrintable(question));
        dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
        QVERIFY(setup.fit(3));
        const run::ScoreboardSetup::Timing fitted = setup.timing(3);
        QVERIFY(fitted.fitted && !fitted.cannotFit);
        QCOMPARE(fitted.dropped,
                 (QStringList{"1 x 100 FREE FROM MAIN (SET 2)", "1 x 100 BACK FROM DOWN (SET 3)"}));
        QCOMPARE(*fitted.end, at(6, 59, 40));
        QCOMPARE(fitted.minutesOver, 0LL);
        QVERIFY(setup.build());
        setup.close(false);
    }
    // The cut is in lane 3's file only; lane 2 and the library keep every repetition.
    const QList<Library::Row> lane3 = lib.rows("WORK3");
    QCOMPARE(lane3.at(3).intRep, 2LL); // MAIN's first row
    QCOMPARE(lane3.at(4).intRep, 1LL);
    QCOMPARE(lane3.at(8).intRep, 1LL);
    QCOMPARE(lane3.at(3).setLength, 2LL * (440 + 110 + 440));
    QCOMPARE(lib.rows("WORK2").at(4).intRep, 2LL);
    QCOMPARE(lib.file("SET"), libraryBefore);

    // The next visit shows every lane as it was left, from LANEPACE.
    run::ScoreboardSetup again(*lib.session, lib.settings, dialogs);
    again.open();
    QCOMPARE(again.pace(2), QStringLiteral("+10"));
    QCOMPARE(again.pace(3), QStringLiteral("+20"));
    QVERIFY(again.fitted(3) && !again.fitted(2));
    QCOMPARE(*again.practiceStart(), at(6, 0));
    QCOMPARE(*again.practiceEnd(), at(7, 0));
    QCOMPARE(again.timing(3).dropped.size(), 2);
    // A fit belongs to its workout; the pace to the lane.
    again.setLane(3, "SPRINT");
    QVERIFY(!again.fitted(3));
    QCOMPARE(again.pace(3), QStringLiteral("+20"));
    again.close(false);
}

void TestLanePace::refusedPaces_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // empty: refused
    QTest::newRow("seconds") << " + 10"
                             << "+10";
    QTest::newRow("fewer seconds") << "-5"
                                   << "-5";
    QTest::newRow("percentage") << "110 %"
                                << "110%";
    QTest::newRow("none") << ""
                          << "";
    QTest::newRow("plus nothing") << "+0"
                                  << "";
    QTest::newRow("a hundred percent") << "100%"
                                       << "";
    QTest::newRow("bare number") << "10" << QString();
    QTest::newRow("sign alone") << "+" << QString();
    QTest::newRow("too many seconds") << "+600" << QString();
    QTest::newRow("no percent") << "0%" << QString();
    QTest::newRow("too many percent") << "1000%" << QString();
    QTest::newRow("letters") << "+1O" << QString();
    QTest::newRow("a send-off of 0") << "-90" << QString(); // every swim row is at 1:30 a 100
    QTest::newRow("below 0") << "-300" << QString();
}

void TestLanePace::refusedPaces()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Library lib;
    core::ScriptedDialogs dialogs;
    run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
    setup.open();
    setup.setLane(1, "SLOT");
    QVERIFY(setup.setPace(1, "+3"));
    QCOMPARE(setup.setPace(1, typed), !shown.isNull());
    QCOMPARE(setup.pace(1), shown.isNull() ? QStringLiteral("+3") : shown);
    QCOMPARE(dialogs.asked.size(), shown.isNull() ? 1 : 0);
    if (shown.isNull() && typed.startsWith("-") && typed.size() == 3)
        QCOMPARE(
            dialogs.asked.first().text,
            QStringLiteral("THE PACE -90 OF LANE 1 WOULD MAKE THE SEND-OFF OF 1 x 400 FREE @ 6:00 IN WARM 0 "
                           "SECONDS OR LESS. PLEASE CHOOSE ANOTHER PACE FOR THIS LANE."));
    setup.close(false);
}

void TestLanePace::refusedPaceBuildsNothing()
{
    Library lib;
    core::ScriptedDialogs dialogs;
    QVERIFY(lib.visit(dialogs, [](run::ScoreboardSetup& setup) {
        setup.setLane(1, "SLOT");
        setup.setLane(2, "SLOT");
        setup.setPace(2, "-80");
    }));
    const QByteArray lane1 = lib.file("WORK1"), lane2 = lib.file("WORK2"), kept = lib.file("LANEPACE");
    run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
    setup.open();
    QCOMPARE(setup.pace(2), QStringLiteral("-80"));
    // SPRINT's 8 x 25 @ :20 would go at 0 on lane 2; the terminal sets a lane without leaving a box.
    setup.setLane(1, "SPRINT");
    setup.setLane(2, "SPRINT");
    QVERIFY(!setup.build());
    QCOMPARE(dialogs.asked.last().title, QStringLiteral("PACE"));
    QVERIFY(dialogs.asked.last().text.startsWith(
        "THE PACE -80 OF LANE 2 WOULD MAKE THE SEND-OFF OF 8 x 25 FLY @ :20"));
    QVERIFY(!setup.buildLane(2));
    setup.close(false);
    QCOMPARE(lib.file("WORK1"), lane1);
    QCOMPARE(lib.file("WORK2"), lane2);
    QCOMPARE(lib.file("LANEPACE"), kept);

    // Leaving the lane box with the new workout takes the pace away, and tells why.
    run::ScoreboardSetup screen(*lib.session, lib.settings, dialogs);
    screen.open();
    screen.setLane(2, "SPRINT");
    QVERIFY(screen.checkLane(2));
    QVERIFY(!screen.checkPace(2));
    QVERIFY(screen.pace(2).isEmpty());
    QVERIFY(dialogs.asked.last().text.endsWith("LANE 2 RUNS THE WORKOUT AS IT IS."));
    QVERIFY(screen.build());
    screen.close(false);
}

void TestLanePace::clearAllTakesThePacesToo()
{
    Library lib;
    core::ScriptedDialogs dialogs;
    QVERIFY(lib.visit(dialogs, [](run::ScoreboardSetup& setup) {
        setup.setLane(1, "SLOT");
        setup.setPace(1, "110%");
        setup.setPractice(at(17, 30), at(19, 0));
    }));
    QVERIFY(dialogs.asked.isEmpty());
    core::ScriptedDialogs none;
    run::LaneSettings kept = run::LaneSettings::read(*lib.session, none);
    QCOMPARE(kept.lanes.at(1).workout, QStringLiteral("SLOT"));
    QCOMPARE(kept.lanes.at(1).pace, QStringLiteral("110%"));
    QCOMPARE(*kept.start, at(17, 30));
    run::ScoreboardSetup setup(*lib.session, lib.settings, dialogs);
    setup.open();
    dialogs.answers.enqueue(core::Dialogs::Answer::Yes);
    QVERIFY(setup.clearAll());
    setup.close(false); // at once, without OK
    kept = run::LaneSettings::read(*lib.session, none);
    QVERIFY(kept.lanes.at(1).workout.isEmpty() && kept.lanes.at(1).pace.isEmpty());
    QCOMPARE(*kept.end, at(19, 0)); // the practice's times stay
    QVERIFY(none.asked.isEmpty());

    // A settings table that is no table is set aside and the coach told; the lanes run at their
    // workouts' own pace.
    QFile broken(lib.session->tablePath("LANEPACE"));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("no table here");
    broken.close();
    kept = run::LaneSettings::read(*lib.session, none);
    QVERIFY(kept.lanes.at(1).pace.isEmpty() && !kept.start);
    QCOMPARE(none.asked.size(), 1);
    QVERIFY(none.asked.first().text.startsWith("THE LANE SETTINGS LANEPACE COULD NOT BE READ"));
    QVERIFY(QFile::exists(lib.session->tablePath("LANEPACE") + ".BROKEN"));
}

QTEST_GUILESS_MAIN(TestLanePace)
#include "tst_lanepace.moc"
