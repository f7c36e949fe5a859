/*
 * Sets up installations in temporary folders and checks what is found on disk afterwards. The main
 * folder is resolved first from option, environment and default. A new installation is then filled
 * by ensure() and read back through a store session, where the totals kept in the sample library
 * are worked out again from its rows. Last, ensure() is run over an installation that already
 * exists, to show that it adds what is missing and leaves the rest alone.
 */
#include "core/Installation.h"
#include "core/TimeFormat.h"
#include "store/Session.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vornella;

class TestInstallation : public QObject
{
    Q_OBJECT

private slots:
    void homeComesFromTheOptionThenTheEnvironment()
    {
        qputenv("VORNELLA_HOME", "/tmp/from-environment");
        // The result ends in a slash, because file names are joined to it directly. The option
        // wins although the environment variable is set.
        QCOMPARE(core::Installation::resolveMainDir("/tmp/from-option"), QString("/tmp/from-option/"));
        QCOMPARE(core::Installation::resolveMainDir(), QString("/tmp/from-environment/"));
        // Removed so that the next call falls through to the default folder, and so that the value
        // does not reach the other tests.
        qunsetenv("VORNELLA_HOME");
        QVERIFY(core::Installation::resolveMainDir().endsWith("vornella2/"));
    }

    void aNewInstallationIsCompleteAndReadyToRun()
    {
        QTemporaryDir dir;
        core::Installation installation(dir.path());
        QVERIFY(!installation.isComplete());
        // ensure() returns a list of what it had to create, so an empty list means that nothing
        // was missing.
        const QStringList created = installation.ensure();
        QVERIFY(created.contains("sample library"));
        QVERIFY(installation.isComplete());
        for (const char* folder : {"DATA", "TEMP", "update", "help", "GRAPHICS", "REPORTS", "VORNELLA2"})
            QVERIFY2(QFileInfo(dir.filePath(folder)).isDir(), folder);
        // size() is 0 for a missing file, so this one check covers both existence and content.
        for (const char* picture : {"ZOR.ICO", "UPARR.BMP", "DWNARR.BMP"})
            QVERIFY2(QFileInfo(dir.filePath(QString("GRAPHICS/") + picture)).size() > 0, picture);

        store::Session session(installation.mainDir(), installation.dataDir());
        store::Table& syscom = session.GF("0", "SYSCOM", false);
        QCOMPARE(syscom.recordCount(), 1);
        QCOMPARE(syscom.text("SCOREBDMFG"), QString("ZOR"));
        QCOMPARE(syscom.text("DIRECTORY"), core::Installation::defaultDirectory());

        // Every set's totals agree with its rows, and every workout's with its sets.
        store::Table& set = session.GF("0", "SET", true);
        // Distance and time of one round of each set, by set name. Each row adds its repetitions
        // times its own distance or time.
        QHash<QString, QPair<double, double>> sums;
        QHash<QString, double> setDistance;
        QSet<QString> strokes;
        for (set.goTop(); !set.eof(); set.skip()) {
            auto& s = sums[set.text("NAME")];
            s.first += set.number("INT_REP") * set.number("DIST");
            s.second += set.number("INT_REP") * set.number("TIME");
            strokes << set.text("STROKE") + set.text("COUNT");
            setDistance[set.text("NAME")] = set.number("SET_DIST");
            QCOMPARE(set.text("D_SETLEN"), core::HCONVERT(qRound64(set.number("SET_LENGTH"))).trimmed());
            // PAUSE rows are left out of the comparison between the displayed time and the time in
            // seconds.
            if (set.text("STROKE") != "PAUSE")
                QCOMPARE(core::Secon(set.text("DISP_TIME")), qRound64(set.number("TIME")));
        }
        for (auto it = sums.begin(); it != sums.end(); ++it) {
            set.setOrder("setname");
            QVERIFY(set.seek(it.key()));
            // The stored totals cover all rounds. With SET_REP 2 and rows of 4 times 100 and 1
            // time 50, one round is 450 and SET_DIST must be 900.
            QCOMPARE(set.number("SET_DIST"), set.number("SET_REP") * it.value().first);
            QCOMPARE(set.number("SET_LENGTH"), set.number("SET_REP") * it.value().second);
        }
        // The entries are STROKE and COUNT joined, so RESTD is a REST row with count D. The
        // library has to offer both counts for FREE.
        QVERIFY(strokes.contains("RESTD") && strokes.contains("PAUSEU") && strokes.contains("FREED") &&
                strokes.contains("FREEU"));
        store::Table& workout = session.GF("0", "WORKOUT", true);
        QHash<QString, int> usedBy;
        for (workout.goTop(); !workout.eof(); workout.skip()) {
            // Checked before the distance, since value() would give 0 for an unknown set and hide
            // the real cause.
            QVERIFY2(setDistance.contains(workout.text("SET")), qPrintable(workout.text("SET")));
            QCOMPARE(workout.number("SET_DIST"), setDistance.value(workout.text("SET")));
            ++usedBy[workout.text("SET")];
        }
        // At least one set has to be shared by several workouts, so that the samples include this
        // case.
        QVERIFY(std::any_of(usedBy.begin(), usedBy.end(), [](int n) { return n > 1; }));
    }

    void anExistingInstallationIsMatchedWithoutRegardToCaseAndNeverOverwritten()
    {
        QTemporaryDir dir;
        core::Installation(dir.path()).ensure();
        // A backup restored from elsewhere may carry other cases.
        QVERIFY(QDir(dir.path()).rename("DATA", "data"));
        // With folder and file both in lower case, a search by exact name would find neither on a
        // file system that minds case and would create a second set.
        QVERIFY(QFile::rename(dir.filePath("data/SET.DBF"), dir.filePath("data/set.dbf")));
        const qint64 size = QFileInfo(dir.filePath("data/set.dbf")).size();
        core::Installation again(dir.path());
        QVERIFY(again.isComplete());
        QVERIFY(again.ensure().isEmpty());
        QCOMPARE(QFileInfo(dir.filePath("data/set.dbf")).size(), size);
        // A new DATA folder beside the renamed one would mean that the existing tables had been
        // passed over.
        QVERIFY(!QFileInfo::exists(dir.filePath("DATA")));

        // A missing part is created alone: the library stays as it was.
        QFile::remove(dir.filePath("data/LNSETXX.DBF"));
        // The same object notices the file removed just now, so ensure() looks at the disk on each
        // call. The single entry carries the folder's name as it is on disk, in lower case.
        QCOMPARE(again.ensure(),
                 QStringList({"table " + QDir::toNativeSeparators(dir.filePath("data/LNSETXX.DBF"))}));
    }
};

QTEST_GUILESS_MAIN(TestInstallation)
#include "tst_installation.moc"
