// Backup and restore on a real installation: the archive's name, the round trip of every table, and
// restores that are refused (the old data stays whole, open and in use, nothing is left behind).
#include "ArchiveFixture.h"
#include "core/Installation.h"
#include "exchange/Backup.h"
#include "exchange/LibraryExport.h"
#include "exchange/LibraryImport.h"
#include "exchange/Restore.h"
#include "LibraryFingerprint.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace vornella;
using exchange::Backup;
using exchange::Restore;
using exchange::ZipReport;

// Backs up, changes and restores sample installations in one temporary folder and checks which
// library the data folder holds afterwards. Tests get their installation from makeHome, whose
// archive holds one state of the tables while the data folder already holds another, so a finished
// restore and a refused one leave different fingerprints. Open sessions are read through their own
// tables, folders by opening every table afresh, and whole trees by names and sizes. Two tests run
// against a child program, named by an environment variable, that imports or restores in a loop
// while the test backs up beside it or kills it.
class TestBackupRestore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // The two maps differ because the library is changed after the backup. A test therefore
    // expects backedUp after a restore that went through and live after one that was refused.
    struct Home
    {
        core::Installation installation;
        QString archive;
        QMap<QString, QByteArray> backedUp; // the tables as the archive holds them
        QMap<QString, QByteArray> live;     // the tables of the data folder now
    };

    // An installation whose archive holds its sample library, with a changed library in use since.
    Home makeHome(const QString& name)
    {
        // A test with several data rows calls this once per row with the same name. Clearing the
        // folder removes the links, pipes and added records that the row before left in it; the
        // saves folder beside it is not cleared.
        const QString main = m_dir.filePath(name);
        QDir(main).removeRecursively();
        Home home{core::Installation(main), QString(), {}, {}};
        home.installation.ensure();
        const QString saves = m_dir.filePath(name + "-saves");
        QDir().mkpath(saves);
        const ZipReport report =
            Backup::backUp(home.installation.mainDir(), saves, QDate(2009, 10, 20), {}, &home.archive);
        // QVERIFY leaves its function by a return without a value, which a function returning Home
        // does not allow, so a failed backup is only printed here and shows in the checks of the
        // calling test.
        if (!report.complete())
            qWarning("%s", qPrintable(report.message));
        // The order matters: this print is taken while the folder still equals what was just
        // backed up, and the next only after the change. Taken after changeLibrary, both would be
        // the same and no test could tell a restore from a refusal.
        home.backedUp = folderFingerprint(home.installation.dataDir());
        changeLibrary(home.installation.mainDir(), home.installation.dataDir());
        home.live = folderFingerprint(home.installation.dataDir());
        return home;
    }

    // Reads the table the session itself has open, so it shows what the session works on and not
    // merely what lies on disk. A table that is not open gives "closed", which equals no
    // fingerprint, since those have the form count:hash; the comparison then fails instead of
    // following a null pointer.
    static QByteArray liveFingerprint(store::Session& session, const char* alias)
    {
        store::Table* table = session.table(alias);
        return table ? tableFingerprint(*table) : QByteArray("closed");
    }

    // The live records of SET and WORKOUT, sorted: which library a session holds.
    static QStringList content(store::Session& session)
    {
        // Each table is sorted by itself and closed with "--", so the order of records does not
        // count but a row cannot pass from one table to the other unseen. Latin-1 maps every byte
        // to one character, which keeps the comparison exact to the byte. Record numbers start at
        // 1.
        QStringList all;
        for (const char* alias : {"SET", "WORKOUT"}) {
            store::Table& table = session.GF("0", alias, true);
            QStringList rows;
            for (qint64 recno = 1; recno <= table.recordCount(); ++recno)
                if (!table.isDeleted(recno))
                    rows << QString::fromLatin1(table.rawRecord(recno), table.recordLength());
            rows.sort();
            all << rows << "--";
        }
        return all;
    }

private slots:
    // Qt Test runs this before the other slots and runs none of them if it fails, so the tests can
    // build paths in m_dir without checking it again.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void archiveNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as written") << "VNBU_102009.ZIP" << true;
        QTest::newRow("lower case") << "vnbu_102009.zip" << true;
        QTest::newRow("no underscore") << "VNBU102009.zip" << false;
        QTest::newRow("another name") << "BACKUP.zip" << false;
        QTest::newRow("another extension") << "VNBU_102009.ZIP.txt" << false;
        // The shortest name accepted: the five characters of "VNBU_" and the four of ".zip" make
        // nine. "VNBU_zip" in the next row has only eight, so prefix and extension would have to
        // share a character.
        QTest::newRow("prefix and extension only") << "VNBU_.zip" << true;
        QTest::newRow("overlapping") << "VNBU_zip" << false;
    }
    void archiveNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(Backup::isArchiveName(name), accepted);
        QCOMPARE(Backup::archiveName(QDate(2009, 10, 20)), QString("VNBU_102009.ZIP"));
    }

    // Restored twice, so that the second restore also replaces the first one's kept data.
    void backupAndRestoreGiveEqualTables()
    {
        Home home = makeHome("roundtrip");
        QCOMPARE(QFileInfo(home.archive).fileName(), QString("VNBU_102009.ZIP"));
        // Without this difference a restore that did nothing would pass the checks below.
        QVERIFY(home.backedUp != home.live);
        const QString data = home.installation.dataDir();
        for (int round = 0; round < 2; ++round) {
            store::Session session(home.installation.mainDir(), data);
            // The tables are opened before the restore, so it has to replace files that its own
            // session is using.
            session.GF("0", "WORKOUT", true);
            session.GF("0", "SET", true);
            // In round 0 the session still has the changed library, so the comparison is false and
            // so is round == 1. In round 1 the first restore has already put the archive's SET
            // there, and both sides are true.
            QCOMPARE(liveFingerprint(session, "SET") == home.backedUp.value("SET.DBF"), round == 1);
            // The start value of -1 lets the check below also fail when the progress callback is
            // not called at all.
            qint64 last = -1;
            const ZipReport report =
                Restore::restore(session, home.archive, [&](qint64 done, qint64) { last = done; });
            QVERIFY2(report.complete(), qPrintable(report.message));
            QCOMPARE(report.filesProcessed, report.filesTotal);
            QVERIFY(last > 0);
            // The session works on the restored tables at once.
            QCOMPARE(liveFingerprint(session, "SET"), home.backedUp.value("SET.DBF"));
            QCOMPARE(liveFingerprint(session, "WORKOUT"), home.backedUp.value("WORKOUT.DBF"));
            QVERIFY(session.table("SYSCOM") != nullptr);
            session.closeAll();
            QCOMPARE(folderFingerprint(data), home.backedUp);
            // The kept folder holds what was in use just before the restore: the changed library
            // after round 0, and after round 1 the library that round 0 had restored.
            QCOMPARE(folderFingerprint(Restore::previousFolder(data)),
                     round == 0 ? home.live : home.backedUp);
            QVERIFY(!QFileInfo::exists(Restore::scratchFolder(data)));
        }
    }

    // The text in "said" must occur in the report's message, so each row proves the reason of the
    // refusal and not just a failure. Rows with an empty entry list get their archive built in the
    // test, which chooses the kind of damage by the wording of the row's tag; a tag cannot be
    // reworded without changing those conditions too.
    void refusedRestoresLeaveTheDataInUse_data()
    {
        QTest::addColumn<QList<ArchiveEntry>>("entries");
        QTest::addColumn<QString>("said");
        // The first entry is acceptable and the second is not, so the row also shows that one bad
        // entry refuses the whole archive.
        QTest::newRow("an entry outside the data folder")
            << QList<ArchiveEntry>{{"DATA/SET.DBF", "x"}, {"DATA/../VORNELLA2/MESSAGE.DBF", "x"}} << "'..'";
        QTest::newRow("an entry of another folder")
            << QList<ArchiveEntry>{{"PROGS/VORNELLA.EXE", "x"}} << "PROGS/VORNELLA.EXE";
        QTest::newRow("a table missing") << QList<ArchiveEntry>{{"DATA/NOTES.TXT", "x"}} << "no table SET";
        QTest::newRow("damaged") << QList<ArchiveEntry>{} << "no sound zip archive";
        QTest::newRow("a table that does not open") << QList<ArchiveEntry>{} << "SET.DBF";
        QTest::newRow("a table that opens with a repair")
            << QList<ArchiveEntry>{} << "WORKOUT.DBF of the backup is damaged: the header counts";
        QTest::newRow("a settings folder outside the installation")
            << QList<ArchiveEntry>{} << "Record 2 of the backup's SYSCOM names the folder ../../escape";
    }
    void refusedRestoresLeaveTheDataInUse()
    {
        QFETCH(QList<ArchiveEntry>, entries);
        QFETCH(QString, said);
        Home home = makeHome("refusals");
        const QString bad = QFileInfo(home.archive).absolutePath() + "/VNBU_111111.ZIP";
        if (QString(QTest::currentDataTag()) == "damaged") {
            // A zip archive keeps its central directory at the end, so the first half alone has
            // lost its list of entries.
            QByteArray bytes = fileBytes(home.archive);
            QVERIFY(writeBytes(bad, bytes.left(bytes.size() / 2)));
        } else if (QString(QTest::currentDataTag()).startsWith("a table that ") ||
                   QString(QTest::currentDataTag()).startsWith("a settings folder")) {
            // Every table of the backup, one of them no table at all, or one whose header counts
            // more records than it holds (a copy taken in the middle of a commit), or a settings
            // record whose folder leads out of the installation.
            const bool repair = QString(QTest::currentDataTag()).endsWith("repair");
            const bool noTable = QString(QTest::currentDataTag()).endsWith("does not open");
            const QString copy = m_dir.filePath("refusals-copy");
            QDir(copy).removeRecursively();
            QDir().mkpath(copy);
            for (const QFileInfo& f : QDir(home.installation.dataDir()).entryInfoList(QDir::Files))
                QFile::copy(f.absoluteFilePath(), copy + '/' + f.fileName());
            if (QString(QTest::currentDataTag()).contains("folder")) {
                // The record goes into the copy, so the live data stays as makeHome left it. The
                // expected message names record 2, which relies on the sample SYSCOM holding one
                // record. The table is closed at the end of this block, before its bytes are read
                // for the archive.
                auto syscom = store::Table::open(copy + "/SYSCOM.DBF", store::Table::Access::Exclusive);
                syscom->appendRecord({{"DIRECTORY", "../../escape"}});
            }
            QList<ArchiveEntry> tables;
            for (const QFileInfo& f : QDir(copy).entryInfoList(QDir::Files)) {
                QByteArray bytes = fileBytes(f.absoluteFilePath());
                if (noTable && f.fileName() == "SET.DBF")
                    bytes = QByteArray(900, 'x');
                // Bytes 4 to 7 of a DBF header hold the record count, lowest byte first. Adding 5
                // to byte 4 makes a count of 12 read as 17 while the file keeps its length. This
                // needs a low byte of at most 250, since a higher one would wrap round to a
                // smaller count.
                if (repair && f.fileName() == "WORKOUT.DBF")
                    bytes[4] = char(bytes[4] + 5);
                tables.append({"DATA/" + f.fileName().toUtf8(), bytes});
            }
            QVERIFY(writeArchive(bad, tables));
        } else {
            QVERIFY(writeArchive(bad, entries));
        }
        const QString main = home.installation.mainDir();
        store::Session session(main, home.installation.dataDir());
        session.GF("0", "WORKOUT", true);
        session.GF("0", "SET", true);
        session.GF("0", "SYSCOM", false);
        // Taken once the session has its tables open, so that only what the restore does can make
        // a difference. The listing shows names and sizes; the fingerprints below cover the
        // contents of SET and WORKOUT.
        const QStringList before = treeListing(QFileInfo(main).absolutePath());
        const ZipReport report = Restore::restore(session, bad);
        QVERIFY(!report.complete());
        QVERIFY2(report.message.contains(said), qPrintable(report.message));
        QCOMPARE(treeListing(QFileInfo(main).absolutePath()), before);
        QCOMPARE(liveFingerprint(session, "SET"), home.live.value("SET.DBF"));
        QCOMPARE(liveFingerprint(session, "WORKOUT"), home.live.value("WORKOUT.DBF"));
        // Still usable: a change commits into the old data folder.
        session.inOneUnit([&] { session.GF("0", "SET", true).appendRecord({}); });
        session.closeAll();
        // A fingerprint begins with the record count, so "12:9f..." gives 12. Only the counts can
        // be compared here, because the appended record changes the hash as well; the count must
        // be exactly one higher.
        auto records = [](const QByteArray& print) {
            return print.split(':').first().toLongLong();
        };
        QCOMPARE(records(folderFingerprint(home.installation.dataDir()).value("SET.DBF")),
                 records(home.live.value("SET.DBF")) + 1);
    }

    // A table that is a link to a file is backed up as the file, and the backup restores.
    void aLinkedTableIsBackedUpAsTheFile()
    {
        Home home = makeHome("linked");
        const QString data = home.installation.dataDir();
        const QString elsewhere = m_dir.filePath("linked-WORKXX.DBF");
        // The table itself moves out of the data folder and a link takes its place. An archive
        // that held only the link could not bring back the bytes compared at the end.
        QVERIFY(QFile::rename(data + "WORKXX.DBF", elsewhere));
        QVERIFY(QFile::link(elsewhere, data + "WORKXX.DBF"));
        const QString saves = m_dir.filePath("linked-saves2");
        QDir().mkpath(saves);
        QString archive;
        const ZipReport report =
            Backup::backUp(home.installation.mainDir(), saves, QDate(2009, 10, 21), {}, &archive);
        QVERIFY2(report.complete(), qPrintable(report.message));
        store::Session session(home.installation.mainDir(), data);
        QVERIFY(Restore::restore(session, archive).complete());
        session.closeAll();
        // The restored entry must be a file of its own. If the link were still there, the byte
        // comparison below would compare the outside file with itself.
        QVERIFY(!QFileInfo(data + "WORKXX.DBF").isSymLink());
        QCOMPARE(fileBytes(data + "WORKXX.DBF"), fileBytes(elsewhere));
    }

    // What no backup can hold refuses the backup, named, and leaves no archive: a name no
    // extraction would accept (with the rule), a link to no file, a pipe.
    void oddFilesRefuseTheBackup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("said");
        QTest::newRow("a name with a colon") << "meet 10:30.txt"
                                             << "no character a file name cannot hold (:)";
        QTest::newRow("a link to nothing") << "GONE.DBF"
                                           << "which is no file";
        QTest::newRow("a pipe") << "PIPE"
                                << "is no file";
    }
    void oddFilesRefuseTheBackup()
    {
        QFETCH(QString, name);
        QFETCH(QString, said);
        Home home = makeHome("odd");
        const QString path = home.installation.dataDir() + name;
        // The row's name decides what is planted. Opening a pipe to read waits until some program
        // writes to it, so a backup that opened it before looking at its kind would hang here
        // instead of refusing.
        if (name == "GONE.DBF")
            QVERIFY(QFile::link(m_dir.filePath("nothing-there"), path));
        else if (name == "PIPE")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(writeBytes(path, "at the meet"));
        // The archive made by makeHome lies in "odd-saves". A folder of its own lets the check
        // below demand that no file at all is there after the refusal.
        const QString saves = m_dir.filePath("odd-saves2");
        QDir(saves).removeRecursively();
        QDir().mkpath(saves);
        const ZipReport report = Backup::backUp(home.installation.mainDir(), saves, QDate(2009, 10, 21));
        QVERIFY(!report.complete());
        QVERIFY2(report.message.contains(name) && report.message.contains(said), qPrintable(report.message));
        QCOMPARE(QDir(saves).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(home.installation.folder("TEMP")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // The data folder after a restore is the old one's files with the archive's over them: the
    // error log and a table made since the backup stay.
    void restoreKeepsWhatTheBackupDoesNotHold()
    {
        Home home = makeHome("keeps");
        const QString data = home.installation.dataDir();
        // Both files are made after the backup, so the archive knows neither. The log is compared
        // by its bytes further down because folderFingerprint looks only at DBF files.
        QVERIFY(writeBytes(data + "ERRORLOG.TXT", "an error of yesterday\n"));
        store::Table::create(data + "NOTES.DBF", store::Schema::workoutTable());
        store::Session session(home.installation.mainDir(), data);
        const ZipReport report = Restore::restore(session, home.archive);
        QVERIFY2(report.complete(), qPrintable(report.message));
        session.closeAll();
        QCOMPARE(fileBytes(data + "ERRORLOG.TXT"), QByteArray("an error of yesterday\n"));
        QMap<QString, QByteArray> want = home.backedUp;
        // The expected print of NOTES.DBF comes from the kept folder, where the old data went, so
        // the table in the new folder is measured against the one it was taken from.
        want.insert("NOTES.DBF", folderFingerprint(Restore::previousFolder(data)).value("NOTES.DBF"));
        QCOMPARE(folderFingerprint(data), want);
    }

    // A draft an older backup took in (a pack's new table half written) is no data: it is left
    // out, and the backup restores.
    void anOlderBackupsDraftIsLeftOut()
    {
        Home home = makeHome("draft");
        QList<ArchiveEntry> entries;
        for (const QFileInfo& f : QDir(home.installation.dataDir()).entryInfoList(QDir::Files))
            entries.append({"DATA/" + f.fileName().toUtf8(), fileBytes(f.absoluteFilePath())});
        // The first 100 bytes of SET stand for the half-written table. All other entries are whole
        // files of the data folder, so the draft is the only odd thing in the archive.
        entries.append({"DATA/~new_SET.DBF", fileBytes(home.installation.dataDir() + "SET.DBF").left(100)});
        const QString archive = QFileInfo(home.archive).absolutePath() + "/VNBU_121212.ZIP";
        QVERIFY(writeArchive(archive, entries));
        store::Session session(home.installation.mainDir(), home.installation.dataDir());
        const ZipReport report = Restore::restore(session, archive);
        QVERIFY2(report.complete(), qPrintable(report.message));
        session.closeAll();
        QVERIFY(!QFileInfo::exists(home.installation.dataDir() + "~new_SET.DBF"));
    }

    // A link planted where the restore makes or removes its folders is never followed: the restore
    // is refused, and neither the folder the link points to nor the data changes.
    void plantedLinksAreRefused_data()
    {
        QTest::addColumn<QString>("at");
        QTest::newRow("the old data's place") << "DATA.before-restore";
        QTest::newRow("the scratch folder") << "DATA.restoring";
    }
    void plantedLinksAreRefused()
    {
        QFETCH(QString, at);
        Home home = makeHome("links");
        const QString outside = m_dir.filePath("links-outside");
        QDir(outside).removeRecursively();
        QVERIFY(writeBytes(outside + "/PRECIOUS.TXT", "keep me"));
        const QString main = home.installation.mainDir();
        QVERIFY(QFile::link(outside, main + at));
        // Covers the whole temporary folder, including the one the link points to. It is taken
        // before the session opens, so the session may not leave a file behind either.
        const QStringList before = treeListing(m_dir.path());
        store::Session session(main, home.installation.dataDir());
        const ZipReport report = Restore::restore(session, home.archive);
        QVERIFY(!report.complete());
        QVERIFY2(report.message.contains("link"), qPrintable(report.message));
        QCOMPARE(treeListing(m_dir.path()), before);
        QVERIFY(!QFileInfo(home.installation.dataDir()).isSymLink());
        QCOMPARE(fileBytes(outside + "/PRECIOUS.TXT"), QByteArray("keep me"));
        // With a link in one of the restore's places, finishInterrupted must answer false and not
        // take it for the remains of an interrupted restore.
        QVERIFY(!Restore::finishInterrupted(home.installation.dataDir()));
    }

    void tablesHeldByAnotherProgramAreNotReplaced()
    {
        Home home = makeHome("held");
        store::Session session(home.installation.mainDir(), home.installation.dataDir());
        // A second exclusive handle in this process plays the other program. The session has
        // opened no table itself, so the refusal can only come from this hold.
        auto other = store::Table::open(store::FileNames::resolve(home.installation.dataDir(), "SET.DBF"),
                                        store::Table::Access::Exclusive);
        const ZipReport report = Restore::restore(session, home.archive);
        QVERIFY(!report.complete());
        QVERIFY2(report.message.contains("in use"), qPrintable(report.message));
        // Has to be released before folderFingerprint, which opens every table of the folder,
        // SET.DBF included.
        other.reset();
        session.closeAll();
        QCOMPARE(folderFingerprint(home.installation.dataDir()), home.live);
        QVERIFY(!QFileInfo::exists(Restore::scratchFolder(home.installation.dataDir())));
        QVERIFY(!QFileInfo::exists(Restore::previousFolder(home.installation.dataDir())));
    }

    // Backups taken while another program commits import after import (each one replacing both
    // tables, then packing them): every archive restores, with no table repaired, to the library
    // of one import, never to a mix.
    void backupsWhileAnotherProgramCommitsHoldOneState()
    {
        const QString child = qEnvironmentVariable("IMPORT_CHILD");
        QVERIFY2(QFile::exists(child), "IMPORT_CHILD names the importing program");
        const QString main = m_dir.filePath("busy");
        core::Installation installation(main);
        installation.ensure();
        const QString a = m_dir.filePath("busy-a.zwk");
        const QString b = m_dir.filePath("busy-b.zwk");
        QList<QStringList> libraries;
        {
            // The session lives only in this block, so it is gone before the child starts on the
            // same folder.
            store::Session session(installation.mainDir(), installation.dataDir());
            exchange::LibraryExport exporter(session);
            exporter.buildScratch(exporter.everything());
            QVERIFY(exporter.writeArchive(a).ok);
            session.GF("0", "SET", true)
                .appendRecord({{"CATEGORY", "MAIN"}, {"NAME", "ONLY IN B"}, {"DIST", 50}});
            session.GF("0", "WORKOUT", true).appendRecord({{"NAME", "ONLY IN B"}, {"SET", "ONLY IN B"}});
            exporter.buildScratch(exporter.everything());
            QVERIFY(exporter.writeArchive(b).ok);
            for (const QString& archive : {a, b}) {
                using exchange::LibraryImport;
                // The expected contents are read back after a real overwriting import, the same
                // operation the child repeats, and not from the library as it was exported.
                QVERIFY(LibraryImport(session)
                            .run(archive, LibraryImport::Source::Archive, LibraryImport::Mode::Overwrite, {})
                            .ok());
                libraries << content(session);
            }
        }
        QVERIFY(libraries.at(0) != libraries.at(1));

        // The archives are restored into a second installation, so the checks do not disturb the
        // one the child is importing into.
        const QString check = m_dir.filePath("busy-check");
        core::Installation(check).ensure();
        store::Session restored(core::Installation(check).mainDir(), core::Installation(check).dataDir());
        const QString saves = m_dir.filePath("busy-saves");
        QDir().mkpath(saves);
        QProcess importing;
        importing.start(child, {installation.mainDir(), installation.dataDir(), a, b});
        QVERIFY(importing.waitForStarted());
        // The child prints a line only after a committed import, so the first backup starts when
        // importing is truly under way.
        QVERIFY2(importing.waitForReadyRead(20000), "the importing program reports no import");
        int waits = 0;
        for (int round = 0; round < 30; ++round) {
            QString archive;
            const ZipReport backup = Backup::backUp(installation.mainDir(), saves, QDate(2009, 10, 20), {},
                                                    &archive, [&](const QString&) { ++waits; });
            QVERIFY2(backup.complete(), qPrintable(backup.message));
            // A restore refuses a table that would need a repair, so a complete report also proves
            // that the backup caught no table in the middle of a commit.
            const ZipReport report = Restore::restore(restored, archive);
            QVERIFY2(report.complete(), qPrintable(QString("round %1: %2").arg(round).arg(report.message)));
            QVERIFY2(libraries.contains(content(restored)),
                     qPrintable(QString("round %1: the backup holds a mix of two libraries").arg(round)));
            // Pauses of 0 to 6 milliseconds, for example 1 in round 8, shift the backups against
            // the rhythm of the imports.
            QTest::qSleep(round % 7);
        }
        importing.kill();
        importing.waitForFinished();
        const qsizetype imports = importing.readAllStandardOutput().count('\n');
        qInfo("%lld imports committed during the backups, %d backups waited for one", qlonglong(imports),
              waits);
        // More than 30 imports over 30 rounds is more than one a round on average; with fewer the
        // backups would hardly have met a commit.
        QVERIFY(imports > 30);
    }

    // A restore killed at any moment, a hundred times and more: afterwards every table opens and the
    // data folder holds the one library or the other, never a mix.
    void aRestoreKilledAtAnyMomentLeavesOneWholeLibrary()
    {
        const QString child = qEnvironmentVariable("RESTORE_CHILD");
        if (child.isEmpty())
            QSKIP("RESTORE_CHILD names the restoring program");
        Home home = makeHome("kills");
        const QString data = home.installation.dataDir();
        // A second archive of the changed library: the child restores the two by turns.
        QString second;
        const QString saves = m_dir.filePath("kills-saves2");
        QDir().mkpath(saves);
        QVERIFY(
            Backup::backUp(home.installation.mainDir(), saves, QDate(2009, 10, 21), {}, &second).complete());
        const QList<QMap<QString, QByteArray>> libraries = {home.backedUp, home.live};
        // The fixed seed gives the same delays, 0 to 119 milliseconds, in every run. Where the
        // child is when the kill comes still depends on the machine.
        QRandomGenerator random(20261222);
        int swapsSeen = 0;
        for (int round = 0; round < 120; ++round) {
            QProcess p;
            p.start(child, {home.installation.mainDir(), data, home.archive, second});
            QVERIFY(p.waitForStarted());
            QTest::qSleep(int(random.bounded(120)));
            // On Unix this is SIGKILL, so the child gets no chance to tidy up and the folder stays
            // as the last completed step left it.
            p.kill();
            p.waitForFinished();
            swapsSeen += int(p.readAllStandardOutput().count('\n'));
            // Must come before the tables are read, because the kill may have fallen in the middle
            // of a swap. The result is not checked, since many rounds may have nothing to finish.
            Restore::finishInterrupted(data);
            QMap<QString, QByteArray> now;
            try {
                // Opening a table that is not whole throws, and catching it here lets the failure
                // name its round.
                now = folderFingerprint(data);
            } catch (const store::StoreError& error) {
                QFAIL(qPrintable(QString("round %1: %2").arg(round).arg(error.what())));
            }
            // Compares the complete map, every table name with its print, so a single table from
            // the other library is enough to fail. The state before the child's first restore is
            // home.live, which counts as whole too.
            QVERIFY2(libraries.contains(now), qPrintable(QString("round %1: a mixed library").arg(round)));
        }
        qInfo("%d restores finished across the kills", swapsSeen);
        // The kills fell before, during and after swaps.
        QVERIFY2(swapsSeen > 0, "no restore finished before a kill");
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
