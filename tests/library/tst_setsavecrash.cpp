#include "core/Installation.h"
#include "SaveKillRounds.h"
#include "store/Session.h"
#include "store/Table.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vornella;

// Kills a program in the middle of its set saves, again and again: after every kill the library
// holds the set as it was before one save or after it, and every workout agrees with it.
class TestSetSaveCrash : public QObject
{
    Q_OBJECT

    // The save number the tables hold, after checking that the set and the workouts agree on it.
    static long long check(const core::Installation& installation)
    {
        store::Session s(installation.mainDir(), installation.dataDir());
        store::Table& set = s.GF("0", "SET", true);
        store::Table& workout = s.GF("0", "WORKOUT", true);
        long long version = -1;
        QString name;
        int rows = 0;
        for (set.goTop(); !set.eof(); set.skip()) {
            if (!set.text("NAME").startsWith("EASY 200"))
                continue;
            const long long seconds = qRound64(set.number("TIME"));
            if (version < 0) {
                version = seconds;
                name = set.text("NAME");
            }
            ++rows;
            if (seconds != version || set.text("NAME") != name ||
                qRound64(set.number("SET_LENGTH")) != (version % 3 + 1) * version)
                return -1;
        }
        if (rows != version % 3 + 1 || name != (version % 2 ? "EASY 200 B" : "EASY 200"))
            return -1;
        QMap<QString, QPair<long long, long long>> sums;
        QMap<QString, QPair<long long, long long>> totals;
        int holding = 0;
        for (workout.goTop(); !workout.eof(); workout.skip()) {
            const QString w = workout.text("NAME");
            if (workout.text("SET").startsWith("EASY 200")) {
                ++holding;
                if (workout.text("SET") != name || qRound64(workout.number("SET_LENGTH")) != rows * version)
                    return -1;
            }
            sums[w].first += qRound64(workout.number("SET_DIST"));
            sums[w].second += qRound64(workout.number("SET_LENGTH"));
            totals[w] = {qRound64(workout.number("WORK_DIST")), qRound64(workout.number("WORK_LNGTH"))};
        }
        if (holding != 3 || sums != totals)
            return -1;
        return version;
    }

private slots:
    void everyKillLeavesTheOldOrTheNewSet()
    {
        const QString child = qEnvironmentVariable("SAVE_CHILD");
        QVERIFY2(QFile::exists(child), "SAVE_CHILD names the saving program");
        QTemporaryDir dir;
        core::Installation installation(dir.path());
        installation.ensure();
        long long committed = check(installation);
        QCOMPARE(committed, 240); // the sample EASY 200: one row on 4:00
        killSavesRepeatedly(child, installation, &check, committed);
        if (QTest::currentTestFailed())
            return;
        // Every round was killed after a reported save, so each moved the library on at least once;
        // how many more saves fit before the kill depends on the machine's load, not on the store.
        QVERIFY2(committed >= 240 + 60, qPrintable(QString("the library holds save %1").arg(committed)));
    }
};

QTEST_GUILESS_MAIN(TestSetSaveCrash)
#include "tst_setsavecrash.moc"
