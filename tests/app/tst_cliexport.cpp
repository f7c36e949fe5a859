#include "ArchiveFixture.h"
#include "CliProcess.h"

#include <algorithm>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// vornella-cli export and import: what scripts and other installations rely on.
class TestCliExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    using Result = CliResult;

    static Result cli(const QStringList& args) { return runCli(args); }

    QString freshHome(const QString& name)
    {
        const QString home = m_dir.filePath(name);
        [&] {
            QCOMPARE(cli({"--home", home, "init"}).status, 0);
        }();
        return home;
    }

    // The rows of a dump; the records of one set (or one workout) keep their order, the sets are
    // compared whatever order the tables hold them in.
    QStringList dumped(const QString& home, const QString& table, int keyColumns)
    {
        QStringList lines = cli({"--home", home, "dump", table}).out.split('\n', Qt::SkipEmptyParts);
        const QString header = lines.takeFirst();
        std::stable_sort(lines.begin(), lines.end(), [keyColumns](const QString& a, const QString& b) {
            return a.section(',', 0, keyColumns - 1) < b.section(',', 0, keyColumns - 1);
        });
        return QStringList{header} + lines;
    }

private slots:
    // Export -> import into a fresh installation gives the same tables.
    void roundTripGivesEqualTables()
    {
        const QString from = freshHome("from");
        const QString to = freshHome("to");
        const QString archive = m_dir.filePath("all.zwk");
        // A missing archive is refused.
        QCOMPARE(cli({"--home", from, "import", m_dir.filePath("nothing.zwk"), "--add"}).status, 1);
        // The target's own library is made different first, so that only the import can make them equal.
        QCOMPARE(cli({"--home", to, "export", m_dir.filePath("first.zwk"), "--set", "MAIN/PYRAMID"}).status,
                 0);
        QCOMPARE(cli({"--home", to, "import", m_dir.filePath("first.zwk"), "--overwrite"}).status, 0);
        QCOMPARE(cli({"--home", to, "dump", "SET"}).out.count('\n'), 1 + 5);
        QCOMPARE(cli({"--home", to, "dump", "WORKOUT"}).out.count('\n'), 1);

        Result r = cli({"--home", from, "export", archive, "--all"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.startsWith("exported 18 set records and 12 workout records to "));
        QCOMPARE(r.err, QString()); // no progress bar when the output is no terminal
        r = cli({"--home", to, "import", archive, "--overwrite"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith("imported 18 set records and 12 workout records from "), qPrintable(r.out));
        QCOMPARE(r.err, QString());
        QCOMPARE(dumped(to, "SET", 2), dumped(from, "SET", 2));
        QCOMPARE(dumped(to, "WORKOUT", 1), dumped(from, "WORKOUT", 1));
    }

    // An import committed whose pack then fails (a full disk; here the pack's draft name is taken)
    // says it imported, and that the old records wait for the next re-index.
    void aFailedPackIsToldAsSuch()
    {
        const QString home = freshHome("packless");
        const QString archive = m_dir.filePath("packless.zwk");
        QCOMPARE(cli({"--home", home, "export", archive, "--set", "MAIN/PYRAMID"}).status, 0);
        QVERIFY(QDir().mkpath(home + "/DATA/~new_SET.DBF/in-the-way"));
        const Result r = cli({"--home", home, "import", archive, "--overwrite"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith("imported 5 set records"), qPrintable(r.out));
        QVERIFY2(r.err.contains("the next re-index removes them"), qPrintable(r.err));
        QCOMPARE(cli({"--home", home, "dump", "SET"}).out.count('\n'), 1 + 5);
    }

    // --add names a clash NAME (n) with the lowest n that neither the library nor an earlier row of
    // the import holds, within the field's 30 characters; the workouts follow their renamed sets.
    void addNamesClashesWithTheLowestFreeNumber()
    {
        const QString home = freshHome("add");
        const QString archive = m_dir.filePath("friday.zwk");
        QCOMPARE(cli({"--home", home, "export", archive, "--workout", "FRIDAY SPEED"}).status, 0);
        // The library already holds EASY 400 (2), so EASY 400 of the import becomes EASY 400 (3).
        const QString other = m_dir.filePath("easy.zwk");
        QCOMPARE(cli({"--home", home, "export", other, "--set", "WARM UP/EASY 400"}).status, 0);
        QCOMPARE(cli({"--home", home, "import", other, "--add"}).status, 0);
        Result r = cli({"--home", home, "import", archive, "--add"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains("(5 names in use, 5 renamed)"), qPrintable(r.out));
        const QString sets = cli({"--home", home, "dump", "SET"}).out;
        QVERIFY(sets.contains(",EASY 400 (3),"));
        QVERIFY(sets.contains(",SPRINT 8X25 (2),"));
        const QString workouts = cli({"--home", home, "dump", "WORKOUT"}).out;
        QVERIFY2(workouts.contains("FRIDAY SPEED (2),EASY 400 (3),"), qPrintable(workouts));
        QVERIFY(workouts.contains("FRIDAY SPEED (2),EASY 200 (2),"));
    }

    // A FILE ending in .DBF is a table of the first version, taken by what its name says it holds.
    void importTakesAFirstVersionTable()
    {
        const QString home = freshHome("first-version");
        const QString old = m_dir.filePath("old");
        QDir().mkpath(old);
        QVERIFY(QFile::copy(home + "/DATA/SET.DBF", old + "/SET.DBF"));
        const Result r = cli({"--home", home, "import", old + "/SET.DBF", "--add"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith("imported 18 set records and 0 workout records"), qPrintable(r.out));
        QVERIFY(cli({"--home", home, "dump", "SET"})
                    .out.contains("COOL DOWN,EASY 200 (2),1,1,200,BACK,4:00,240,U,200,240,4:00"));
        QCOMPARE(cli({"--home", home, "dump", "WORKOUT"}).out.count('\n'), 13);
    }

    // Choosing by --set and --workout: unknown names are refused before anything is written.
    void exportChoosesAsTheScreenDoes_data()
    {
        QTest::addColumn<QStringList>("choice");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("a workout and its sets") << QStringList{"--workout", "MONDAY AEROBIC"} << 0
                                                << "exported 5 set records and 4 workout records";
        QTest::newRow("two sets") << QStringList{"--set", "MAIN/PYRAMID", "--set", "COOL DOWN/EASY 200"} << 0
                                  << "exported 6 set records and 0 workout records";
        QTest::newRow("unknown set") << QStringList{"--set", "MAIN/NO SUCH"} << 1
                                     << "there is no set MAIN/NO SUCH";
        QTest::newRow("unknown workout")
            << QStringList{"--workout", "SUNDAY"} << 1 << "there is no workout SUNDAY";
        QTest::newRow("nothing chosen") << QStringList{} << 2 << "choose sets, workouts or --all";
    }
    void exportChoosesAsTheScreenDoes()
    {
        QFETCH(QStringList, choice);
        QFETCH(int, status);
        QFETCH(QString, said);
        const QString home = freshHome(QTest::currentDataTag());
        const QString archive = m_dir.filePath(QString(QTest::currentDataTag()) + ".zwk");
        const Result r = cli(QStringList{"--home", home, "export", archive} + choice);
        QCOMPARE(r.status, status);
        QVERIFY2((r.out + r.err).contains(said), qPrintable(r.out + r.err));
        QCOMPARE(QFile::exists(archive), status == 0);
    }

    // A refused import names the entry as it is stored, ends with a non-zero status and leaves the
    // library and the TEMP folder as they were.
    void refusedImportsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("said");
        QTest::newRow("a foreign entry") << QByteArray("DATA\\..\\EXWORK.DBF") << "DATA\\..\\EXWORK.DBF";
        QTest::newRow("no workouts") << QByteArray() << "EXWORK.DBF";
    }
    void refusedImportsChangeNothing()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, said);
        const QString home = freshHome(QString("refused-") + QTest::currentDataTag());
        const QString good = m_dir.filePath("good.zwk");
        QCOMPARE(cli({"--home", home, "export", good, "--all"}).status, 0);
        // The export's own tables, kept in TEMP\EXPORT, as bad archives carry them.
        QList<ArchiveEntry> entries{{"DATA\\EXSET.DBF", fileBytes(home + "/TEMP/EXPORT/EXSET.DBF")}};
        if (!entry.isEmpty())
            entries.append({entry, fileBytes(home + "/TEMP/EXPORT/EXWORK.DBF")});
        const QString bad = m_dir.filePath("bad.zwk");
        QVERIFY(writeArchive(bad, entries));
        const QString set = cli({"--home", home, "dump", "SET"}).out;
        const QStringList tree = treeListing(home);
        const Result r = cli({"--home", home, "import", bad, "--overwrite"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(said), qPrintable(r.err));
        QCOMPARE(r.out, QString());
        QCOMPARE(treeListing(home), tree);
        QCOMPARE(cli({"--home", home, "dump", "SET"}).out, set);
    }
};

QTEST_GUILESS_MAIN(TestCliExport)
#include "tst_cliexport.moc"
