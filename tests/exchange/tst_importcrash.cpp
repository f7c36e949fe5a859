#include "exchange/LibraryExport.h"
#include "exchange/LibraryImport.h"
#include "LibraryExchangeFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace vornella;

// Kills a program in the middle of "Overwrite Existing" imports, again and again: afterwards every
// table opens and the library is the whole of one archive or the whole of the other, never a mix.
class TestImportCrash : public QObject
{
    Q_OBJECT

private slots:
    void everyKillLeavesOneWholeLibrary()
    {
        const QString child = qEnvironmentVariable("IMPORT_CHILD");
        QVERIFY2(QFile::exists(child), "IMPORT_CHILD names the importing program");
        LibraryInstallation home;
        // Archive A is the sample library; B changes both tables, so that a mix shows.
        const QString a = home.dir.filePath("a.zwk");
        const QString b = home.dir.filePath("b.zwk");
        QVERIFY(home.writeTwoArchives(a, b));
        QVERIFY(exchange::LibraryImport(*home.session)
                    .run(a, exchange::LibraryImport::Source::Archive,
                         exchange::LibraryImport::Mode::Overwrite, {})
                    .ok());
        const QStringList fromA = home.content();
        QElapsedTimer took;
        took.start();
        QVERIFY(exchange::LibraryImport(*home.session)
                    .run(b, exchange::LibraryImport::Source::Archive,
                         exchange::LibraryImport::Mode::Overwrite, {})
                    .ok());
        // The kills spread over about three imports, however fast this machine imports just now.
        const int spread = int(std::max<qint64>(3 * took.elapsed(), 25));
        const QStringList fromB = home.content();
        QVERIFY(fromA != fromB);

        QRandomGenerator random(20261222);
        int seenA = 0, seenB = 0;
        // At least 120 kills, and more (up to 360) until kills have fallen in both halves of the
        // cycle, which a busy machine can make rare.
        for (int round = 0; round < 360 && (round < 120 || seenA == 0 || seenB == 0); ++round) {
            QProcess p;
            p.start(child, {home.installation.mainDir(), home.installation.dataDir(), a, b});
            QVERIFY(p.waitForStarted());
            QVERIFY2(p.waitForReadyRead(20000), "the importing program reports no import");
            QTest::qSleep(int(random.bounded(spread)));
            p.kill();
            p.waitForFinished();
            QStringList held;
            try {
                held = home.content();
            } catch (const std::exception& e) {
                QFAIL(qPrintable(QString("round %1: a table does not open: %2").arg(round).arg(e.what())));
            }
            QVERIFY2(held == fromA || held == fromB,
                     qPrintable(QString("round %1: the library is a mix of the two archives").arg(round)));
            (held == fromA ? seenA : seenB)++;
        }
        // Kills fall in both halves of the cycle.
        QVERIFY(seenA > 0 && seenB > 0);
    }
};

QTEST_GUILESS_MAIN(TestImportCrash)
#include "tst_importcrash.moc"
