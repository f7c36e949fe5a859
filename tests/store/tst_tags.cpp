/*
 * Checks that index tags give the right order, find the right record and follow changes to the
 * table. Before each test or data row, init builds the same six-row table with its tags, and
 * cleanup closes it again, so no test sees the changes of another. The walk helpers turn an order
 * into a list of field values, which the tests compare with the order worked out by hand. INT_REP
 * equals the record number of the six rows, so a walk over that field shows which records were
 * visited.
 */
#include "store/Schema.h"
#include "store/Table.h"
#include "store/UnitOfWork.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vornella::store;

// Index tags over a small SET table whose rows arrive out of order.
class TestTags : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after the directory, so it is destroyed first and the file is closed before the
    // directory is removed.
    std::unique_ptr<Table> m_set;

    // Leaves the chosen order active and the table at its end, so a caller that needs another
    // order or position must set it afterwards. An empty order name means record order.
    QStringList walk(const QString& order, const QString& field)
    {
        m_set->setOrder(order);
        QStringList seen;
        for (m_set->goTop(); !m_set->eof(); m_set->skip())
            seen << m_set->text(field);
        return seen;
    }

    QStringList walkBackwards(const QString& order, const QString& field)
    {
        m_set->setOrder(order);
        QStringList seen;
        for (m_set->goBottom(); !m_set->bof(); m_set->skip(-1))
            seen << m_set->text(field);
        return seen;
    }

private slots:
    void init()
    {
        const QString path = m_dir.filePath("SET.DBF");
        // The file of the previous test still exists at this point, so create has to replace it.
        Table::create(path, Schema::setTable());
        m_set = Table::open(path, Table::Access::Exclusive);
        // The tags are added while the table is empty, so their entries come from the appends
        // below and not from a build over existing rows.
        Schema::addTags(*m_set);
        UnitOfWork work;
        work.enlist(*m_set);
        const QList<QPair<QString, QString>> rows = {{"MAIN", "PYRAMID"}, {"DRILL", "CATCHUP"},
                                                     {"MAIN", "LADDER"},  {"DRILL", "CATCHUP"},
                                                     {"KICK", "BOARD"},   {"MAIN", "PYRAMID"}};
        int i = 0;
        for (const auto& [category, name] : rows)
            m_set->appendRecord({{"CATEGORY", category}, {"NAME", name}, {"INT_REP", ++i}});
        // Without the commit, the unit's destructor would take the six rows back.
        work.commit();
    }

    void cleanup() { m_set.reset(); }

    void walksEveryTagInKeyOrder()
    {
        QCOMPARE(walk("setname", "NAME"),
                 QStringList({"BOARD", "CATCHUP", "CATCHUP", "LADDER", "PYRAMID", "PYRAMID"}));
        QCOMPARE(walk("CATSEEK", "CATEGORY"),
                 QStringList({"DRILL", "DRILL", "KICK", "MAIN", "MAIN", "MAIN"}));
        // Orders by category first and name second: DRILL gives both CATCHUP rows, KICK gives
        // BOARD, and MAIN gives LADDER before the two PYRAMID rows.
        QCOMPARE(walk("catname", "NAME"),
                 QStringList({"CATCHUP", "CATCHUP", "BOARD", "LADDER", "PYRAMID", "PYRAMID"}));
        // Equal keys stay in record order.
        QCOMPARE(walk("setname", "INT_REP"), QStringList({"5", "2", "4", "3", "1", "6"}));
        QCOMPARE(walk("", "INT_REP"), QStringList({"1", "2", "3", "4", "5", "6"}));
    }

    void aUniqueTagYieldsTheFirstLiveRecordOfEachKey()
    {
        QCOMPARE(walk("uniqcat", "CATEGORY"), QStringList({"DRILL", "KICK", "MAIN"}));
        // Each category stands on its lowest record: DRILL is in 2 and 4, KICK in 5, MAIN in 1, 3
        // and 6.
        QCOMPARE(walk("uniqcat", "INT_REP"), QStringList({"2", "5", "1"}));
        QCOMPARE(walkBackwards("uniqcat", "CATEGORY"), QStringList({"MAIN", "KICK", "DRILL"}));
        // Walking backwards reverses equal keys as well, so PYRAMID gives 6 before 1 and CATCHUP
        // gives 4 before 2.
        QCOMPARE(walkBackwards("setname", "INT_REP"), QStringList({"6", "1", "3", "4", "2", "5"}));
        // Deleting the first PYRAMID row makes the second one the key's record.
        m_set->go(1);
        m_set->deleteRecord();
        QCOMPARE(walk("uniqset", "INT_REP"), QStringList({"5", "2", "3", "6"}));
        // Deleting the category's last set removes the category.
        m_set->go(5);
        m_set->deleteRecord();
        // MAIN stays although its first record is deleted, because records 3 and 6 still carry it.
        QCOMPARE(walk("uniqcat", "CATEGORY"), QStringList({"DRILL", "MAIN"}));
    }

    void tagsFollowEveryChange()
    {
        m_set->setOrder("setname");
        QVERIFY(m_set->seek("LADDER"));
        // Changes the key of the order in use, so record 3 has to move within it. In catname it
        // moves only inside MAIN, to just before the PYRAMID rows.
        m_set->replace("NAME", "AAA FIRST");
        QCOMPARE(walk("setname", "NAME").first(), QString("AAA FIRST"));
        QCOMPARE(walk("catname", "NAME"),
                 QStringList({"CATCHUP", "CATCHUP", "BOARD", "AAA FIRST", "PYRAMID", "PYRAMID"}));
        m_set->appendRecord({{"CATEGORY", "ALPHA"}, {"NAME", "ZED"}});
        QCOMPARE(walk("uniqcat", "CATEGORY"), QStringList({"ALPHA", "DRILL", "KICK", "MAIN"}));
        QCOMPARE(walk("setname", "NAME").last(), QString("ZED"));
        // Changes rolled back leave the tags as they were.
        {
            UnitOfWork work;
            work.enlist(*m_set);
            m_set->appendRecord({{"CATEGORY", "BETA"}, {"NAME", "B"}});
        }
        QCOMPARE(walk("uniqcat", "CATEGORY"), QStringList({"ALPHA", "DRILL", "KICK", "MAIN"}));
    }

    void seeksExactlyOrByPrefix_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<int>("expected"); // INT_REP of the record found, 0 for none
        QTest::newRow("exact") << "setname"
                               << "CATCHUP" << true << 2;
        QTest::newRow("trailing blanks ignored") << "setname"
                                                 << "CATCHUP   " << true << 2;
        QTest::newRow("prefix refused when exact") << "setname"
                                                   << "CATCH" << true << 0;
        QTest::newRow("prefix") << "setname"
                                << "CATCH" << false << 2;
        QTest::newRow("missing") << "setname"
                                 << "NOPE" << false << 0;
        // A 40-character key that merely begins with MAIN must not match the stored MAIN.
        QTest::newRow("longer than the key")
            << "CATSEEK" << QString("MAIN").leftJustified(40, 'X') << true << 0;
        // A compound key joins the category, padded to 30 characters, with the name. Without the
        // padding the name would start in the wrong place and nothing would match.
        QTest::newRow("compound") << "catname" << QString("MAIN").leftJustified(30) + "PYRAMID" << true << 1;
        QTest::newRow("compound prefix")
            << "catname" << QString("MAIN").leftJustified(30) + "LAD" << false << 3;
        QTest::newRow("unique") << "uniqcat"
                                << "DRILL" << true << 2;
    }

    void seeksExactlyOrByPrefix()
    {
        QFETCH(QString, tag);
        QFETCH(QString, key);
        QFETCH(bool, exact);
        QFETCH(int, expected);
        m_set->setOrder(tag);
        m_set->setExact(exact);
        const bool found = m_set->seek(key);
        QCOMPARE(found, expected != 0);
        // A failed seek leaves the table at its end, not on the record it stood on before.
        QCOMPARE(m_set->eof(), expected == 0);
        if (found)
            QCOMPARE(m_set->number("INT_REP"), double(expected));
    }

    void seekSkipsDeletedAndFilteredRows()
    {
        m_set->setOrder("setname");
        m_set->go(2);
        m_set->deleteRecord();
        QVERIFY(m_set->seek("CATCHUP"));
        // CATCHUP is in records 2 and 4; with 2 deleted, the seek must go on to 4 within the same
        // key. Once the filter hides DRILL, no CATCHUP row is left to find.
        QCOMPARE(m_set->recno(), 4);
        m_set->setFilter(
            [](const Table& t, qint64 r) { return t.value(r, t.field("CATEGORY")).toString() != "DRILL"; });
        QVERIFY(!m_set->seek("CATCHUP"));
        QCOMPARE(walk("setname", "NAME"), QStringList({"BOARD", "LADDER", "PYRAMID", "PYRAMID"}));
    }

    // The records of a whole pass, listed without moving, are those a walk stands on.
    void listsTheRecordsAWalkVisits_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("filtered");
        for (const char* order : {"", "setname", "catname", "uniqset", "uniqcat"})
            for (bool filtered : {false, true})
                QTest::addRow("%s%s", *order ? order : "record order", filtered ? ", filtered" : "")
                    << QString(order) << filtered;
    }
    void listsTheRecordsAWalkVisits()
    {
        QFETCH(QString, order);
        QFETCH(bool, filtered);
        // Deleting record 1 also puts the unique tags to the test: PYRAMID must then be listed
        // through record 6 and MAIN through record 3.
        m_set->go(1);
        m_set->deleteRecord();
        if (filtered)
            m_set->setFilter(
                [](const Table& t, qint64 r) { return t.value(r, t.field("NAME")).toString() != "BOARD"; });
        m_set->setOrder(order);
        std::vector<qint64> walked;
        for (m_set->goTop(); !m_set->eof(); m_set->skip())
            walked.push_back(m_set->recno());
        // The walk ended past the last record, so a known position is set here to show that
        // listing leaves it alone.
        m_set->go(3);
        QCOMPARE(m_set->visibleRecords(), walked);
        QCOMPARE(m_set->recno(), 3);
    }

    void aNumericTagOrdersByValue()
    {
        const QString path = m_dir.filePath("WORK1.DBF");
        Table::create(path, Schema::workxxTable());
        auto lane = Table::open(path, Table::Access::Exclusive);
        for (int n : {10, 2, 1, 2, 33})
            lane->appendRecord({{"SET_NUM", n}});
        // The tag is built over rows already present and is unique, so the second 2, in record 4,
        // is left out. By value the order is 1, 2, 10, 33, in records 3, 2, 1 and 5; as plain text
        // 10 would come before 2.
        lane->addTag("SET_NUM", {"SET_NUM"}, true);
        lane->setOrder("SET_NUM");
        QStringList seen;
        for (lane->goTop(); !lane->eof(); lane->skip())
            seen << QString::number(lane->recno());
        QCOMPARE(seen, QStringList({"3", "2", "1", "5"}));
        QVERIFY(lane->seek(10.0));
        QCOMPARE(lane->recno(), 1);
        QVERIFY(!lane->seek(4.0));
    }
};

QTEST_GUILESS_MAIN(TestTags)
#include "tst_tags.moc"
