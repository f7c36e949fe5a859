#include "DbfFixture.h"
#include "store/StoreError.h"
#include "store/Table.h"
#include "store/TableReader.h"
#include "store/TableWriter.h"
#include "store/UnitOfWork.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

using namespace vornella::store;

// Tables read and written record after record, never held: a reader reads what an opened table
// reads (refusing and repairing alike), and a writer's table opens as the same records, or is not
// there at all.
class TestTableStreams : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A table of rows records (a memo field when asked), every third deleted.
    QString write(const QString& name, int rows, bool memo)
    {
        Structure structure{{"NAME", 'C', 20, 0}, {"N", 'N', 6, 0}};
        if (memo)
            structure.append({"NOTES", 'M', 10, 0});
        const QString file = path(name);
        Table::create(file, structure);
        auto t = Table::open(file, Table::Access::Exclusive);
        UnitOfWork work;
        work.enlist(*t);
        for (int i = 1; i <= rows; ++i) {
            QList<QPair<QString, QVariant>> values{{"NAME", QStringLiteral("ROW %1").arg(i)}, {"N", i}};
            if (memo)
                values.append({"NOTES", QStringLiteral("note of row %1").arg(i)});
            t->appendRecord(values);
            if (i % 3 == 0)
                t->deleteRecord();
        }
        work.commit();
        return file;
    }

    // Every record of both, flag and values, compared.
    static void compareRecords(const Table& table, TableReader& reader)
    {
        QCOMPARE(reader.recordCount(), table.recordCount());
        QCOMPARE(reader.warnings(), table.warnings());
        qint64 seen = 0;
        while (reader.next()) {
            ++seen;
            QCOMPARE(reader.recno(), seen);
            QCOMPARE(reader.isDeleted(), table.isDeleted(seen));
            for (int f = 0; f < table.fields().size(); ++f)
                QCOMPARE(reader.value(f), table.value(seen, f));
        }
        QCOMPARE(seen, table.recordCount());
        QVERIFY(!reader.next());
    }

private slots:
    // Across the reader's pieces, with memos, and with the repairs an opening makes.
    void readerReadsWhatATableReads_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("memo");
        QTest::addColumn<bool>("damaged"); // a header count one short and a torn last record
        QTest::newRow("empty") << 0 << false << false;
        QTest::newRow("many pieces") << 40000 << false << false;
        QTest::newRow("memos") << 500 << true << false;
        QTest::newRow("repaired") << 40000 << false << true;
    }
    void readerReadsWhatATableReads()
    {
        QFETCH(int, rows);
        QFETCH(bool, memo);
        QFETCH(bool, damaged);
        const QString file =
            write(QStringLiteral("READ%1%2%3.DBF").arg(rows).arg(memo).arg(damaged), rows, memo);
        if (damaged) {
            QByteArray content = readFile(file);
            qToLittleEndian<quint32>(quint32(rows - 1), content.data() + 4);
            content.chop(1);
            content.append("  torn");
            writeFile(file, content);
        }
        const auto table = Table::open(file, Table::Access::ReadOnly);
        TableReader reader(file);
        compareRecords(*table, reader);
        QCOMPARE(reader.warnings().size(), damaged ? 2 : 0);
    }

    void readerRefusesWhatATableRefuses()
    {
        const QString file = write(QStringLiteral("BAD.DBF"), 1000, false);
        QByteArray content = readFile(file);
        const int headerLength = qFromLittleEndian<quint16>(content.constData() + 8);
        const int recordLength = qFromLittleEndian<quint16>(content.constData() + 10);
        content[headerLength + 700 * recordLength] = 'X';
        writeFile(file, content);
        QVERIFY_THROWS_EXCEPTION(StoreError, Table::open(file, Table::Access::ReadOnly));
        try {
            TableReader reader(file);
            QFAIL("a damaged table was read");
        } catch (const StoreError& e) {
            QCOMPARE(e.code(), StoreError::CorruptTable);
            QVERIFY(e.message().contains("record 701"));
        }
        writeFile(file, "no table at all");
        QVERIFY_THROWS_EXCEPTION(StoreError, TableReader{file});
        QVERIFY_THROWS_EXCEPTION(StoreError, TableReader{path("MISSING.DBF")});
    }

    // A copy through a writer, of bytes and of values (memos included), opens as its source's live
    // records; it takes the place of an older file only when finished.
    void writerWritesWholeTablesOrNone_data()
    {
        QTest::addColumn<bool>("memo");
        QTest::newRow("bytes") << false;
        QTest::newRow("values and memos") << true;
    }
    void writerWritesWholeTablesOrNone()
    {
        QFETCH(bool, memo);
        const QString source = write(QStringLiteral("SOURCE%1.DBF").arg(memo), 30000, memo);
        const auto from = Table::open(source, Table::Access::ReadOnly);
        const QString target = path(QStringLiteral("COPY%1.DBF").arg(memo));
        writeFile(target, "an older file");
        {
            TableWriter writer(target, *from);
            for (qint64 r = 1; r <= 10; ++r)
                writer.appendRecordBytes(from->rawRecord(r));
            // Dropped before it is finished: the older file stays, no draft is left.
        }
        QCOMPARE(readFile(target), QByteArray("an older file"));
        QCOMPARE(QDir(m_dir.path()).entryList({"~*"}, QDir::Files), QStringList());
        {
            TableWriter writer(target, *from);
            for (qint64 r = 1; r <= from->recordCount(); ++r) {
                if (from->isDeleted(r))
                    continue;
                if (!memo) {
                    writer.appendRecordBytes(from->rawRecord(r));
                    continue;
                }
                writer.append();
                for (int f = 0; f < from->fields().size(); ++f)
                    writer.replace(f, from->value(r, f));
            }
            QCOMPARE(writer.recordCount(), qint64(20000));
            writer.finish();
        }
        QCOMPARE(QDir(m_dir.path()).entryList({"~*"}, QDir::Files), QStringList());
        const auto copy = Table::open(target, Table::Access::ReadOnly);
        QCOMPARE(copy->recordCount(), qint64(20000));
        QVERIFY(copy->warnings().isEmpty());
        qint64 c = 0;
        for (qint64 r = 1; r <= from->recordCount(); ++r) {
            if (from->isDeleted(r))
                continue;
            ++c;
            QVERIFY(!copy->isDeleted(c));
            for (int f = 0; f < from->fields().size(); ++f)
                QCOMPARE(copy->value(c, f), from->value(r, f));
        }
    }
};

QTEST_GUILESS_MAIN(TestTableStreams)
#include "tst_tablestreams.moc"
