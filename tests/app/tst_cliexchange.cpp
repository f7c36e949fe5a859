// vornella-cli backup, restore, update-key, update-pack and update as a user runs them: exit
// statuses and summary lines, tables equal record by record (dump) after a round trip, and refusals
// that leave nothing behind in TEMP or any scratch folder.
#include "CliProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

namespace {

using Run = CliResult;

Run cli(const QStringList& args)
{
    return runCli(args);
}

// Gives one line per file or folder below root, hidden ones included, as its relative path and its
// size. Two listings are equal when names and sizes match; contents are not read.
QStringList listing(const QString& root)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        lines.append(QDir(root).relativeFilePath(it.filePath()) + ' ' +
                     QString::number(it.fileInfo().size()));
    }
    // QDirIterator promises no order, so without sorting two listings of the same tree could
    // differ.
    lines.sort();
    return lines;
}

// Joins the dumps of five tables into one string, so that a single comparison covers them all.
// With --deleted the records marked as deleted take part too.
QString dumpAll(const QString& home)
{
    QString all;
    for (const char* table : {"SET", "WORKOUT", "SYSCOM", "WORKXX", "LNSETXX"})
        all += cli({"--home", home, "dump", table, "--deleted"}).out;
    return all;
}

} // namespace

class TestCliExchange : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so each test can rely
    // on the scratch folder and on the path of the program under test.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(!qEnvironmentVariableIsEmpty("VORNELLA_CLI"));
    }

    void backupThenRestoreGivesEqualTables()
    {
        const QString home = m_dir.filePath("home");
        const QString saves = m_dir.filePath("saves");
        QDir().mkpath(saves);
        QCOMPARE(cli({"--home", home, "init"}).status, 0);
        // Taken before the backup: this is the state that the restore has to bring back.
        const QString backedUp = dumpAll(home);
        const Run backup = cli({"--home", home, "backup", saves});
        QCOMPARE(backup.status, 0);
        // Not a terminal: no progress bar, only the summary line.
        QVERIFY(backup.err.isEmpty());
        QVERIFY2(backup.out.startsWith("backed up 5 files"), qPrintable(backup.out));
        const QStringList archives = QDir(saves).entryList({"VNBU_*.ZIP"}, QDir::Files);
        QCOMPARE(archives.size(), 1);
        // The name carries the day as month, day and two-digit year: 5 March 2024 gives
        // VNBU_030524.ZIP.
        QCOMPARE(archives.first(), "VNBU_" + QDate::currentDate().toString("MMddyy") + ".ZIP");

        // The library changes; the restore (named in lower case) brings the backup's tables back.
        {
            // The inner block closes the file at its end, which flushes the byte to disk before
            // another process dumps the table.
            QFile set(home + "/DATA/SET.DBF");
            QVERIFY(set.open(QIODevice::ReadWrite));
            // The last record's last character, before the end-of-file mark.
            set.seek(set.size() - 2);
            set.write("Z");
        }
        // Proves that the damage shows in a dump; otherwise the equality after the restore would
        // prove nothing.
        QVERIFY(dumpAll(home) != backedUp);
        const QString lower = saves + '/' + archives.first().toLower();
        QVERIFY(QFile::rename(saves + '/' + archives.first(), lower));
        const Run restore = cli({"--home", home, "restore", lower});
        QVERIFY2(restore.status == 0, qPrintable(restore.err));
        QVERIFY2(restore.out.startsWith("restored 5 files"), qPrintable(restore.out));
        QCOMPARE(dumpAll(home), backedUp);
        // The replaced tables stay beside the new ones in DATA.before-restore, while the working
        // folder DATA.restoring must be gone once the restore has succeeded.
        QVERIFY(QFileInfo(home + "/DATA.before-restore").isDir());
        QVERIFY(!QFileInfo::exists(home + "/DATA.restoring"));
    }

    // On a terminal the backup draws its progress bar on the error stream, then the summary line.
    void aProgressBarOnATerminal()
    {
        const QString script = QStandardPaths::findExecutable("script");
        if (script.isEmpty())
            QSKIP("util-linux's script (a terminal for a program) is not installed");
        const QString home = m_dir.filePath("terminal");
        QCOMPARE(cli({"--home", home, "init"}).status, 0);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Turns off the leak check of a build with AddressSanitizer, replacing any ASAN_OPTIONS
        // inherited from the caller.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        p.setProcessEnvironment(env);
        // With -e, script ends with the status of the command it ran, so the exit code checked
        // below is the backup's. The command passes through a shell, hence the quotes around the
        // paths, and the typescript goes to /dev/null. The home folder also serves as the backup's
        // destination.
        p.start(script,
                {"-qec",
                 QString("'%1' --home '%2' backup '%2'").arg(qEnvironmentVariable("VORNELLA_CLI"), home),
                 "/dev/null"});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        // A terminal has a single output, so the error stream's bar and the summary line arrive
        // together here.
        const QString shown = QString::fromUtf8(p.readAllStandardOutput());
        // The carriage return takes the bar back to the start of its line for redrawing; at 100%
        // all 30 places are filled.
        QVERIFY2(shown.contains("\rbackup [" + QString(30, '#') + "] 100%"), qPrintable(shown));
        QVERIFY(shown.contains("backed up 5 files"));
    }

    // Info-ZIP reads our backups, and our restore reads its archives of a data folder (with the
    // folder's own entry and Unix modes).
    void infoZipArchivesBothWays()
    {
        const QString zip = QStandardPaths::findExecutable("zip");
        const QString unzip = QStandardPaths::findExecutable("unzip");
        if (zip.isEmpty() || unzip.isEmpty())
            QSKIP("Info-ZIP's zip and unzip are not installed");
        const QString root = m_dir.filePath("infozip");
        const QString home = root + "/home";
        QCOMPARE(cli({"--home", home, "init"}).status, 0);
        QCOMPARE(cli({"--home", home, "backup", root}).status, 0);
        const QString ours = root + "/VNBU_" + QDate::currentDate().toString("MMddyy") + ".ZIP";
        // unzip -t checks the entries without extracting them, and a status of 0 means that it
        // found no errors.
        QCOMPARE(QProcess::execute(unzip, {"-tq", ours}), 0);

        const QString dumped = dumpAll(home);
        QProcess packer;
        // Packing from inside the home folder makes the entries start with DATA/ instead of a
        // longer path.
        packer.setWorkingDirectory(home);
        packer.start(zip, {"-q", "-r", root + "/vnbu_010101.zip", "DATA"});
        QVERIFY(packer.waitForFinished());
        QCOMPARE(packer.exitCode(), 0);
        const Run restore = cli({"--home", home, "restore", root + "/vnbu_010101.zip"});
        QVERIFY2(restore.status == 0, qPrintable(restore.err));
        QCOMPARE(dumpAll(home), dumped);
    }

    // Each row gives the archive's name, its only entry and a text the error must contain. The
    // first row pairs a bad archive name with an acceptable entry path; the others pair an
    // acceptable name with an entry that must be refused.
    void refusedRestoresLeaveNothingBehind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("said");
        QTest::newRow("not a backup name")
            << "BACKUP.zip" << QByteArray("DATA/SET.DBF") << "not a VORNELLA2 backup";
        QTest::newRow("a parent segment")
            << "vnbu_010101.zip" << QByteArray("DATA/../../evil.txt") << "DATA/../../evil.txt";
        QTest::newRow("another folder")
            << "VNBU_010101.ZIP" << QByteArray("TEMP/ITEMP.DBF") << "TEMP/ITEMP.DBF";
        QTest::newRow("no tables") << "VNBU_010101.ZIP" << QByteArray("DATA/README.TXT") << "no table SET";
    }
    void refusedRestoresLeaveNothingBehind()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, entry);
        QFETCH(QString, said);
        const QString root = m_dir.filePath("refused");
        // All rows share this folder, so what the previous row left is cleared first.
        QDir(root).removeRecursively();
        const QString home = root + "/home";
        QCOMPARE(cli({"--home", home, "init"}).status, 0);
        const QString archive = root + '/' + name;
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        // libzip reads the buffer only in zip_close, so the bytes must live until then; the final
        // 0 of zip_source_buffer tells it not to free them.
        static const char data[] = "data";
        zip_file_add(z, entry.constData(), zip_source_buffer(z, data, 4, 0), ZIP_FL_ENC_RAW);
        QCOMPARE(zip_close(z), 0);
        // Listed after the archive is written and the home set up, so any difference later comes
        // from the restore alone. The root covers both the home and the folder holding the
        // archive.
        const QStringList before = listing(root);
        const Run run = cli({"--home", home, "restore", archive});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        QCOMPARE(listing(root), before);
    }

    void updateKeyPackAndUpdate()
    {
        const QString root = m_dir.filePath("update");
        const QString home = root + "/home";
        QCOMPARE(cli({"--home", home, "init"}).status, 0);
        const Run key = cli({"update-key", root + "/maker"});
        QCOMPARE(key.status, 0);
        QFile pub(root + "/maker.pub");
        QVERIFY(pub.open(QIODevice::ReadOnly));
        const QByteArray publicKey = pub.readAll().trimmed();
        QCOMPARE(key.out.trimmed().toLatin1(), publicKey);
        // The public key is 32 bytes, written as 44 characters of Base64.
        QCOMPARE(QByteArray::fromBase64(publicKey).size(), 32);
        // The private key's file must be readable by neither the group nor others.
        QCOMPARE(QFileInfo(root + "/maker.key").permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
        // A key pair is never overwritten.
        QCOMPARE(cli({"update-key", root + "/maker"}).status, 1);

        // The tree below files mirrors the home folder: PROGS/NEW.TXT here is installed as
        // PROGS/NEW.TXT there.
        QDir().mkpath(root + "/files/PROGS");
        QFile file(root + "/files/PROGS/NEW.TXT");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("new\n");
        // Closing flushes the text, which update-pack reads from another process.
        file.close();
        const QString package = root + "/VN2UPDATE.zip";
        const Run pack = cli({"update-pack", "--key", root + "/maker.key", root + "/files", package});
        QVERIFY2(pack.status == 0, qPrintable(pack.err));
        QVERIFY(pack.out.startsWith("packed 1 files"));

        // The built-in key did not sign it: refused, nothing written.
        const QStringList before = listing(home);
        Run update = cli({"--home", home, "update", package});
        QCOMPARE(update.status, 1);
        QVERIFY2(update.err.contains("not signed by the maker's key"), qPrintable(update.err));
        QCOMPARE(listing(home), before);
        // A plain text file offered as a package is refused as well.
        QCOMPARE(cli({"--home", home, "update", root + "/files/PROGS/NEW.TXT"}).status, 1);

        QSettings ini(home + "/VORNELLA.INI", QSettings::IniFormat);
        ini.setValue("Update/PublicKey", QString::fromLatin1(publicKey));
        // QSettings may hold changes back, so the key is forced to disk before the next process
        // reads the file.
        ini.sync();
        // The same package as before: only the key in VORNELLA.INI has changed, and now it is
        // accepted.
        update = cli({"--home", home, "update", package});
        QVERIFY2(update.status == 0, qPrintable(update.err));
        QVERIFY2(update.out.startsWith("installed 1 files"), qPrintable(update.out));
        QFile installed(home + "/PROGS/NEW.TXT");
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QCOMPARE(installed.readAll(), QByteArray("new\n"));

        // Packed without a number, the package counts the seconds since 1970: one numbered lower,
        // made later, is an older package and refused.
        const Run older =
            cli({"update-pack", "--key", root + "/maker.key", "--sequence", "12", root + "/files", package});
        QVERIFY2(older.status == 0, qPrintable(older.err));
        // This package has a valid signature and the same files, so only its number can be the
        // reason for refusal: 12 is far below the count of seconds in the one just installed.
        update = cli({"--home", home, "update", package});
        QCOMPARE(update.status, 1);
        QVERIFY2(update.err.contains("number 12, not newer than number"), qPrintable(update.err));
        // A number that cannot be parsed is a mistake in the command line and ends with 2, unlike
        // the 1 of a refused package.
        QCOMPARE(
            cli({"update-pack", "--key", root + "/maker.key", "--sequence", "soon", root + "/files", package})
                .status,
            2);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCliExchange)
#include "tst_cliexchange.moc"
