#include "store/Schema.h"
#include "store/Table.h"
#include "store/TagEntries.h"
#include "store/UnitOfWork.h"

#include <numeric>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace vornella::store;

// Index tags kept current change by change, beside the same tags built from scratch: the tree that
// holds a key's entries against a plain list, and a unit of work that adds rows in bulk to a large
// SET table against its tags rebuilt afterwards.
class TestBulkTags : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every tag of the table, entry by entry.
    static QMap<QString, std::vector<quint32>> tags(const Table& table)
    {
        QMap<QString, std::vector<quint32>> out;
        for (const QString& tag : table.tagNames())
            out.insert(tag, table.tagEntries(tag));
        return out;
    }

    static QString text(QRandomGenerator& random, const char* prefix, int choices)
    {
        return QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(int(random.bounded(choices)));
    }

    // Every tag of a SET table with the numeric tag BYTIME on TIME, against a plain stable sort of
    // the records by the tag's key bytes (by value for BYTIME).
    static void checkStableSort(const Table& set, const QMap<QString, std::vector<quint32>>& built)
    {
        const QMap<QString, QStringList> keyFields{
            {"setname", {"NAME"}},     {"uniqset", {"NAME"}},     {"catname", {"CATEGORY", "NAME"}},
            {"CATSEEK", {"CATEGORY"}}, {"uniqcat", {"CATEGORY"}}, {"BYTIME", {"TIME"}}};
        for (const QString& tag : keyFields.keys()) {
            std::vector<quint32> expected(size_t(set.recordCount()));
            std::iota(expected.begin(), expected.end(), 1u);
            std::vector<QByteArray> keys(expected.size() + 1);
            for (quint32 r : expected)
                for (const QString& f : keyFields.value(tag)) {
                    const Field& field = set.fields().at(set.field(f));
                    keys[r] += QByteArray(set.rawRecord(r) + field.offset, field.length);
                }
            if (tag == u"BYTIME")
                std::stable_sort(expected.begin(), expected.end(), [&](quint32 a, quint32 b) {
                    return keys[a].trimmed().toDouble() < keys[b].trimmed().toDouble();
                });
            else
                std::stable_sort(expected.begin(), expected.end(),
                                 [&](quint32 a, quint32 b) { return keys[a] < keys[b]; });
            QVERIFY2(built.value(tag) == expected, qPrintable(tag));
        }
    }

    static void appendRow(Table& set, QRandomGenerator& random)
    {
        set.appendRecord({{"CATEGORY", text(random, "CATEGORY", 40)},
                          {"NAME", text(random, "SET", 3000)},
                          {"TIME", int(random.bounded(600))},
                          {"STROKE", "FREE"}});
    }

private slots:
    // Inserts and removals at random places, in runs that grow the tree to several levels, shrink
    // it back to one leaf and grow it again, read back position by position and by search.
    void entriesFollowEveryInsertAndRemoval()
    {
        QRandomGenerator random(7);
        TagEntries tree;
        std::vector<quint32> model;
        quint32 next = 1;
        auto check = [&] {
            QCOMPARE(tree.size(), qint64(model.size()));
            QVERIFY(tree.toVector() == model);
            for (int k = 0; k < 200 && !model.empty(); ++k) {
                const qint64 pos = qint64(random.bounded(quint32(model.size())));
                QCOMPARE(tree.at(pos), model[size_t(pos)]);
            }
        };
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 40000; ++i) {
                const qint64 pos = qint64(random.bounded(quint32(model.size() + 1)));
                tree.insert(pos, next);
                model.insert(model.begin() + pos, next++);
            }
            check();
            while (model.size() > 10) {
                const qint64 pos = qint64(random.bounded(quint32(model.size())));
                tree.erase(pos);
                model.erase(model.begin() + pos);
                if (model.size() % 9973 == 0)
                    check();
            }
            check();
        }
        // Built whole from a sorted list, then searched: entries ordered by value here.
        std::vector<quint32> sorted(100000);
        for (size_t i = 0; i < sorted.size(); ++i)
            sorted[i] = quint32(2 * i + 1);
        tree.assign(sorted);
        QVERIFY(tree.toVector() == sorted);
        for (quint32 sought : {0u, 1u, 2u, 777u, 778u, 199999u, 200000u}) {
            const qint64 point = tree.partitionPoint([&](quint32 e) { return e < sought; });
            QCOMPARE(point, qint64(std::lower_bound(sorted.begin(), sorted.end(), sought) - sorted.begin()));
        }
        // A walk forwards and backwards reads every position.
        for (qint64 pos = 0; pos < tree.size(); ++pos)
            QCOMPARE(tree.at(pos), sorted[size_t(pos)]);
        for (qint64 pos = tree.size() - 1; pos >= 0; --pos)
            QCOMPARE(tree.at(pos), sorted[size_t(pos)]);
        while (tree.size() > 0)
            tree.erase(tree.size() / 2);
        QVERIFY(tree.toVector().empty());
    }

    // One unit of work adds many rows to 10,000, changes key fields of old and new rows and deletes
    // some: every tag then equals, key for key, the tag built afresh from the records, after the
    // commit and after a rollback alike (which gives back the tags as they were, change by change
    // for a small unit).
    void aBulkUnitLeavesTagsAsARebuildMakesThem_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("commit");
        QTest::addColumn<bool>("tagsInUse"); // the tags were read before the unit
        QTest::newRow("committed, tags in use") << 15000 << true << true;
        QTest::newRow("committed, tags first read during the unit") << 15000 << true << false;
        QTest::newRow("rolled back") << 15000 << false << true;
        QTest::newRow("a small unit rolled back") << 500 << false << true;
    }
    void aBulkUnitLeavesTagsAsARebuildMakesThem()
    {
        QFETCH(int, rows);
        QFETCH(bool, commit);
        QFETCH(bool, tagsInUse);
        // Each case in a folder of its own: the tags are those of a table named SET.
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath("SET.DBF");
        Table::create(path, Schema::setTable());
        auto set = Table::open(path, Table::Access::Exclusive);
        Schema::addTags(*set);
        set->addTag("BYTIME", {"TIME"}, false); // a numeric key too
        QRandomGenerator random(11);
        {
            UnitOfWork work;
            work.enlist(*set);
            for (int i = 0; i < 10000; ++i)
                appendRow(*set, random);
            work.commit();
        }
        const auto before = tags(*set);
        if (!tagsInUse) {
            set.reset();
            set = Table::open(path, Table::Access::Exclusive);
            Schema::addTags(*set);
            set->addTag("BYTIME", {"TIME"}, false);
        }

        UnitOfWork work;
        work.enlist(*set);
        for (int i = 0; i < rows; ++i) {
            appendRow(*set, random);
            if (i % 10 == 0) {
                // An earlier row renamed, moved to another category, or deleted.
                set->go(qint64(random.bounded(quint32(set->recordCount()))) + 1);
                switch (i % 30) {
                case 0:
                    set->replace("NAME", text(random, "SET", 3000));
                    break;
                case 10:
                    set->replace("CATEGORY", text(random, "CATEGORY", 40));
                    set->replace("TIME", int(random.bounded(600)));
                    break;
                default:
                    set->deleteRecord();
                }
            }
            if (i == rows / 2) {
                // Seeks and walks in the middle of the unit, as the saves of a workout's sets do.
                set->setOrder("catname");
                set->goTop();
                set->skip(100);
                set->setOrder("setname");
                QVERIFY(set->seek("SET 17"));
            }
        }
        if (commit)
            work.commit();
        else
            work.rollback();
        const auto kept = tags(*set);
        set->rebuildTags();
        const auto rebuilt = tags(*set);
        // And rebuilt means in key order, record order within a key, as a plain stable sort of the
        // records gives it.
        checkStableSort(*set, rebuilt);
        QCOMPARE(kept.keys(), rebuilt.keys());
        for (const QString& tag : kept.keys())
            QVERIFY2(kept.value(tag) == rebuilt.value(tag), qPrintable(tag));
        if (!commit)
            for (const QString& tag : kept.keys())
                QVERIFY2(kept.value(tag) == before.value(tag), qPrintable(tag));
        QCOMPARE(set->recordCount(), commit ? 10000 + rows : 10000);
    }

    // Rows saved together follow each other with one key (a set's rows, its name in its category):
    // a tag built over such stretches, some of whose rows are deleted, a name used again by later
    // stretches in its own and in other categories, stretches of one row among them, is still the
    // stable sort of every record.
    void tagsOverRowsSavedTogetherAreAStableSort()
    {
        const QString path = m_dir.filePath("STRETCHES/SET.DBF");
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        Table::create(path, Schema::setTable());
        auto set = Table::open(path, Table::Access::Exclusive);
        Schema::addTags(*set);
        set->addTag("BYTIME", {"TIME"}, false);
        QRandomGenerator random(23);
        {
            UnitOfWork work;
            work.enlist(*set);
            while (set->recordCount() < 20000) {
                const QString category = text(random, "CATEGORY", 30);
                const QString name = text(random, "SET", 1500);
                const int time = int(random.bounded(60));
                const int rows = 1 + int(random.bounded(9));
                for (int i = 0; i < rows; ++i)
                    set->appendRecord(
                        {{"CATEGORY", category}, {"NAME", name}, {"TIME", time}, {"STROKE", "FREE"}});
            }
            for (int i = 0; i < 2000; ++i) {
                set->go(qint64(random.bounded(quint32(set->recordCount()))) + 1);
                set->deleteRecord();
            }
            work.commit();
        }
        set->rebuildTags();
        checkStableSort(*set, tags(*set));
        // One record and none.
        for (int keep : {1, 0}) {
            const QString small = m_dir.filePath(QStringLiteral("SMALL%1/SET.DBF").arg(keep));
            QVERIFY(QDir().mkpath(QFileInfo(small).absolutePath()));
            Table::create(small, Schema::setTable());
            auto few = Table::open(small, Table::Access::Exclusive);
            Schema::addTags(*few);
            few->addTag("BYTIME", {"TIME"}, false);
            if (keep == 1)
                few->appendRecord({{"CATEGORY", "MAIN"}, {"NAME", "ONE"}});
            few->rebuildTags();
            checkStableSort(*few, tags(*few));
        }
    }
};

QTEST_GUILESS_MAIN(TestBulkTags)
#include "tst_bulktags.moc"
