// Two programs at work on one installation at once, as real processes: terminal imports of
// different archives started together never mix the two, and a refused one leaves TEMP as it was.
#include "CliProcess.h"
#include "LibraryExchangeFixture.h"

#include <QProcess>
#include <QTest>

using namespace vornella;

class TestTwoPrograms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!qEnvironmentVariableIsEmpty("VORNELLA_CLI")); }

    void importsStartedTogetherNeverMix()
    {
        LibraryInstallation home;
        // Archive A is the sample library; B differs from it in both tables.
        const QString a = home.dir.filePath("a.zwk");
        const QString b = home.dir.filePath("b.zwk");
        QVERIFY(home.writeTwoArchives(a, b));
        const QString main = home.installation.mainDir();
        QMap<QString, QStringList> held;
        for (const QString& archive : {a, b}) {
            home.session->closeAll();
            const CliResult r = runCli({"--home", main, "import", archive, "--overwrite"});
            QVERIFY2(r.status == 0, qPrintable(r.err));
            held.insert(archive, home.content());
        }
        QVERIFY(held.value(a) != held.value(b));
        const QStringList emptyTemp = treeListing(home.temp());

        int refused = 0;
        for (int round = 0; round < 25; ++round) {
            QProcess first, second;
            first.start(qEnvironmentVariable("VORNELLA_CLI"), {"--home", main, "import", a, "--overwrite"});
            second.start(qEnvironmentVariable("VORNELLA_CLI"), {"--home", main, "import", b, "--overwrite"});
            QVERIFY(first.waitForFinished(120000) && second.waitForFinished(120000));
            QStringList imported;
            for (QProcess* p : {&first, &second}) {
                const QString out = QString::fromUtf8(p->readAllStandardOutput());
                const QString err = QString::fromUtf8(p->readAllStandardError());
                const QString archive = p == &first ? a : b;
                if (p->exitCode() == 0) {
                    QVERIFY2(out.contains("from " + QDir::toNativeSeparators(archive)), qPrintable(out));
                    imported << archive;
                } else {
                    // The one that came second was told so and changed nothing.
                    QVERIFY2(err.contains("in use", Qt::CaseInsensitive), qPrintable(err));
                    ++refused;
                }
            }
            QVERIFY2(!imported.isEmpty(), qPrintable(QString("round %1: neither import ran").arg(round)));
            const QStringList now = home.content();
            QVERIFY2(now == held.value(a) || now == held.value(b),
                     qPrintable(QString("round %1: the library mixes the two archives").arg(round)));
            // An import that said it imported an archive left that archive in the library, unless
            // the other one came after it.
            if (imported.size() == 1)
                QVERIFY2(now == held.value(imported.first()),
                         qPrintable(QString("round %1: the library is not the archive imported").arg(round)));
            QCOMPARE(treeListing(home.temp()), emptyTemp);
        }
        qInfo("%d of 50 imports were refused while the other ran", refused);
    }
};

QTEST_GUILESS_MAIN(TestTwoPrograms)
#include "tst_twoprograms.moc"
