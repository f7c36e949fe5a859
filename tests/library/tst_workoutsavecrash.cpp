#include "core/Installation.h"
#include "SaveKillRounds.h"
#include "store/Session.h"
#include "store/Table.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace vornella;

// Kills a program in the middle of its workout saves, again and again: after every kill the
// library holds the workout as it was before one save or after it, under one name, with its totals
// on every row, and the other workouts untouched.
class TestWorkoutSaveCrash : public QObject
{
    Q_OBJECT

    // The save number the table holds (0 for the sample workout), -1 when it is not a whole save.
    static long long check(const core::Installation& installation)
    {
        store::Session s(installation.mainDir(), installation.dataDir());
        store::Table& workout = s.GF("0", "WORKOUT", true);
        QMap<QString, QList<QList<long long>>> rows;
        for (workout.goTop(); !workout.eof(); workout.skip())
            rows[workout.text("NAME")] << QList<long long>{
                qRound64(workout.number("SET_DIST")), qRound64(workout.number("SET_LENGTH")),
                qRound64(workout.number("WORK_DIST")), qRound64(workout.number("WORK_LNGTH"))};
        if (rows.value("MONDAY AEROBIC").size() != 4 || rows.value("WEDNESDAY PYRAMID").size() != 4 ||
            rows.size() != 3)
            return -1;
        if (rows.contains("FRIDAY SPEED"))
            return rows.value("FRIDAY SPEED").size() == 4 ? 0 : -1;
        const QString name = rows.contains("CRASH A") ? "CRASH A" : "CRASH B";
        const auto& mine = rows.value(name);
        if (mine.isEmpty())
            return -1;
        const long long version = mine.first().at(0);
        if ((version % 2 ? "CRASH A" : "CRASH B") != name || mine.size() != version % 3 + 2)
            return -1;
        for (const auto& row : mine)
            if (row != QList<long long>{version, 1, version * mine.size(), mine.size()})
                return -1;
        return version;
    }

private slots:
    void everyKillLeavesTheOldOrTheNewWorkout()
    {
        const QString child = qEnvironmentVariable("SAVE_CHILD");
        QVERIFY2(QFile::exists(child), "SAVE_CHILD names the saving program");
        QTemporaryDir dir;
        core::Installation installation(dir.path());
        installation.ensure();
        long long committed = check(installation);
        QCOMPARE(committed, 0);
        killSavesRepeatedly(child, installation, &check, committed);
        if (QTest::currentTestFailed())
            return;
        // Every round was killed after a reported save, so each moved the library on at least once;
        // how many more saves fit before the kill depends on the machine's load, not on the store.
        QVERIFY2(committed >= 0 + 60, qPrintable(QString("the library holds save %1").arg(committed)));
    }
};

QTEST_GUILESS_MAIN(TestWorkoutSaveCrash)
#include "tst_workoutsavecrash.moc"
