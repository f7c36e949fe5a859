#include "DbfFixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// vornella-cli as a user runs it: exit statuses, messages and the CSV it prints.
class TestCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_home;

    struct Result
    {
        int status;
        QString out;
        QString err;
    };

    Result cli(const QStringList& args)
    {
        QProcess p;
        p.start(qEnvironmentVariable("VORNELLA_CLI"), args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void initTestCase()
    {
        m_home = m_dir.filePath("home");
        const Result r = cli({"--home", m_home, "init"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("created sample library"));
        QVERIFY(cli({"--home", m_home, "init"}).out.contains("is complete"));
    }

    void dumpsATableAsCsv()
    {
        const Result r = cli({"--home", m_home, "dump", "workout"});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QString("NAME,SET,SET_DIST,SET_LENGTH,WORK_DIST,WORK_LNGTH"));
        QCOMPARE(lines.size(), 13);
        QVERIFY(lines.contains("MONDAY AEROBIC,EASY 400,400,420,2000,2070"));
        QVERIFY(
            cli({"--home", m_home, "dump", "MESSAGE"}).out.startsWith("NAME,SCRL_STAT,SCROLL,SC_FIXD,L1"));
    }

    void dumpsEveryKindOfValue()
    {
        DbfFixture f;
        f.version = 0xF5;
        f.columns = {{"NAME", 'C', 12}, {"N", 'N', 6, 2}, {"L", 'L', 1}, {"D", 'D', 8}, {"M", 'M', 10}};
        auto pad = [](const QByteArray& b, int width) {
            return b.leftJustified(width, ' ');
        };
        // "Crème" in Windows-1252, with a comma and quotes that CSV must quote.
        f.add(pad("Cr\xe8me, \"x\"", 12) + "  1.50" + "T" + "20261222" + "         8");
        f.add(pad("gone", 12) + "  2,25" + "?" + "        " + "          ", true);
        const QString path = m_dir.filePath("KINDS.DBF");
        f.write(path);
        QByteArray fpt(512, '\0');
        qToBigEndian<quint32>(9, fpt.data());
        qToBigEndian<quint16>(64, fpt.data() + 6);
        QByteArray block(64, '\0');
        qToBigEndian<quint32>(1, block.data());
        qToBigEndian<quint32>(9, block.data() + 4);
        std::memcpy(block.data() + 8, "two\nlines", 9);
        writeFile(m_dir.filePath("KINDS.FPT"), fpt + block);

        Result r = cli({"dump", "--file", path});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QString("NAME,N,L,D,M\n\"Crème, \"\"x\"\"\",1.50,T,2026-12-22,\"two\nlines\"\n"));
        r = cli({"dump", "--deleted", "--file", path});
        QCOMPARE(r.out.split(QLatin1Char(0x0a), Qt::SkipEmptyParts).last(), QString("*,gone,2.25,,,"));
    }

    void reportsEveryErrorWithAStatus_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList() << 2 << "usage:";
        QTest::newRow("unknown command") << QStringList({"fly"}) << 2 << "unknown command fly";
        QTest::newRow("missing table")
            << QStringList({"--home", "HOME", "dump", "NOPE"}) << 1 << "does not exist";
        QTest::newRow("dump without table") << QStringList({"dump"}) << 2 << "name a table or a file";
        QTest::newRow("table name that is a path")
            << QStringList({"--home", "HOME", "dump", "../NOTDBF"}) << 2 << "not a table name";
        QTest::newRow("not a table") << QStringList({"dump", "--file", "NOTDBF"}) << 1 << "to be a table";
        QTest::newRow("reindex elsewhere")
            << QStringList({"--home", "EMPTY", "reindex"}) << 1 << "no complete installation";
    }

    void reportsEveryErrorWithAStatus()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        writeFile(m_dir.filePath("notdbf.txt"), "hello, this is text");
        for (QString& a : args) {
            if (a == "HOME")
                a = m_home;
            else if (a == "EMPTY")
                a = m_dir.filePath("empty");
            else if (a == "NOTDBF")
                a = m_dir.filePath("notdbf.txt");
        }
        const Result r = cli(args);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    void reindexPacksTheLibrary()
    {
        const Result r = cli({"--home", m_home, "reindex"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("Building index files ...."));
        QVERIFY(r.out.contains("SET: 18 records, WORKOUT: 12 records"));
    }

    // An older library may hold two sets of one name in different categories; reindex names them so
    // that the coach can rename one.
    void reindexNamesASetNameTwoCategoriesShare()
    {
        const QString home = m_dir.filePath("shared");
        QCOMPARE(cli({"--home", home, "init"}).status, 0);
        const QString path = home + "/DATA/SET.DBF";
        QByteArray b = readFile(path);
        auto u16 = [&](int at) {
            return int(quint8(b[at])) | int(quint8(b[at + 1])) << 8;
        };
        const int headerLength = u16(8);
        const int recordLength = u16(10);
        const int count = int(quint8(b[4]));
        // The last sample row, COOL DOWN's EASY 200, once more under WARM UP.
        QByteArray row = b.mid(headerLength + (count - 1) * recordLength, recordLength);
        QVERIFY(row.mid(1, 9) == "COOL DOWN");
        row.replace(1, 30, QByteArray("WARM UP").leftJustified(30, ' '));
        b.insert(headerLength + count * recordLength, row);
        b[4] = char(count + 1);
        writeFile(path, b);
        const Result r = cli({"--home", home, "reindex"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains("SET NAME USED IN MORE THAN ONE CATEGORY: EASY 200 (COOL DOWN, WARM UP)\n"),
                 qPrintable(r.out));
        QVERIFY(!r.out.contains("EASY 400 ("));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
