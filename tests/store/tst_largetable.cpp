#include "DbfFixture.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/Table.h"
#include "store/UnitOfWork.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

using namespace vornella::store;

// A large table held for this program alone is checked when it is opened and read when it is first
// used: it opens, warns and refuses as one read at once does, and whatever comes first after the
// opening (a value, a walk under a tag, an append, a pack) finds every record.
class TestLargeTable : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    static constexpr int kRows = 20000; // about 2.6 MB of SET records

    QString write(const QString& name, int deletedFirst = 0)
    {
        const QString path = m_dir.filePath(name);
        QFile::remove(path);
        Table::create(path, Schema::setTable());
        auto t = Table::open(path, Table::Access::Exclusive);
        UnitOfWork work;
        work.enlist(*t);
        for (int i = 1; i <= kRows; ++i) {
            t->appendRecord({{"CATEGORY", QStringLiteral("CAT %1").arg(i % 7)},
                             {"NAME", QStringLiteral("SET %1").arg(kRows - i, 5, 10, QLatin1Char('0'))},
                             {"TIME", i}});
            if (i <= deletedFirst)
                t->deleteRecord();
        }
        work.commit();
        return path;
    }

private slots:
    void whatComesFirstFindsEveryRecord_data()
    {
        QTest::addColumn<QString>("first");
        for (const char* first : {"value", "tag", "append", "pack", "top"})
            QTest::newRow(first) << QString::fromLatin1(first);
    }
    void whatComesFirstFindsEveryRecord()
    {
        QFETCH(QString, first);
        const QString path = write(QStringLiteral("SET.DBF"), 3);
        auto t = Table::open(path, Table::Access::Exclusive);
        Schema::addTags(*t);
        QCOMPARE(t->recordCount(), qint64(kRows));
        // The opening stands on the first record that is not deleted, as a read at once does.
        QCOMPARE(t->recno(), qint64(4));
        QVERIFY(!t->eof());
        if (first == "value") {
            QCOMPARE(t->text("NAME").trimmed(), QStringLiteral("SET 19996"));
            QCOMPARE(t->value(qint64(kRows), t->field("TIME")).toInt(), kRows);
        } else if (first == "tag") {
            t->setOrder("setname");
            t->goTop();
            QCOMPARE(t->text("NAME").trimmed(), QStringLiteral("SET 00000"));
            QVERIFY(t->seek("SET 12345"));
            QCOMPARE(t->recno(), qint64(kRows - 12345));
        } else if (first == "append") {
            t->appendRecord({{"CATEGORY", "NEW"}, {"NAME", "LAST"}});
            auto again = Table::open(path, Table::Access::ReadOnly);
            QCOMPARE(again->recordCount(), qint64(kRows + 1));
            QCOMPARE(again->value(qint64(kRows), again->field("TIME")).toInt(), kRows);
            QCOMPARE(again->value(qint64(kRows + 1), again->field("NAME")).toString().trimmed(),
                     QStringLiteral("LAST"));
        } else if (first == "pack") {
            t->pack();
            QCOMPARE(t->recordCount(), qint64(kRows - 3));
            QCOMPARE(t->value(1, t->field("TIME")).toInt(), 4);
        } else {
            t->goTop();
            QCOMPARE(t->recno(), qint64(4));
            t->goBottom();
            QCOMPARE(t->recno(), qint64(kRows));
        }
    }

    // A unique tag over a few keys of thousands of rows each steps from key to key, forwards and
    // backwards, each time to the first live row of the key.
    void aUniqueTagStepsOverLargeGroups()
    {
        const QString path = write(QStringLiteral("SET.DBF"), 3);
        auto t = Table::open(path, Table::Access::Exclusive);
        Schema::addTags(*t);
        QMap<QString, qint64> firstOf; // category -> its first live record
        for (qint64 r = kRows; r >= 1; --r)
            if (!t->isDeleted(r))
                firstOf.insert(t->value(r, t->field("CATEGORY")).toString().trimmed(), r);
        t->setOrder("uniqcat");
        QList<QPair<QString, qint64>> forwards;
        for (t->goTop(); !t->eof(); t->skip())
            forwards.append({t->text("CATEGORY").trimmed(), t->recno()});
        QList<QPair<QString, qint64>> expected;
        for (auto it = firstOf.cbegin(); it != firstOf.cend(); ++it)
            expected.append({it.key(), it.value()});
        QCOMPARE(forwards, expected);
        QList<QPair<QString, qint64>> backwards;
        for (t->goBottom(); !t->bof(); t->skip(-1))
            backwards.prepend({t->text("CATEGORY").trimmed(), t->recno()});
        QCOMPARE(backwards, expected);
        QVERIFY(t->seek("CAT 4"));
        QCOMPARE(t->recno(), firstOf.value("CAT 4"));
    }

    // Every record deleted: the opening is at the end, as on an empty table.
    void everyRecordDeleted()
    {
        const QString path = write(QStringLiteral("GONE.DBF"), kRows);
        auto t = Table::open(path, Table::Access::Exclusive);
        QVERIFY(t->eof());
        QVERIFY(t->bof());
        QCOMPARE(t->recno(), qint64(kRows + 1));
        t->goTop();
        QVERIFY(t->eof());
    }

    // The damage that a read at once finds is found at the opening, with the same words.
    void damageIsFoundAtTheOpening()
    {
        const QString path = write(QStringLiteral("DAMAGED.DBF"));
        const QByteArray good = readFile(path);
        const int headerLength = qFromLittleEndian<quint16>(good.constData() + 8);
        const int recordLength = qFromLittleEndian<quint16>(good.constData() + 10);

        // A record in the middle that does not start with a deletion flag.
        QByteArray bad = good;
        bad[headerLength + 15000 * recordLength] = 'X';
        writeFile(path, bad);
        try {
            Table::open(path, Table::Access::Exclusive);
            QFAIL("a damaged record was accepted");
        } catch (const StoreError& e) {
            QCOMPARE(e.code(), StoreError::CorruptTable);
            QVERIFY(e.message().contains("record 15001"));
        }

        // A torn last record and a header count one too small: both read and told.
        bad = good;
        qToLittleEndian<quint32>(kRows - 1, bad.data() + 4);
        bad.chop(1); // the end-of-file byte
        bad.append(QByteArray(recordLength / 2, ' '));
        writeFile(path, bad);
        auto t = Table::open(path, Table::Access::Exclusive);
        QCOMPARE(t->recordCount(), qint64(kRows));
        QCOMPARE(t->warnings().size(), 2);
        QVERIFY(t->warnings().at(0).contains("whole records"));
        QVERIFY(t->warnings().at(1).contains("incomplete record"));
        QCOMPARE(t->value(qint64(kRows), t->field("TIME")).toInt(), kRows);
    }
};

QTEST_GUILESS_MAIN(TestLargeTable)
#include "tst_largetable.moc"
