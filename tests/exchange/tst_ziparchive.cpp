// The zip component on real archives: what it writes, what it reads from other zip tools, and the
// hostile archives it refuses whole without writing a byte anywhere.
#include "ArchiveFixture.h"
#include "exchange/ZipArchive.h"

#include <algorithm>
#include <csignal>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

using namespace vornella::exchange;

// Tests build their archives and folders inside one temporary directory, run a ZipArchive on them,
// and compare the ZipReport it returns with what is then on disk. Data functions supply the rows,
// and two of the hostile tests share one table, so a new row there is tried against both ways of
// extracting. A listing of the whole tree before and after the call shows that a refusal wrote
// nothing. Some tests change state of the whole process, such as the current folder, TMPDIR or the
// file size limit, and put it back at their end, because the tests that follow run in the same
// process.
Q_DECLARE_METATYPE(QList<ArchiveEntry>)

class TestZipArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The installation folder that makeDataFolder() fills; empty until that has run, so a test
    // that uses it calls makeDataFolder() first.
    QString m_main;

    // Three files lie directly in DATA for the patterns to find. The one in DATA/sub shows that
    // subfolders are not entered, and the one in TEMP that a neighbouring folder is left alone.
    void makeDataFolder()
    {
        m_main = m_dir.filePath("inst");
        // Rows and tests share the folder, so what an earlier one left in it, such as its archive,
        // must go or it would turn up among the files taken.
        QDir(m_main).removeRecursively();
        QVERIFY(writeBytes(m_main + "/DATA/SET.DBF", QByteArray(5000, 'S')));
        QVERIFY(writeBytes(m_main + "/DATA/SET.CDX", QByteArray("index")));
        QVERIFY(writeBytes(m_main + "/DATA/EXSET.DBF", QByteArray(300, 'E')));
        QVERIFY(writeBytes(m_main + "/DATA/sub/IGNORED.DBF", QByteArray("below")));
        QVERIFY(writeBytes(m_main + "/TEMP/OTHER.DBF", QByteArray("other")));
    }

    // Extracts the archive into a fresh folder out.
    ZipReport extract(const QString& archivePath, const QString& out, bool preserve, const EntryRule& rule)
    {
        // Emptied first, so that files of an earlier extraction cannot pass for results of this
        // one.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        ZipArchive unzip;
        unzip.setZipFilename(archivePath);
        unzip.setUnzipToFolder(out);
        unzip.setPreservePaths(preserve);
        unzip.setEntryRule(rule);
        return unzip.unzip();
    }

    // Reads the names with libzip itself and not with ZipArchive, so a mistake shared by its
    // writing and reading cannot hide. The names come in archive order, and an archive that cannot
    // be opened gives an empty list.
    static QStringList entryNames(const QString& path)
    {
        QStringList names;
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!archive)
            return names;
        // ZIP_FL_ENC_RAW returns the name's bytes as stored, without libzip guessing an encoding
        // and converting them.
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
            names.append(QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_RAW)));
        // Closes the archive without writing any change back to it.
        zip_discard(archive);
        return names;
    }

    // The archive of a row of hostileArchivesAreRefusedWhole_data.
    static bool writeHostileArchive(const QString& archivePath, const QString& kind,
                                    const QList<ArchiveEntry>& entries)
    {
        // 1 << 30 is 1024 MiB, twice the 512 MiB that the expected message names.
        if (kind == "bomb")
            return writeZeroArchive(archivePath, "DATA/SET.DBF", qint64(1) << 30);
        // 300 MiB stays under the 512 MiB limit, so the size alone does not refuse it. The limit
        // of 400 to 1 does, as long as the packed data is smaller than 314572800 / 400 = 786432
        // bytes.
        if (kind == "ratio")
            return writeZeroArchive(archivePath, "DATA/SET.DBF", 300 << 20);
        if (kind == "many") {
            QList<ArchiveEntry> many;
            // One entry more than the 10000 allowed. They are empty and differ in name, so neither
            // size nor a repeated name can be the reason for the refusal.
            for (int i = 0; i < 10001; ++i)
                many.append({"DATA/F" + QByteArray::number(i), ""});
            return writeArchive(archivePath, many, ZIP_CM_STORE);
        }
        // Has no zip signature anywhere: the bytes are all 'P', never "PK".
        if (kind == "garbage")
            return writeBytes(archivePath, QByteArray(4000, 'P'));
        // The remaining kinds start from a well-formed archive of the row's entries; an empty kind
        // leaves it as written, since there the entries themselves are what is refused.
        if (!writeArchive(archivePath, entries))
            return false;
        // The row packs 65536 bytes, so the size stated is far below what unpacking yields.
        if (kind == "lie")
            return setFirstEntrySize(archivePath, 1000);
        // The CRC stands at offset 14 of a local header and at offset 16 of a central one. The
        // first local header starts the file, hence the bare 14.
        if (kind == "crc") {
            QByteArray bytes = fileBytes(archivePath);
            bytes[14] = char(bytes[14] ^ 0x5a); // the CRC in the local header
            // Finds the first central header, which belongs to the same entry as the local header
            // at the start. Both CRCs get the same change, so the two headers still agree with
            // each other and just the data contradicts them.
            const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
            bytes[central + 16] = char(bytes[central + 16] ^ 0x5a);
            return writeBytes(archivePath, bytes);
        }
        return true;
    }

    // The whole scratch tree of such an archive: the archive VNBU_102009.ZIP beside an installation
    // inst with data of its own.
    static bool makeHostileTree(const QString& root, const QString& kind, const QList<ArchiveEntry>& entries)
    {
        // Steps are joined with &&, so the first that fails ends the work and gives false. The
        // target inst/restore lies two levels below root on purpose: from there
        // "DATA/../../evil.txt" would land at inst/evil.txt, still inside the tree whose listing
        // is compared.
        QDir(root).removeRecursively();
        return writeBytes(root + "/inst/DATA/SET.DBF", "the coach's library") &&
               QDir().mkpath(root + "/inst/restore") &&
               writeHostileArchive(root + "/VNBU_102009.ZIP", kind, entries);
    }

private slots:
    // When this fails Qt Test runs none of the test functions, so they can rely on
    // m_dir.filePath() giving a usable path.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The names are listed in the order expected of both the preview and the archive, since
    // QCOMPARE on lists compares the order too.
    void zipTakesTheFolderWithSlashNamesThroughADraft_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("preserve");
        QTest::addColumn<QStringList>("names");
        // The pattern has a backslash, the stored names a slash. Neither DATA/sub/IGNORED.DBF nor
        // the archive lying in DATA is among them.
        QTest::newRow("backup") << "DATA\\*.*" << true
                                << QStringList{"DATA/EXSET.DBF", "DATA/SET.CDX", "DATA/SET.DBF"};
        QTest::newRow("export") << "DATA\\EX*.*" << true << QStringList{"DATA/EXSET.DBF"};
        // Folder and files are found whatever their case. The stored folder part follows the
        // pattern ("data/"), while the file part keeps its spelling on disk ("SET.CDX").
        QTest::newRow("folder of another case")
            << "data/set.*" << true << QStringList{"data/SET.CDX", "data/SET.DBF"};
        QTest::newRow("no paths") << "DATA\\*.*" << false << QStringList{"EXSET.DBF", "SET.CDX", "SET.DBF"};
    }
    void zipTakesTheFolderWithSlashNamesThroughADraft()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, preserve);
        QFETCH(QStringList, names);
        makeDataFolder();
        // The archive inside the folder it takes is not taken into itself.
        const QString archivePath = m_main + "/DATA/VNBU_102009.ZIP";
        // This older file matches "DATA\*.*" as well, so it must be left out of the list and then
        // replaced by the new archive.
        QVERIFY(writeBytes(archivePath, "an older archive of that name"));
        ZipArchive zip;
        zip.setZipFilename(archivePath);
        zip.setBasePath(m_main);
        zip.setFilesToProcess(pattern);
        zip.setPreservePaths(preserve);
        // A value no progress call can report as bytes done, so the later check for at least 0
        // proves that the callback ran.
        qint64 lastDone = -1;
        zip.setProgress([&](qint64 done, qint64 total) {
            QVERIFY(done <= total);
            lastDone = done;
        });
        QStringList previewed;
        // The preview runs on the same object and settings as zip() below, and has to promise
        // exactly the files that zip() then packs.
        const ZipReport preview = zip.previewFiles(&previewed);
        QCOMPARE(previewed, names);
        QCOMPARE(preview.filesTotal, names.size());

        const ZipReport report = zip.zip();
        QVERIFY2(report.complete(), qPrintable(report.message));
        QCOMPARE(report.filesTotal, names.size());
        QCOMPARE(report.filesProcessed, names.size());
        QCOMPARE(report.filesSkipped, 0);
        // Compared with the file under its final name, so the count must fit the finished archive
        // and not the older file that was there.
        QCOMPARE(report.bytesOutput, QFileInfo(archivePath).size());
        QVERIFY(lastDone >= 0);
        QCOMPARE(entryNames(archivePath), names);
        QVERIFY(!QFile::exists(ZipArchive::draftName(archivePath)));

        // And back: extracted below a fresh folder, byte for byte.
        const QString out = m_dir.filePath("out");
        const ZipReport extracted = extract(archivePath, out, preserve, EntryRule::anyName());
        QVERIFY2(extracted.complete(), qPrintable(extracted.message));
        QCOMPARE(extracted.filesProcessed, names.size());
        // section('/', -1) keeps what follows the last slash: "data/SET.CDX" and a bare "SET.CDX"
        // both give "SET.CDX". The source is thus found in DATA for the row with another case and
        // the row without paths.
        for (const QString& name : names)
            QCOMPARE(fileBytes(out + '/' + name), fileBytes(m_main + "/DATA/" + name.section('/', -1)));
        // Extraction writes under draft names too, and none of them may remain once it is
        // complete.
        QCOMPARE(treeListing(out).filter(".vndraft"), QStringList());
    }

    void aFileThatCannotBeReadLeavesNoArchive()
    {
        makeDataFolder();
        const QString locked = m_main + "/DATA/SET.DBF";
        // Takes away every permission, so that opening the file fails. A user such as root can
        // read it all the same, and then the test has nothing to show and is skipped.
        QFile::setPermissions(locked, QFileDevice::Permissions());
        if (QFile(locked).open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file");
        const QString archivePath = m_dir.filePath("VNBU_010203.ZIP");
        // Cleared beforehand, so that a file of this name afterwards could only come from this
        // run.
        QFile::remove(archivePath);
        ZipArchive zip;
        zip.setZipFilename(archivePath);
        zip.setBasePath(m_main);
        zip.setFilesToProcess("DATA\\*.*");
        const ZipReport report = zip.zip();
        // Given back before the checks, since a failing check leaves the function at once.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(!report.complete());
        // A single unreadable file is enough to give up the whole archive, although the other
        // files in DATA could be packed. The report names it by its entry name, not by its path on
        // disk.
        QCOMPARE(report.filesSkipped, 1);
        QCOMPARE(report.entry, QString("DATA/SET.DBF"));
        QVERIFY(!QFile::exists(archivePath));
        QVERIFY(!QFile::exists(ZipArchive::draftName(archivePath)));
    }

    void aFileNoExtractionWouldAcceptLeavesNoArchive()
    {
        makeDataFolder();
        // A '?' is legal in a file name on Unix, so the file can exist here. Zipping applies the
        // rules of extraction, so that no archive is made which could not be unpacked later.
        QVERIFY(writeBytes(m_main + "/DATA/WHAT?.DBF", "a name Windows cannot hold"));
        const QString archivePath = m_dir.filePath("VNBU_010204.ZIP");
        ZipArchive zip;
        zip.setZipFilename(archivePath);
        zip.setBasePath(m_main);
        zip.setFilesToProcess("DATA\\*.*");
        const ZipReport report = zip.zip();
        QVERIFY(!report.complete());
        QCOMPARE(report.filesSkipped, 1);
        QCOMPARE(report.entry, QString("DATA/WHAT?.DBF"));
        QVERIFY2(report.message.contains(
                     "DATA/WHAT?.DBF breaks the rule \"no character a file name cannot hold (?)\""),
                 qPrintable(report.message));
        QVERIFY(!QFile::exists(archivePath));
        QVERIFY(!QFile::exists(ZipArchive::draftName(archivePath)));
    }

    // libzip reads the files only when it writes the archive: one gone by then is named.
    void aFileGoneWhileZippingIsNamed()
    {
        const QString folder = m_dir.filePath("going");
        QVERIFY(writeBytes(folder + "/A.TXT", QByteArray(100000, 'a')));
        QVERIFY(writeBytes(folder + "/B.TXT", QByteArray(100000, 'b')));
        const QString archivePath = m_dir.filePath("going.zip");
        ZipArchive zip;
        zip.setZipFilename(archivePath);
        // Uses the progress callback as a hook into the writing: B.TXT was there when zipMembers()
        // was called and is removed at the first report. Later calls find nothing to remove and do
        // no harm.
        zip.setProgress([&](qint64, qint64) { QFile::remove(folder + "/B.TXT"); });
        const ZipReport report =
            zip.zipMembers({{"DATA/A.TXT", folder + "/A.TXT", {}}, {"DATA/B.TXT", folder + "/B.TXT", {}}});
        QVERIFY(!report.complete());
        // The entry name is asked for, which the path on disk, ending in "going/B.TXT", does not
        // contain.
        QVERIFY2(report.message.contains("DATA/B.TXT"), qPrintable(report.message));
        QVERIFY(!QFile::exists(archivePath));
        QVERIFY(!QFile::exists(ZipArchive::draftName(archivePath)));
    }

    // A disk that takes no more (here a limit on the size of a file) is told in words, and nothing
    // is left behind.
    void aFullDiskIsToldInWords()
    {
        const QString archivePath = m_dir.filePath("big.zip");
        // Written before the limit is set, as the limit holds for every file this process writes.
        QVERIFY(writeArchive(archivePath, {{"DATA/BIG.DBF", QByteArray(300000, 'x')}}));
        const QString out = m_dir.filePath("full");
        struct rlimit before;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        // Lowers the soft limit alone. The hard limit stays, so the process may raise the soft one
        // again without special rights.
        struct rlimit small = before;
        small.rlim_cur = 100000;
        // Writing beyond the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write fail with an error instead, which is the case wanted here: 300000 bytes
        // against a limit of 100000.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const ZipReport report = extract(archivePath, out, false, EntryRule::dataFolder());
        // The limit goes back first and the handler second, so that the signal is never live while
        // the small limit still holds.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(report.result, ZipReport::Result::Failed);
        QVERIFY2(!report.message.contains(QChar(0)), qPrintable(report.message));
        QVERIFY2(report.message.contains("DATA/BIG.DBF could not be extracted: "),
                 qPrintable(report.message));
        // The message must be more than five characters longer than its fixed text, so an empty or
        // merely punctuated reason does not pass.
        QVERIFY(report.message.size() > QString("DATA/BIG.DBF could not be extracted: .").size() + 5);
        QCOMPARE(treeListing(out), QStringList());
    }

    // Names with '\' (Windows tools) and modes without file-type bits (some zip tools) are read as
    // the program's own.
    void foreignArchivesAreRead_data()
    {
        QTest::addColumn<QList<ArchiveEntry>>("entries");
        QTest::addColumn<bool>("preserve");
        QTest::addColumn<QStringList>("files");
        // Expected lines are a path and a size, "DATA/SET.DBF 3" for the three bytes of "set".
        // Folders carry a 1, which the test puts there itself.
        QTest::newRow("backslashes") << QList<ArchiveEntry>{{"DATA\\SET.DBF", "set"},
                                                            {"DATA\\WORKOUT.DBF", "work"}}
                                     << true << QStringList{"DATA 1", "DATA/SET.DBF 3", "DATA/WORKOUT.DBF 4"};
        QTest::newRow("backslashes, no paths")
            << QList<ArchiveEntry>{{"DATA\\SET.DBF", "set"}} << false << QStringList{"SET.DBF 3"};
        // 0644 holds permissions but no file type; such an entry counts as an ordinary file. The
        // next row goes further, with a mode of 0 and DOS as the system.
        QTest::newRow("no file-type bits") << QList<ArchiveEntry>{{"DATA/SET.DBF", "set", 0644}} << true
                                           << QStringList{"DATA 1", "DATA/SET.DBF 3"};
        QTest::newRow("DOS attributes") << QList<ArchiveEntry>{{"DATA/SET.DBF", "set", 0, ZIP_OPSYS_DOS}}
                                        << true << QStringList{"DATA 1", "DATA/SET.DBF 3"};
        // 040755 is the mode of a directory. The entry must neither be refused as something
        // special nor clash with the DATA folder needed by the file after it.
        QTest::newRow("a folder entry") << QList<ArchiveEntry>{{"DATA/", "", 040755}, {"DATA/SET.DBF", "set"}}
                                        << true << QStringList{"DATA 1", "DATA/SET.DBF 3"};
    }
    void foreignArchivesAreRead()
    {
        QFETCH(QList<ArchiveEntry>, entries);
        QFETCH(bool, preserve);
        QFETCH(QStringList, files);
        const QString archivePath = m_dir.filePath("foreign.zip");
        QVERIFY(writeArchive(archivePath, entries));
        const QString out = m_dir.filePath("foreign");
        const ZipReport report = extract(archivePath, out, preserve, EntryRule::dataFolder());
        QVERIFY2(report.complete(), qPrintable(report.message));
        QStringList listing = treeListing(out);
        // treeListing() gives folders the size -1, which no file can have. "DATA -1" loses its
        // last three characters and becomes "DATA 1".
        for (QString& line : listing) {
            if (line.endsWith(" -1"))
                line = line.chopped(3) + " 1";
        }
        QCOMPARE(listing, files);
    }

    // entry is the name the report must give, spelled as in the archive with its backslashes, and
    // rule a piece of the message. An empty entry means that the archive as a whole is refused and
    // no single name is to blame.
    void hostileArchivesAreRefusedWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<ArchiveEntry>>("entries");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("rule");
        // Comes first in the archives made by with(), so a refusal that came only on reaching the
        // second entry would already have written this one.
        const ArchiveEntry good{"DATA/SET.DBF", QByteArray(2000, 'g')};
        auto with = [&](const ArchiveEntry& bad) {
            return QList<ArchiveEntry>{good, bad};
        };
        QTest::newRow("parent segment") << "" << with({"DATA/../../evil.txt", "x"}) << "DATA/../../evil.txt"
                                        << "'..'";
        QTest::newRow("parent, backslashes")
            << "" << with({"DATA\\..\\evil.txt", "x"}) << "DATA\\..\\evil.txt"
            << "'..'";
        QTest::newRow("absolute path") << "" << with({"/tmp/evil.txt", "x"}) << "/tmp/evil.txt"
                                       << "absolute";
        QTest::newRow("absolute, backslash") << "" << with({"\\DATA\\SET.DBF", "x"}) << "\\DATA\\SET.DBF"
                                             << "absolute";
        QTest::newRow("drive letter") << "" << with({"C:DATA/SET.DBF", "x"}) << "C:DATA/SET.DBF"
                                      << "drive";
        QTest::newRow("empty segment") << "" << with({"DATA//SET.CDX", "x"}) << "DATA//SET.CDX"
                                       << "empty";
        // 0120777 is the mode of a symbolic link, and the entry's data is the link's target. In
        // the next row 020644 is a character device.
        QTest::newRow("symbolic link")
            << "" << with({"DATA/LINK.DBF", "/etc/passwd", 0120777}) << "DATA/LINK.DBF"
            << "symbolic link";
        QTest::newRow("device") << "" << with({"DATA/TTY.DBF", "", 020644}) << "DATA/TTY.DBF"
                                << "device";
        // The tests using this table set no entry rule, so this row and the next also pin down the
        // default: files directly in the data folder and nothing else.
        QTest::newRow("unexpected name") << "" << with({"PROGS/VORNELLA.EXE", "x"}) << "PROGS/VORNELLA.EXE"
                                         << "data folder";
        QTest::newRow("below the data folder") << "" << with({"DATA/sub/SET.DBF", "x"}) << "DATA/sub/SET.DBF"
                                               << "data folder";
        // With separators and case evened out this is DATA/SET.DBF again. On a file system that
        // ignores case the second would overwrite the first.
        QTest::newRow("twice the same file") << "" << with({"data\\set.dbf", "x"}) << "data\\set.dbf"
                                             << "one entry for each file name";
        // The suffix is kept for the drafts of an extraction, so an entry of that name could
        // collide with the draft of SET.DBF.
        QTest::newRow("a draft's name") << "" << with({"DATA/SET.DBF.vndraft", "x"}) << "DATA/SET.DBF.vndraft"
                                        << "vndraft";
        QTest::newRow("lying size") << "lie" << QList<ArchiveEntry>{{"DATA/SET.DBF", QByteArray(65536, 'L')}}
                                    << "DATA/SET.DBF"
                                    << "stated size";
        QTest::newRow("damaged CRC") << "crc" << QList<ArchiveEntry>{{"DATA/SET.DBF", QByteArray(3000, 'c')}}
                                     << "DATA/SET.DBF"
                                     << "CRC";
        QTest::newRow("1 GB bomb") << "bomb" << QList<ArchiveEntry>{} << "DATA/SET.DBF"
                                   << "512 MiB";
        QTest::newRow("300 MB bomb") << "ratio" << QList<ArchiveEntry>{} << "DATA/SET.DBF"
                                     << "400 to 1";
        QTest::newRow("too many entries") << "many" << QList<ArchiveEntry>{} << ""
                                          << "at most 10000 entries";
        QTest::newRow("no archive at all") << "garbage" << QList<ArchiveEntry>{} << ""
                                           << "no sound zip";
    }
    void hostileArchivesAreRefusedWhole()
    {
        QFETCH(QString, kind);
        QFETCH(QList<ArchiveEntry>, entries);
        QFETCH(QString, entry);
        QFETCH(QString, rule);
        const QString root = m_dir.filePath("hostile");
        QVERIFY(makeHostileTree(root, kind, entries));
        const QString archivePath = root + "/VNBU_102009.ZIP";
        // Taken once, after the tree is complete. The four runs below need no rebuilding because
        // each must leave the tree exactly like this.
        const QStringList before = treeListing(root);
        // One of the targets is empty, so the current folder is put inside the tree, where a file
        // written to a relative path would show in the listing.
        QDir::setCurrent(root + "/inst");
        for (bool preserve : {true, false}) {
            for (const QString& target : {root + "/inst/restore", QString()}) {
                ZipArchive unzip;
                unzip.setZipFilename(archivePath);
                unzip.setPreservePaths(preserve);
                unzip.setUnzipToFolder(target);
                // Listing has to refuse for the same reason as extracting, so a caller that merely
                // looks into the archive gets the same answer.
                const ZipReport listed = unzip.listZipContents();
                const ZipReport report = unzip.unzip();
                for (const ZipReport& r : {listed, report}) {
                    QCOMPARE(r.result, ZipReport::Result::Refused);
                    QVERIFY(!r.complete());
                    QCOMPARE(r.filesProcessed, 0);
                    QCOMPARE(r.entry, entry);
                    QVERIFY2(r.message.contains(rule), qPrintable(r.message));
                    if (!entry.isEmpty())
                        QVERIFY2(r.message.contains('"' + entry + '"'), qPrintable(r.message));
                }
                QCOMPARE(treeListing(root), before);
            }
        }
        // Leaves the tree, because the next row begins by deleting it.
        QDir::setCurrent(m_dir.path());
    }

    // The extraction that checks what it extracted refuses the same archives before its check is
    // asked: its scratch copy in the temporary folder is gone and nothing is written anywhere.
    void theVerifiedExtractionRefusesThemWhole_data() { hostileArchivesAreRefusedWhole_data(); }
    void theVerifiedExtractionRefusesThemWhole()
    {
        QFETCH(QString, kind);
        QFETCH(QList<ArchiveEntry>, entries);
        QFETCH(QString, entry);
        QFETCH(QString, rule);
        const QString root = m_dir.filePath("hostile");
        QVERIFY(makeHostileTree(root, kind, entries));
        QVERIFY(QDir().mkpath(root + "/tmp"));
        const QString archivePath = root + "/VNBU_102009.ZIP";
        const QByteArray oldTemp = qgetenv("TMPDIR");
        // Qt takes its temporary folder from TMPDIR on Unix. Pointing it into root, before the
        // listing is taken, makes a scratch copy left behind show up as a difference.
        qputenv("TMPDIR", QFile::encodeName(root + "/tmp"));
        const QStringList before = treeListing(root);
        for (bool preserve : {true, false}) {
            ZipArchive unzip;
            unzip.setZipFilename(archivePath);
            unzip.setPreservePaths(preserve);
            unzip.setUnzipToFolder(root + "/inst/restore");
            // Set by the check alone. The sink accepts everything, so a refusal can only come from
            // the archive's own rules, and the check must not have been reached.
            bool verified = false;
            const ZipReport report =
                unzip.unzipVerified([](const QString&, const char*, qint64, QString*) { return true; },
                                    [&](QStringList*) {
                                        verified = true;
                                        return ZipReport();
                                    });
            QVERIFY(!verified);
            QCOMPARE(report.result, ZipReport::Result::Refused);
            QCOMPARE(report.filesProcessed, 0);
            QCOMPARE(report.entry, entry);
            QVERIFY2(report.message.contains(rule), qPrintable(report.message));
            QCOMPARE(treeListing(root), before);
        }
        qputenv("TMPDIR", oldTemp);
    }

    // Every entry's bytes reach the sink once, as they are written to the scratch copy; only the
    // files the check names are put in place, replacing what was there, and only when it passes.
    void theVerifiedExtractionPlacesOnlyWhatPasses_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::newRow("the check passes") << "placed";
        QTest::newRow("the check refuses") << "check";
        QTest::newRow("the sink refuses an entry") << "sink";
    }
    void theVerifiedExtractionPlacesOnlyWhatPasses()
    {
        QFETCH(QString, outcome);
        const QString root = m_dir.filePath("verified");
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/tmp");
        const QString target = root + "/inst";
        // These 15 bytes are to be replaced when the check passes and to survive when it or the
        // sink refuses. DATA/SET.DBF is not in the archive and has to stay in each case.
        QVERIFY(writeBytes(target + "/PROGS/A.BIN", "the old program"));
        QVERIFY(writeBytes(target + "/DATA/SET.DBF", "the coach's library"));
        const QList<ArchiveEntry> entries = {{"LIST.TXT", "the list"},
                                             {"PROGS\\A.BIN", QByteArray(200000, 'a') + "end"},
                                             {"help/deep/EMPTY.TXT", ""},
                                             {"help/B.TXT", QByteArray(70000, 'b')}};
        const QString archivePath = root + "/PACKAGE.zip";
        QVERIFY(writeArchive(archivePath, entries));
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(root + "/tmp"));
        const QStringList before = treeListing(root);

        ZipArchive unzip;
        unzip.setZipFilename(archivePath);
        unzip.setEntryRule(EntryRule::anyName());
        unzip.setUnzipToFolder(target);
        QList<qint64> progress;
        unzip.setProgress([&](qint64 done, qint64 total) {
            // The total covers the whole archive: 200003 for A.BIN, 70000 for B.TXT, 8 for
            // LIST.TXT and 0 for the empty file, 270011 in all. LIST.TXT counts although it is
            // never put in place.
            QCOMPARE(total, qint64(200003 + 70000 + 8));
            progress.append(done);
        });
        QMap<QString, QByteArray> seen;
        QMap<QString, int> calls;
        // When the sink refuses, the check is not expected to run, so the flag starts as true.
        // Otherwise it starts as false and the check must set it.
        bool checkedWhole = outcome == "sink";
        const ZipReport report = unzip.unzipVerified(
            [&](const QString& name, const char* data, qint64 length, QString* rule) {
                // Appends, since an entry's data may arrive in several pieces. The names come with
                // slashes, which is why "PROGS\A.BIN" is looked up as "PROGS/A.BIN" later.
                seen[name].append(data, length);
                ++calls[name];
                // Recorded before it is refused. It is the last entry, so the other three have
                // passed through whole and can be checked for each outcome.
                if (outcome == "sink" && name == "help/B.TXT") {
                    *rule = "a rule of the caller's";
                    return false;
                }
                return true;
            },
            [&](QStringList* install) {
                // The whole archive is through the sink before the check.
                checkedWhole = seen.size() == 4;
                if (outcome == "check") {
                    ZipReport refused;
                    refused.result = ZipReport::Result::Refused;
                    refused.message = "refused by the check";
                    return refused;
                }
                *install = QStringList{"PROGS/A.BIN", "help/deep/EMPTY.TXT", "help/B.TXT"};
                // A report left at its defaults lets the installation go ahead. LIST.TXT is not in
                // the list handed over, so it was read but must not appear in the target.
                return ZipReport();
            });

        QCOMPARE(seen.value("PROGS/A.BIN"), entries.at(1).data);
        QCOMPARE(seen.value("LIST.TXT"), entries.at(0).data);
        // An empty entry still reaches the sink, exactly once, so a caller that counts or hashes
        // entries does not miss it.
        QCOMPARE(calls.value("help/deep/EMPTY.TXT"), 1);
        QVERIFY(checkedWhole);
        QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));
        // Holds for each outcome: the scratch copy is gone, hidden files included, whether its
        // files were placed or refused.
        QVERIFY(QDir(root + "/tmp").isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        if (outcome == "placed") {
            QVERIFY2(report.complete(), qPrintable(report.message));
            // The report counts what was placed, three files and 270003 bytes, while the progress
            // above runs to 270011 because it includes LIST.TXT.
            QCOMPARE(report.filesTotal, 3);
            QCOMPARE(report.bytesTotal, qint64(200003 + 70000));
            QCOMPARE(seen.value("help/B.TXT"), entries.at(3).data);
            QCOMPARE(progress.last(), qint64(200003 + 70000 + 8));
            QCOMPARE(fileBytes(target + "/PROGS/A.BIN"), entries.at(1).data);
            QCOMPARE(fileBytes(target + "/help/B.TXT"), entries.at(3).data);
            QVERIFY(QFileInfo(target + "/help/deep/EMPTY.TXT").isFile());
            // Builds the expected tree from the old one: A.BIN changes its size, and two folders
            // and two files are new. Anything else that changed, a stray draft for example, makes
            // the comparison fail.
            QStringList placed = before;
            placed.removeAll("inst/PROGS/A.BIN 15");
            placed << "inst/PROGS/A.BIN 200003"
                   << "inst/help -1"
                   << "inst/help/deep -1"
                   << "inst/help/deep/EMPTY.TXT 0"
                   << "inst/help/B.TXT 70000";
            // The new lines were added at the end, and the comparison depends on order.
            placed.sort();
            QCOMPARE(treeListing(root), placed);
        } else {
            QCOMPARE(report.result, ZipReport::Result::Refused);
            QVERIFY(!report.complete());
            QVERIFY2(report.message.contains(outcome == "check"
                                                 ? "refused by the check"
                                                 : "\"help/B.TXT\" breaks the rule \"a rule of "
                                                   "the caller's\""),
                     qPrintable(report.message));
            // Even the files that the sink had accepted are absent, and the old program still has
            // its 15 bytes.
            QCOMPARE(treeListing(root), before);
        }
        qputenv("TMPDIR", oldTemp);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestZipArchive)
#include "tst_ziparchive.moc"
