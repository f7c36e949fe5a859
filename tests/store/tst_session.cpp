/*
 * Drives the session layer from outside: GF opens tables into numbered work areas, where they are
 * locked, changed in units, packed, reindexed and claimed. Before each test init() lays out empty
 * tables in a folder of that test's own, and session() opens independent sessions over it. Several
 * sessions alive at once in one process play the part of several programs sharing the files. Where
 * a test must know what reached the disk, it reads through a new session.
 */
#include "store/Schema.h"
#include "store/Session.h"
#include "store/StoreError.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace vornella::store;

class TestSession : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_main;
    QString m_data;

    std::unique_ptr<Session> session() { return std::make_unique<Session>(m_main, m_data); }

private slots:
    // Qt Test runs this before each test function. The folder is named after the running function,
    // so records left by one test do not reach the next. Both paths end in a slash because file
    // names are appended to them as plain text.
    void init()
    {
        m_main = m_dir.filePath(QString("inst%1").arg(QTest::currentTestFunction())) + "/";
        m_data = m_main + "DATA/";
        QDir().mkpath(m_data);
        QDir().mkpath(m_main + "VORNELLA2");
        Table::create(m_data + "SET.DBF", Schema::setTable());
        Table::create(m_data + "WORKOUT.DBF", Schema::workoutTable());
        Table::create(m_data + "SYSCOM.DBF", Schema::syscomTable());
        Table::create(m_main + "VORNELLA2/MESSAGE.DBF", Schema::messageTable());
    }

    void openerFillsTheLowestFreeAreas()
    {
        // Area "0" asks for the lowest free area, which gives 1, 2 and 3 in order of opening. Once
        // area 2 is closed, MESSAGE goes into that gap and not into area 4.
        auto s = session();
        s->GF("0", "WORKOUT", true);
        s->GF("0", "SET", true);
        s->GF("0", "SYSCOM  ", false); // trailing blanks dropped
        QCOMPARE(s->areaOf("WORKOUT"), 1);
        QCOMPARE(s->areaOf("SET"), 2);
        QCOMPARE(s->areaOf("SYSCOM"), 3);
        QCOMPARE(s->currentArea(), 3);
        s->close(2);
        s->GF("0", "MESSAGE", false, "VORNELLA2");
        QCOMPARE(s->areaOf("MESSAGE"), 2);
        s->close("MESSAGE");
        // Counted from m_main, this path climbs one folder and comes back into the same one, so it
        // reaches the same MESSAGE.DBF.
        s->GF("0", "MESSAGE", false,
              "..\\" + QDir(m_main).dirName() + "\\VORNELLA2"); // a folder written on Windows
        QCOMPARE(s->areaOf("MESSAGE"), 2);
        // SET lost its area in close(2), so this is a real open and the number 11 counts.
        s->GF("11", "SET", false);
        QCOMPARE(s->areaOf("SET"), 11);
        QCOMPARE(s->lastTableAsked(), QString("SET"));
    }

    void anOpenTableIsOnlySelected()
    {
        auto s = session();
        Table& shared = s->GF("0", "SYSCOM", false);
        s->GF("0", "SET", true);
        // SYSCOM is already in area 1, so the area 5 and the exclusive access asked for here are
        // both ignored. The call hands back the same object, still shared, and makes area 1
        // current again in place of area 2.
        Table& again = s->GF("5", "SYSCOM", true);
        QCOMPARE(&again, &shared);
        QCOMPARE(again.access(), Table::Access::Shared);
        QCOMPARE(s->currentArea(), 1);
        QVERIFY(!s->inArea(5));
    }

    void aMissingTableNamesTheTable()
    {
        auto s = session();
        try {
            s->GF("0", "NOSUCH", false);
            QFAIL("a missing table was opened");
        } catch (const StoreError& e) {
            QCOMPARE(e.code(), StoreError::FileMissing);
            QVERIFY(e.file().endsWith("NOSUCH.DBF"));
        }
        // The name asked for is recorded even though the open failed.
        QCOMPARE(s->lastTableAsked(), QString("NOSUCH"));
    }

    void namesAreMatchedWithoutRegardToCase()
    {
        QFile::rename(m_data + "SET.DBF", m_data + "set.dbf");
        auto s = session();
        Table& set = s->GF("0", "SET", true);
        // path() reports the spelling found on disk, while the caller goes on asking for SET.
        QVERIFY(set.path().endsWith("set.dbf"));
        QVERIFY(set.hasTag("uniqcat"));
    }

    void anotherFileUnderAnOpenAliasIsRefused()
    {
        QDir().mkpath(m_main + "TEMP");
        Table::create(m_main + "TEMP/SET.DBF", Schema::setTable());
        auto s = session();
        QStringList notices;
        s->showNotice = [&](const QStringList& lines) {
            notices << lines;
        };
        s->GF("0", "SET", true);
        // The alias comes from the table name without its folder, so TEMP/SET.DBF collides with
        // the DATA/SET.DBF already open. Returning the open table would hand the caller records of
        // a different file.
        QVERIFY_THROWS_EXCEPTION(StoreError, s->GF("0", "SET", false, "TEMP"));
        QCOMPARE(notices, QStringList({"FILE SET IN USE IN ANOTHER AREA -- WAITING"}));
    }

    void exclusiveUseHoldsAgainstAnotherProgram()
    {
        auto first = session();
        first->GF("0", "SET", true);
        first->GF("0", "SYSCOM", false);
        auto second = session();
        try {
            second->GF("0", "SET", false);
            QFAIL("a table held exclusively was opened again");
        } catch (const StoreError& e) {
            QCOMPARE(e.code(), StoreError::FileInUse);
        }
        second->GF("0", "SYSCOM", false);                                          // shared by both
        QCOMPARE(second->GF("0", "SYSCOM", true).access(), Table::Access::Shared); // already open: selected
        auto third = session();
        // Unlike second, this session has no SYSCOM open, so its request cannot end in a mere
        // selection. It is refused because first and second still share the file.
        QVERIFY_THROWS_EXCEPTION(StoreError, third->GF("0", "SYSCOM", true));
    }

    void recordLockWaitsForTheOtherHolder()
    {
        auto mine = session();
        Table& syscom = mine->GF("0", "SYSCOM", false);
        syscom.appendRecord({{"SCOREBDMFG", "ZOR"}});
        QStringList messages;
        mine->lockWait = [&](const QString& m) {
            messages << m;
        };
        // RL locks the current record of the current area, here the one just appended to SYSCOM.
        // The lock is given back before the second half, or theirs could not take record 1.
        mine->RL();
        QVERIFY(messages.isEmpty()); // nobody else holds it
        mine->unlockRecord();

        auto other = session();
        Table& theirs = other->GF("0", "SYSCOM", false);
        theirs.goTop();
        QVERIFY(theirs.tryLockRecord(1));
        // RL finds record 1 taken, reports that through lockWait and gets the lock once the
        // callback has returned. Both sessions run on one thread, so without the release in here
        // nothing would free the record.
        mine->lockWait = [&](const QString& m) {
            messages << m;
            theirs.unlockRecord(1); // the other user finishes while the box is shown
        };
        mine->RL();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().startsWith("WAITING FOR RECORD NO.    1 IN FILE "));
        QVERIFY(messages.first().endsWith("SYSCOM.DBF"));
        QVERIFY(!theirs.tryLockRecord(1));
    }

    void aWriteOfAnotherProgramIsSeenAfterTheLock()
    {
        auto mine = session();
        Table& syscom = mine->GF("0", "SYSCOM", false);
        syscom.appendRecord({{"SCOREBDMFG", "ZOR"}, {"NO_LANES", 6}});
        auto other = session();
        Table& theirs = other->GF("0", "SYSCOM", false);
        theirs.goTop();
        theirs.replace("NO_LANES", 8);
        // RL works on the current record, so the cursor is set first. Taking the lock then has to
        // bring in the 8 lanes written by the other session in place of the 6 appended here.
        syscom.goTop();
        mine->RL();
        QCOMPARE(syscom.number("NO_LANES"), 8.0);
        syscom.replace("VERSION", "1.0");
        mine->unlockRecord();
    }

    void twoProgramsWritingMemosNeverOverwriteEachOther()
    {
        auto mine = session();
        Table& ours = mine->GF("0", "MESSAGE", false, "VORNELLA2");
        ours.appendRecord({{"NAME", "FIRST"}, {"SCROLL", "first message"}});
        auto other = session();
        Table& theirs = other->GF("0", "MESSAGE", false, "VORNELLA2");
        theirs.goTop();
        other->RL();
        theirs.replace("SCROLL", "changed by the other program");
        other->unlockRecord();
        // Our view is stale: a memo written now would land on the other program's blocks.
        ours.goTop();
        try {
            ours.replace("SCROLL", "ours");
            QFAIL("a stale memo write was committed");
        } catch (const StoreError& e) {
            QCOMPARE(e.code(), StoreError::ChangedElsewhere);
        }
        // Taking the lock refreshes the record and its memo, after which the same replace is
        // accepted. The third session then confirms the result from the files.
        mine->RL();
        QCOMPARE(ours.text("SCROLL"), QString("changed by the other program"));
        ours.replace("SCROLL", "ours, after the lock");
        mine->unlockRecord();
        auto third = session();
        Table& check = third->GF("0", "MESSAGE", false, "VORNELLA2");
        check.goTop();
        QCOMPARE(check.text("SCROLL"), QString("ours, after the lock"));
    }

    void reindexDropsDeletedSetsFromTheUniqueTags()
    {
        auto s = session();
        s->GF("0", "WORKOUT", true);
        Table& set = s->GF("0", "SET", true);
        s->GF("0", "SYSCOM", false);
        s->beginWork();
        for (const char* name : {"A", "B", "B"})
            set.appendRecord({{"CATEGORY", QString("CAT") + name}, {"NAME", name}});
        s->commitWork();
        set.setOrder("setname");
        QVERIFY(set.seek("B"));
        set.deleteRecord();
        // In setname order the two B records are neighbours, so one skip from the deleted one
        // lands on the other.
        set.skip();
        set.deleteRecord();
        QStringList steps;
        s->progress = [&](const QString& title, const QString& step) {
            steps << title + "|" + step;
        };
        s->FIXINDX();
        // SET is looked up again by its area, and the reference set is not used past this point.
        // WORKOUT and SET, opened exclusively, are back in areas 1 and 2, while area 3, where
        // SYSCOM was shared, is empty.
        Table* reopened = s->inArea(2);
        QVERIFY(reopened && reopened->alias() == "SET");
        QCOMPARE(s->inArea(1)->alias(), QString("WORKOUT"));
        QVERIFY(!s->inArea(3));
        QCOMPARE(reopened->recordCount(), 1);
        reopened->setOrder("uniqcat");
        QStringList categories;
        for (reopened->goTop(); !reopened->eof(); reopened->skip())
            categories << reopened->text("CATEGORY");
        QCOMPARE(categories, QStringList({"CATA"}));
        QVERIFY(steps.first().startsWith("Building index files ....|"));
    }

    void aUnitSpansSeveralTables()
    {
        auto s = session();
        Table& workout = s->GF("0", "WORKOUT", true);
        Table& set = s->GF("0", "SET", true);
        // One beginWork covers both open tables. The first pair of appends is rolled back and must
        // leave both empty; the second pair is the same, but committed.
        s->beginWork();
        set.appendRecord({{"NAME", "S"}});
        workout.appendRecord({{"NAME", "W"}, {"SET", "S"}});
        s->rollbackWork();
        QCOMPARE(set.recordCount(), 0);
        QCOMPARE(workout.recordCount(), 0);
        s->beginWork();
        set.appendRecord({{"NAME", "S"}});
        workout.appendRecord({{"NAME", "W"}, {"SET", "S"}});
        s->commitWork();
        // SET and WORKOUT are held exclusively here, so the new session could not open them before
        // they are closed.
        s->closeAll();
        auto again = session();
        QCOMPARE(again->GF("0", "SET", false).recordCount(), 1);
        QCOMPARE(again->GF("0", "WORKOUT", false).recordCount(), 1);
    }

    void aUnitAcrossTwoFoldersCommitsBothAndLeavesNoJournal()
    {
        // Each folder gets a journal of its own naming its files bare; both go once the unit is in.
        auto s = session();
        Table& set = s->GF("0", "SET", true);
        Table& message = s->GF("0", "MESSAGE", false, "VORNELLA2");
        s->inOneUnit([&] {
            set.appendRecord({{"NAME", "S"}});
            message.appendRecord({{"NAME", "M"}, {"SCROLL", "a scrolling text"}});
        });
        s->closeAll();
        // A file whose name starts with _vnj counts as a leftover journal, hidden ones included.
        for (const QString& folder : {m_data, m_main + "VORNELLA2"})
            QCOMPARE(QDir(folder).entryList({"_vnj*"}, QDir::Files | QDir::Hidden), QStringList());
        auto again = session();
        QCOMPARE(again->GF("0", "SET", false).recordCount(), 1);
        QCOMPARE(again->GF("0", "MESSAGE", false, "VORNELLA2").text("SCROLL"), QString("a scrolling text"));
    }

    void aUnitBodyIsCommittedWholeOrNotAtAll()
    {
        auto s = session();
        Table& workout = s->GF("0", "WORKOUT", true);
        Table& set = s->GF("0", "SET", true);
        bool thrown = false;
        try {
            s->inOneUnit([&] {
                set.appendRecord({{"NAME", "S"}});
                workout.appendRecord({{"NAME", "W"}, {"SET", "S"}});
                // The throw comes after both appends, so each table has something to undo.
                // inOneUnit must roll back, end the unit and pass the exception on to the caller.
                throw StoreError(StoreError::Misuse, "stopped halfway");
            });
        } catch (const StoreError&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(!s->inWork());
        QCOMPARE(set.recordCount(), 0);
        QCOMPARE(workout.recordCount(), 0);
        s->inOneUnit([&] {
            set.appendRecord({{"NAME", "S"}});
            workout.appendRecord({{"NAME", "W"}, {"SET", "S"}});
        });
        QVERIFY(!s->inWork());
        s->closeAll();
        auto again = session();
        QCOMPARE(again->GF("0", "SET", false).recordCount(), 1);
        QCOMPARE(again->GF("0", "WORKOUT", false).recordCount(), 1);
    }

    void claimsKeepTablesOpenAndPacksWaiting()
    {
        auto s = session();
        Table& set = s->GF("0", "SET", true);
        s->GF("0", "WORKOUT", true);
        s->GF("11", "SYSCOM", false);
        s->inOneUnit([&] {
            set.appendRecord({{"NAME", "GONE"}});
            set.appendRecord({{"NAME", "KEPT"}});
        });
        // Record 1, GONE, gets marked as deleted, yet it stays in the count of 2 until a pack
        // removes it.
        set.goTop();
        s->inOneUnit([&] { set.deleteRecord(); });
        // The addresses of these two integers tell the holders apart; their values play no part.
        int lanes = 0;
        int library = 0;
        // Names in a claim are trimmed and matched without regard to case: "set " has to protect
        // SET.
        s->claim(&lanes, {"set ", "SYSCOM"});
        s->claim(&library, {"SET", "WORKOUT"});
        // Another holder's claim: no pack, and the tables it names stay open.
        QVERIFY(!s->packUnclaimed("SET", &library));
        QCOMPARE(set.recordCount(), 2);
        QVERIFY(s->packUnclaimed("WORKOUT", &library));
        s->release(&library);
        // With library gone nobody claims WORKOUT, so it closes. SET and SYSCOM stay in areas 1
        // and 11 under the claim of lanes.
        s->closeUnclaimed();
        QCOMPARE(s->areaOf("WORKOUT"), 0);
        QCOMPARE(s->areaOf("SET"), 1);
        QCOMPARE(s->areaOf("SYSCOM"), 11);
        // The holder's own claim does not stand in its way; a table shared with other programs does.
        QVERIFY(s->packUnclaimed("SET", &lanes));
        QCOMPARE(s->table("SET")->recordCount(), 1);
        QVERIFY(!s->packUnclaimed("SYSCOM", &lanes));
        QVERIFY(!s->packUnclaimed("MESSAGE", &lanes)); // not open here
        s->release(&lanes);
        s->closeUnclaimed();
        QVERIFY(s->openAreas().isEmpty());
    }

    void aClaimIsToldWhichOfItsTablesAUnitChanged()
    {
        auto s = session();
        Table& set = s->GF("0", "SET", true);
        Table& workout = s->GF("0", "WORKOUT", true);
        QList<QStringList> told;
        int screen = 0;
        // The callback gets the names that are both claimed and changed. The first unit touches
        // SET and WORKOUT but reports SET alone; the second touches WORKOUT, which is not claimed,
        // and must cause no call.
        s->claim(&screen, {"SET", "SYSCOM"}, [&told](const QStringList& changed) { told << changed; });
        s->inOneUnit([&] {
            set.appendRecord({{"NAME", "S"}});
            workout.appendRecord({{"NAME", "W"}, {"SET", "S"}});
        });
        s->inOneUnit([&] { workout.appendRecord({{"NAME", "W"}, {"SET", "T"}}); });
        // A unit rolled back changed nothing.
        try {
            s->inOneUnit([&] {
                set.appendRecord({{"NAME", "U"}});
                throw StoreError(StoreError::Misuse, "stopped");
            });
        } catch (const StoreError&) {
        }
        QCOMPARE(told, QList<QStringList>{QStringList{"SET"}});
        s->release(&screen);
        s->inOneUnit([&] { set.appendRecord({{"NAME", "V"}}); });
        QCOMPARE(told.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
