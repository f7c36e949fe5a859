/*
 * Seeds two tables, then for 200 rounds starts a separate saving program on their folder, kills it
 * and opens the tables to see what survived. SET_DIST in the main set's rows of both tables
 * carries the save number, so rows from different saves show up as differing numbers. check
 * returns that number, and the test compares it with the last one the program printed and with the
 * one held after the previous round.
 */
#include "store/Schema.h"
#include "store/Session.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace vornella::store;

// Kills a process in the middle of its saves, again and again, and checks after every kill that
// each table opens and holds the state before one save or after it, never a mixture.
class TestCrash : public QObject
{
    Q_OBJECT

    static void seed(const QString& data)
    {
        Table::create(data + "SET.DBF", Schema::setTable());
        Table::create(data + "WORKOUT.DBF", Schema::workoutTable());
        Session s(data, data);
        Table& set = s.GF("0", "SET", true);
        Table& workout = s.GF("0", "WORKOUT", true);
        // All 15 rows, 9 in SET and 6 in WORKOUT, go in as one unit.
        s.beginWork();
        for (int row = 1; row <= 3; ++row)
            set.appendRecord({{"CATEGORY", "COOL"}, {"NAME", "EASY"}, {"INT_REP", row}, {"SET_DIST", 42}});
        // The 0 is save number 0, the value that committed starts from in the test; the 42 of the
        // EASY rows must stay as it is through every save.
        for (int row = 1; row <= 6; ++row)
            set.appendRecord({{"CATEGORY", "MAIN"}, {"NAME", "MAIN SET"}, {"INT_REP", row}, {"SET_DIST", 0}});
        for (const char* name : {"MONDAY", "TUESDAY", "FRIDAY"}) {
            workout.appendRecord({{"NAME", name}, {"SET", "MAIN SET"}, {"SET_DIST", 0}});
            workout.appendRecord({{"NAME", name}, {"SET", "EASY"}, {"SET_DIST", 42}});
        }
        s.commitWork();
    }

    // Returns the save number that the tables hold, after checking that they agree on it.
    static long long check(const QString& data)
    {
        // The tables are opened for exclusive use, so the killed process must be gone by now. The
        // session ends on return, before the next round starts its program.
        Session s(data, data);
        Table& set = s.GF("0", "SET", true);
        Table& workout = s.GF("0", "WORKOUT", true);
        // -1 means that no main row has been seen yet; the seeded number is 0, so the two can't be
        // confused.
        long long version = -1;
        int mainRows = 0;
        int easyRows = 0;
        for (set.goTop(); !set.eof(); set.skip()) {
            if (set.text("NAME") == "EASY") {
                ++easyRows;
                // QCOMPARE leaves its function with a plain return, which a function returning a
                // number can't have. The lambda takes that return, so a mismatch is recorded and
                // the scan goes on.
                [&] {
                    QCOMPARE(set.number("SET_DIST"), 42.0);
                }();
                continue;
            }
            [&] {
                QCOMPARE(set.text("NAME"), QString("MAIN SET"));
            }();
            const auto v = qRound64(set.number("SET_DIST"));
            if (version < 0)
                version = v;
            [&] {
                QCOMPARE(v, version);
            }();
            ++mainRows;
            [&] {
                // mainRows is already counted up, so the six rows must carry 1 to 6 in the order
                // they are read.
                QCOMPARE(qRound64(set.number("INT_REP")), qint64(mainRows));
            }();
        }
        [&] {
            QCOMPARE(mainRows, 6);
            QCOMPARE(easyRows, 3);
        }();
        int workoutRows = 0;
        for (workout.goTop(); !workout.eof(); workout.skip()) {
            ++workoutRows;
            const auto v = qRound64(workout.number("SET_DIST"));
            if (workout.text("SET") == "EASY")
                [&] {
                    QCOMPARE(v, 42);
                }();
            else
                [&] {
                    QCOMPARE(v, version);
                }();
        }
        [&] {
            QCOMPARE(workoutRows, 6);
        }();
        return version;
    }

private slots:
    void everyKillLeavesTheStateBeforeOrAfterASave()
    {
        const QString child = qEnvironmentVariable("CRASH_CHILD");
        QVERIFY2(QFile::exists(child), "CRASH_CHILD names the saving program");
        QTemporaryDir dir;
        dir.setAutoRemove(!qEnvironmentVariableIsSet("CRASH_KEEP"));
        const QString data = dir.path() + "/";
        seed(data);
        QRandomGenerator random(20261222);
        long long committed = 0;
        int kills = 0;
        for (int round = 0; round < 200; ++round) {
            QProcess p;
            p.start(child, {dir.path()});
            QVERIFY(p.waitForStarted());
            // Wait for the first save, then kill at a random moment among the following ones.
            QVERIFY(p.waitForReadyRead(10000));
            QTest::qSleep(int(random.bounded(25)));
            p.kill();
            // The output is read only after the process has ended, so that the last numbers it
            // printed are included.
            p.waitForFinished();
            ++kills;
            const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
            // If no number was printed, the number from the round before stands.
            long long printed = committed;
            for (const QByteArray& line : lines)
                if (!line.trimmed().isEmpty())
                    printed = line.trimmed().toLongLong();
            // If 57 was the last number printed, the tables may hold 57 or 58; 56 would be a lost
            // save.
            const long long held = check(data);
            // A failed comparison inside check doesn't stop this function, so the result is asked
            // for here.
            if (QTest::currentTestFailed())
                return;
            // The save under way when the kill came may have committed without being printed.
            QVERIFY2(held == printed || held == printed + 1,
                     qPrintable(QString("round %1: tables hold save %2, last printed %3")
                                    .arg(round)
                                    .arg(held)
                                    .arg(printed)));
            QVERIFY2(held >= committed, "a committed save was lost");
            committed = held;
        }
        QCOMPARE(kills, 200);
        // After the last check no journal file may be left in the folder.
        QVERIFY(QDir(dir.path()).entryList({"_vnj*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
