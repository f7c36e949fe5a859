// The program update on real packages signed at test time: a package signed by the trusted key
// installs its files below the installation; an altered, unsigned or wrongly signed one, or one
// reaching outside the installation, is refused with nothing written anywhere.
#include "ArchiveFixture.h"
#include "core/Installation.h"
#include "exchange/UpdatePackage.h"
#include "store/Session.h"
#include "store/Table.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sodium.h>

using namespace vornella;
using exchange::UpdatePackage;
using exchange::ZipReport;

namespace {

// One file as a test describes it. The mode is octal text because it goes into the manifest line
// as it stands, and a file given without one is listed as 644.
struct PackageFile
{
    QByteArray path;
    QByteArray data;
    QByteArray mode = "644";
};

// Builds the text that gets signed: two header lines, then one line per file with its SHA-256 in
// hex, its size, mode and path, parted by single spaces and in the order given. "the new
// program\n" is 16 bytes, so its line ends in " 16 644 PROGS/NEW.TXT". The hash and size are taken
// from the data passed in, so a test can list one content here and pack another.
QByteArray manifestOf(const QList<PackageFile>& files, qint64 sequence = 1)
{
    QByteArray manifest = "VORNELLA UPDATE MANIFEST 2\nSEQUENCE " + QByteArray::number(sequence) + '\n';
    for (const PackageFile& f : files)
        manifest += QCryptographicHash::hash(f.data, QCryptographicHash::Sha256).toHex() + ' ' +
                    QByteArray::number(f.data.size()) + ' ' + f.mode + ' ' + f.path + '\n';
    return manifest;
}

// Returns the detached signature of the manifest as one line of base64: 64 raw bytes become 88
// characters and a newline. Only the manifest is signed; the files are covered through the hashes
// it lists. The secret key must be of the full length libsodium expects, since
// crypto_sign_detached is given no length for it.
QByteArray sign(const QByteArray& manifest, const QByteArray& secretKey)
{
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(manifest.constData()), manifest.size(),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature.toBase64() + '\n';
}

} // namespace

// The tests share the temporary folder and the two key pairs, which initTestCase makes before any
// of them runs. Each test that needs an installation builds it in a subfolder of its own, so none
// depends on what another one left.
class TestUpdate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The trusted pair: its public half is what the tests hand to install, its secret half signs
    // every package that should pass the signature check.
    UpdatePackage::KeyPair m_key;
    // A valid pair that install is never told about. It signs the "other key" package, whose
    // signature is well formed but made by the wrong key.
    UpdatePackage::KeyPair m_otherKey;

    // The content of the normal package: a file in a folder that must be created, a larger one
    // with room for changing a byte, and an executable update step that leaves STEP.TXT behind as
    // proof that it ran.
    const QList<PackageFile> m_files = {{"PROGS/NEW.TXT", "the new program\n"},
                                        {"help/VN2help.chm", QByteArray(5000, 'h')},
                                        {"update/UP0-00", "#!/bin/sh\necho done > STEP.TXT\n", "755"}};

    // A package of files signed by the trusted key, numbered sequence, written to path.
    bool writePackage(const QString& path, const QList<PackageFile>& files, qint64 sequence)
    {
        const QByteArray manifest = manifestOf(files, sequence);
        // The manifest is signed exactly as it is packed; a difference of one byte between the two
        // would make the signature invalid.
        QList<ArchiveEntry> entries{{"VN2UPDATE.MANIFEST", manifest},
                                    {"VN2UPDATE.SIG", sign(manifest, m_key.secretKey)}};
        // 0100000 is the Unix type bit of a regular file, and the lower digits are its
        // permissions, so the archive states the same mode as the manifest.
        for (const PackageFile& f : files)
            entries.append({f.path, f.data, f.mode == "755" ? 0100755u : 0100644u});
        return writeArchive(path, entries);
    }

    // Clears what an earlier run left under this name, including any recorded package number, and
    // lets ensure() set the installation up again. Returns its main folder.
    QString freshInstallation(const QString& name)
    {
        const QString main = m_dir.filePath(name);
        QDir(main).removeRecursively();
        core::Installation(main).ensure();
        return main;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The private copy of a package lives in the temporary folder: inside the watched tree.
        QDir().mkpath(m_dir.filePath("root/tmp"));
        // Set before any package is installed, so that temporary files land below root/tmp. The
        // listings of root in packages() then also show a private copy that was left behind.
        qputenv("TMPDIR", QFile::encodeName(m_dir.filePath("root/tmp")));
        // Sends the desktop trash into the test's own folder, so errorLogsGoToTheTrash can count
        // its files and the user's real trash stays untouched.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("trash-home")));
        m_key = UpdatePackage::makeKeyPair();
        m_otherKey = UpdatePackage::makeKeyPair();
        // 32 bytes is the length of an Ed25519 public key. The built-in key is checked too,
        // because it must be usable when no key is set.
        QCOMPARE(m_key.publicKey.size(), 32);
        QCOMPARE(UpdatePackage::builtInPublicKey().size(), 32);
    }

    // Qt Test calls the function ending in _data first and then runs packageNames once for each
    // row. Case does not matter, but the name must match as a whole, so the "(1)" a browser adds
    // to a second download is refused.
    void packageNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as named") << "VN2UPDATE.zip" << true;
        QTest::newRow("other case") << "vn2update.ZIP" << true;
        QTest::newRow("a program") << "VN2UPDATE.EXE" << false;
        QTest::newRow("a copy") << "VN2UPDATE (1).zip" << false;
    }
    void packageNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(UpdatePackage::isPackageName(name), accepted);
    }

    // The kind selects what packages() does to the package. The second column is a part of the
    // expected refusal message; when it is empty, the installation must succeed.
    void packages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("signed by the trusted key") << "good"
                                                   << "";
        QTest::newRow("made by update-pack") << "packed"
                                             << "";
        QTest::newRow("a changed byte") << "changed"
                                        << "does not match its checksum";
        QTest::newRow("a changed manifest") << "manifest"
                                            << "not signed by the maker's key";
        QTest::newRow("no signature") << "unsigned"
                                      << "no signed manifest";
        QTest::newRow("another key's signature") << "other key"
                                                 << "not signed by the maker's key";
        QTest::newRow("an entry outside the installation") << "outside"
                                                           << "'..'";
        QTest::newRow("an absolute entry") << "absolute"
                                           << "absolute";
        QTest::newRow("an entry not in the manifest") << "stray"
                                                      << "not in its signed manifest";
        QTest::newRow("a file of the data folder") << "data"
                                                   << "data folder";
        QTest::newRow("a file missing") << "missing"
                                        << "missing from it";
        QTest::newRow("a table outside the data folder") << "table"
                                                         << "no table, memo or index file";
        QTest::newRow("the program's settings file") << "ini"
                                                     << "no settings file of the installation";
    }
    // Builds one package per row, installs it and compares the tree below root before and after. A
    // refused package must leave that tree as it was; an accepted one may add only its own files
    // and the traces named at the end.
    void packages()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        const QString root = m_dir.filePath("root");
        const QString main = root + "/inst";
        // Each row starts from a new installation. Otherwise the number 7 recorded by the "packed"
        // row would cause a later package numbered 1 to be refused for its age.
        QDir(main).removeRecursively();
        core::Installation installation(main);
        installation.ensure();
        const QString package = root + "/VN2UPDATE.zip";
        QList<PackageFile> files = m_files;
        // The manifest is made from signedFiles, the archive from files. Where the two differ, the
        // content does not fit a valid signature; where both are replaced together, the package is
        // signed correctly and must be refused for its path alone.
        QList<PackageFile> signedFiles = files;
        QByteArray secret = m_key.secretKey;
        bool withSignature = true;
        // The size stays 5000 bytes, so only the checksum can reveal the change.
        if (kind == "changed")
            files[1].data[100] = 'X';
        if (kind == "other key")
            secret = m_otherKey.secretKey;
        if (kind == "unsigned")
            withSignature = false;
        if (kind == "outside")
            signedFiles = files = {PackageFile{"../evil.txt", "evil"}};
        if (kind == "absolute")
            signedFiles = files = {PackageFile{"/tmp/evil.txt", "evil"}};
        if (kind == "stray")
            files.append(PackageFile{"PROGS/EXTRA.TXT", "extra"});
        if (kind == "data")
            signedFiles = files = {PackageFile{"DATA/SET.DBF", "not a table"}};
        // Drops update/UP0-00 from the archive while the signed manifest still lists it.
        if (kind == "missing")
            files.removeLast();
        if (kind == "table")
            signedFiles = files = {PackageFile{"VORNELLA2/MESSAGE.DBF", "not a table"}};
        // Such a file could replace the trusted key, which is read from Update/PublicKey of
        // VORNELLA.INI. The lower-case name shows that the check must ignore case.
        if (kind == "ini")
            signedFiles = files = {PackageFile{"vornella.ini", "[Update]\nPublicKey=another\n"}};
        QByteArray manifest = manifestOf(signedFiles);
        const QByteArray signature = sign(manifest, secret);
        // Altered after signing, so the signature belongs to the earlier text.
        if (kind == "manifest")
            manifest.replace("PROGS/NEW.TXT", "PROGS/NEW.TXX");
        // Here pack() builds and signs the whole package from a folder on disk, numbered 7. It is
        // given no modes, so the step must be made executable in that folder first.
        if (kind == "packed") {
            const QString folder = m_dir.filePath("pack");
            QDir(folder).removeRecursively();
            for (const PackageFile& f : m_files) {
                QVERIFY(writeBytes(folder + '/' + f.path, f.data));
                if (f.mode == "755")
                    QFile::setPermissions(folder + '/' + f.path,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
            QVERIFY(UpdatePackage::pack(m_key.secretKey, folder, package, 7).complete());
        } else {
            QList<ArchiveEntry> entries{{"VN2UPDATE.MANIFEST", manifest}};
            if (withSignature)
                entries.append({"VN2UPDATE.SIG", signature});
            // The entries are given no mode here, not even the step. The 755 stands in the
            // manifest, and the step must still come out executable.
            for (const PackageFile& f : files)
                entries.append({f.path, f.data});
            QVERIFY(writeArchive(package, entries));
        }

        // Taken after the package is written, so that the package file itself is in both listings.
        QStringList before = treeListing(root);
        QStringList installed;
        const ZipReport report = UpdatePackage::install(main, package, m_key.publicKey, &installed);
        if (said.isEmpty()) {
            QVERIFY2(report.complete(), qPrintable(report.message));
            // The count covers the three listed files only; the manifest and the signature are not
            // installed.
            QCOMPARE(installed.size(), m_files.size());
            for (const PackageFile& f : m_files)
                QCOMPARE(fileBytes(main + '/' + f.path), f.data);
            QVERIFY(QFileInfo(main + "/update/UP0-00").isExecutable());
            QVERIFY(!QFileInfo(main + "/PROGS/NEW.TXT").isExecutable());
            QVERIFY(!QFileInfo::exists(main + "/VN2UPDATE.MANIFEST"));
            bool hasStep = false;
            QString error;
            // runUpdateStep gets the list that install filled. The script writes to a relative
            // name, so finding STEP.TXT in the update folder also proves that the step ran with
            // that folder as its working folder.
            QVERIFY2(UpdatePackage::runUpdateStep(main, installed, &hasStep, &error), qPrintable(error));
            QVERIFY(hasStep);
            QCOMPARE(fileBytes(main + "/update/STEP.TXT"), QByteArray("done\n"));
            // The step has run and is gone.
            QVERIFY(!QFileInfo::exists(main + "/update/UP0-00"));
        } else {
            QVERIFY(!report.complete());
            QVERIFY2(report.message.contains(said), qPrintable(report.message));
            QVERIFY(installed.isEmpty());
        }
        QStringList after = treeListing(root);
        if (said.isEmpty()) {
            // Takes the expected additions out of the later listing, whose lines are a path and a
            // size, with -1 for a folder. Only PROGS is taken out as a new folder, so help and
            // update must already exist after ensure(). STEP.TXT has 5 bytes, "done" and a
            // newline.
            for (const PackageFile& f : m_files)
                after.removeAll(QString("inst/") + f.path + ' ' + QString::number(f.data.size()));
            after.removeAll("inst/PROGS -1");
            after.removeAll("inst/update/STEP.TXT 5");
            // The number of the package installed.
            QCOMPARE(UpdatePackage::lastInstalled(main), kind == "packed" ? qint64(7) : qint64(1));
            // A successful installation may change VORNELLA.INI, so its line is left out of both
            // listings. Refused packages get no such allowance.
            after = after.filter(QRegularExpression("^(?!inst/VORNELLA\\.INI )"));
            before = before.filter(QRegularExpression("^(?!inst/VORNELLA\\.INI )"));
        }
        QCOMPARE(after, before);
    }

    // A file that cannot be put in place half way: every file before it is put back as it was, a
    // new one removed, and the message says so.
    void aHalfFailedUpdatePutsEveryFileBack()
    {
        const QString main = freshInstallation("half");
        QVERIFY(writeBytes(main + "/PROGS/NEW.TXT", "the old program\n"));
        // The help's place is taken by a folder that holds something: no file can replace it.
        QVERIFY(writeBytes(main + "/help/VN2help.chm/KEEP.TXT", "in the way"));
        const QString package = m_dir.filePath("half-VN2UPDATE.zip");
        // The order matters: one file that replaces an old one and one that is new come before the
        // file that cannot be placed, so both ways of undoing are exercised.
        QVERIFY(writePackage(package,
                             {{"PROGS/NEW.TXT", "the new program\n"},
                              {"PROGS/ADDED.TXT", "a new file\n"},
                              {"help/VN2help.chm", QByteArray(5000, 'h')}},
                             3));
        const QStringList before = treeListing(main);
        QStringList installed;
        const ZipReport report = UpdatePackage::install(main, package, m_key.publicKey, &installed);
        // Failed, not Refused: the package passed its checks, and the trouble came while its files
        // were put in place.
        QCOMPARE(report.result, ZipReport::Result::Failed);
        QVERIFY2(report.message.contains("help/VN2help.chm could not be put in place") &&
                     report.message.contains("put back as it was"),
                 qPrintable(report.message));
        QVERIFY(installed.isEmpty());
        QCOMPARE(treeListing(main), before);
        // The old and the new text are both 16 bytes long, so the listing with its sizes could not
        // tell them apart; the content has to be compared.
        QCOMPARE(fileBytes(main + "/PROGS/NEW.TXT"), QByteArray("the old program\n"));
        // -1 means that no package has been installed. A failed update must not record its number,
        // or the same package could not be tried again.
        QCOMPARE(UpdatePackage::lastInstalled(main), qint64(-1));
    }

    // An older package replayed after a newer one is refused, and nothing is written; a newer one
    // goes in.
    void onlyANewerPackageIsInstalled()
    {
        const QString main = freshInstallation("sequence");
        const QString package = m_dir.filePath("sequence-VN2UPDATE.zip");
        QVERIFY(writePackage(package, {{"PROGS/NEW.TXT", "version 5\n"}}, 5));
        QVERIFY(UpdatePackage::install(main, package, m_key.publicKey).complete());
        QCOMPARE(UpdatePackage::lastInstalled(main), qint64(5));
        // An equal number is refused like a lower one: 5 is not newer than 5.
        for (const qint64 older : {qint64(5), qint64(3)}) {
            QVERIFY(writePackage(package, {{"PROGS/NEW.TXT", "an older version\n"}}, older));
            const QStringList before = treeListing(main);
            const ZipReport report = UpdatePackage::install(main, package, m_key.publicKey);
            QCOMPARE(report.result, ZipReport::Result::Refused);
            QVERIFY2(report.message.contains(QString("number %1, not newer than number 5").arg(older)),
                     qPrintable(report.message));
            QCOMPARE(treeListing(main), before);
        }
        // A package of the first kind, without a number, counts as 0.
        QByteArray manifest = manifestOf({{"PROGS/NEW.TXT", "unnumbered\n"}});
        // Changed before signing, so the signature is valid and the refusal can only come from the
        // number: 0 is not newer than 5.
        manifest.replace("MANIFEST 2\nSEQUENCE 1\n", "MANIFEST 1\n");
        QVERIFY(writeArchive(package, {{"VN2UPDATE.MANIFEST", manifest},
                                       {"VN2UPDATE.SIG", sign(manifest, m_key.secretKey)},
                                       {"PROGS/NEW.TXT", "unnumbered\n"}}));
        QVERIFY(UpdatePackage::install(main, package, m_key.publicKey).message.contains("number 0"));
        QVERIFY(writePackage(package, {{"PROGS/NEW.TXT", "version 6\n"}}, 6));
        QVERIFY(UpdatePackage::install(main, package, m_key.publicKey).complete());
        QCOMPARE(fileBytes(main + "/PROGS/NEW.TXT"), QByteArray("version 6\n"));
    }

    // The update step runs only when its package brought it: one an earlier package left stays
    // unrun.
    void onlyTheStepThePackageBroughtRuns()
    {
        const QString main = freshInstallation("steps");
        QVERIFY(writeBytes(main + "/update/UP0-00", "#!/bin/sh\necho stale > STALE.TXT\n"));
        // The old step is made executable, so that it stays unrun because it is not in the
        // installed list and not because it could not be started.
        QFile::setPermissions(main + "/update/UP0-00",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString package = m_dir.filePath("steps-VN2UPDATE.zip");
        QVERIFY(writePackage(package, {{"PROGS/NEW.TXT", "new\n"}}, 1));
        QStringList installed;
        QVERIFY(UpdatePackage::install(main, package, m_key.publicKey, &installed).complete());
        // Starts as true so that the call has to clear it. Having no step to run counts as
        // success, which is why the call itself must return true.
        bool hasStep = true;
        QString error;
        QVERIFY(UpdatePackage::runUpdateStep(main, installed, &hasStep, &error));
        QVERIFY(!hasStep);
        QVERIFY(!QFileInfo::exists(main + "/update/STALE.TXT"));
    }

    // An update folder that is a link: the package's step is never written through it or run.
    void aLinkedUpdateFolderIsNeverFollowed()
    {
        const QString main = freshInstallation("linked");
        const QString outside = m_dir.filePath("linked-outside");
        QDir(outside).removeRecursively();
        QDir().mkpath(outside);
        // The real folder made by ensure() has to go first, because a link cannot be created under
        // a name that is taken.
        QVERIFY(QDir(main + "/update").removeRecursively());
        QVERIFY(QFile::link(outside, main + "/update"));
        const QString package = m_dir.filePath("linked-VN2UPDATE.zip");
        QVERIFY(writePackage(package, {{"update/UP0-00", "#!/bin/sh\necho ran > RAN.TXT\n", "755"}}, 1));
        const QStringList before = treeListing(main);
        QStringList installed;
        const ZipReport report = UpdatePackage::install(main, package, m_key.publicKey, &installed);
        QVERIFY(!report.complete());
        QVERIFY2(report.message.contains("link"), qPrintable(report.message));
        QCOMPARE(treeListing(outside), QStringList());
        QCOMPARE(treeListing(main), before);
        bool hasStep = false;
        QString error;
        // The list is written by hand, as if install had brought the step, so that runUpdateStep
        // is tested on its own: it must return false and leave the folder behind the link empty.
        QVERIFY(!UpdatePackage::runUpdateStep(main, {"update/UP0-00"}, &hasStep, &error));
        QCOMPARE(treeListing(outside), QStringList());
    }

    // Goes through the three states of the setting: absent gives the built-in key, valid base64
    // gives that key, and an unusable value gives an empty key with an error. The last does not
    // fall back to the built-in key, so a mistyped setting is noticed.
    void theTrustedKeyIsASetting()
    {
        const QString main = m_dir.filePath("keyed");
        core::Installation(main).ensure();
        QCOMPARE(UpdatePackage::trustedPublicKey(main), UpdatePackage::builtInPublicKey());
        QSettings ini(main + "/VORNELLA.INI", QSettings::IniFormat);
        ini.setValue("Update/PublicKey", QString::fromLatin1(m_key.publicKey.toBase64()));
        // QSettings holds changes in memory; sync() writes them to the file before
        // trustedPublicKey is asked.
        ini.sync();
        QCOMPARE(UpdatePackage::trustedPublicKey(main), m_key.publicKey);
        ini.setValue("Update/PublicKey", "not a key");
        ini.sync();
        QString error;
        QVERIFY(UpdatePackage::trustedPublicKey(main, &error).isEmpty());
        QVERIFY(error.contains("PublicKey"));
    }

    // Every system of SYSCOM loses its error log, and the data folder its own; a folder that
    // would lead out of the installation is never followed.
    void errorLogsGoToTheTrash()
    {
        const QString main = m_dir.filePath("logs");
        core::Installation installation(main);
        installation.ensure();
        {
            // This session ends with the block, before clearErrorLogs is given a new one, so the
            // two added records have to be found in the stored table.
            store::Session session(installation.mainDir(), installation.dataDir());
            store::Table& syscom = session.GF("0", "SYSCOM", false);
            syscom.goTop();
            // Read before the records are appended, while the table stands on its first one. The
            // value is trimmed below because character fields of a table are padded with spaces.
            const QVariant first = syscom.value(syscom.field("DIRECTORY"));
            syscom.appendRecord({{"DIRECTORY", "SECOND"}});
            // From the main folder "logs" this leads to the folder "outside" next to it, where a
            // log is placed that must survive.
            syscom.appendRecord({{"DIRECTORY", "../outside"}});
            QVERIFY(writeBytes(main + '/' + first.toString().trimmed() + "/ERRORLOG.TXT", "first"));
        }
        QVERIFY(writeBytes(main + "/SECOND/ERRORLOG.TXT", "second"));
        QVERIFY(writeBytes(installation.dataDir() + "ERRORLOG.TXT", "data"));
        QVERIFY(writeBytes(m_dir.filePath("outside/ERRORLOG.TXT"), "not ours"));
        store::Session session(installation.mainDir(), installation.dataDir());
        // Listed before and after the call to show that clearing the logs leaves nothing in the
        // folder the test was started from.
        const QStringList workingFolder = treeListing(QDir::currentPath());
        const QStringList moved =
            UpdatePackage::clearErrorLogs(session, installation.mainDir(), installation.dataDir());
        // The logs of the first system, of SECOND and of the data folder; the one in "outside" is
        // not counted. All three are called ERRORLOG.TXT, so the trash has to keep them under
        // different names for the next check to find three files.
        QCOMPARE(moved.size(), 3);
        // Into the trash where the desktop keeps it, made when the user had none yet.
        QCOMPARE(QDir(m_dir.filePath("trash-home/Trash/files")).entryList(QDir::Files).size(), 3);
        QCOMPARE(treeListing(QDir::currentPath()), workingFolder);
        QVERIFY(!QFileInfo::exists(main + "/SECOND/ERRORLOG.TXT"));
        QVERIFY(!QFileInfo::exists(installation.dataDir() + "ERRORLOG.TXT"));
        QVERIFY(QFileInfo::exists(m_dir.filePath("outside/ERRORLOG.TXT")));
        // A second update finds none.
        QVERIFY(
            UpdatePackage::clearErrorLogs(session, installation.mainDir(), installation.dataDir()).isEmpty());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUpdate)
#include "tst_update.moc"
