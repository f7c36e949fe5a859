// The program update on real packages signed at test time: a package signed by the trusted key
// installs its files below the installation; an altered, unsigned or wrongly signed one, or one
// reaching outside the installation, is refused with nothing written anywhere.
#include "ArchiveFixture.h"
#include "core/Installation.h"
#include "exchange/UpdatePackage.h"
#include "store/Session.h"
#include "store/Table.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sodium.h>

using namespace vornella;
using exchange::UpdatePackage;
using exchange::ZipReport;

namespace {

// One file of a test package, with its path relative to the installation. The mode is kept as text
// because it goes into the manifest line as it stands; the hand-built archives below are given
// path and data but no mode.
struct PackageFile
{
    QByteArray path;
    QByteArray data;
    QByteArray mode = "644";
};

// Builds the text that gets signed: a header line, then one line per file with the SHA-256 in hex,
// the size in bytes, the mode and the path. PROGS/NEW.TXT of m_files, 16 bytes long, gives 64 hex
// digits followed by " 16 644 PROGS/NEW.TXT". An empty list gives the header alone.
QByteArray manifestOf(const QList<PackageFile>& files)
{
    QByteArray manifest = "VORNELLA UPDATE MANIFEST 1\n";
    for (const PackageFile& f : files)
        manifest += QCryptographicHash::hash(f.data, QCryptographicHash::Sha256).toHex() + ' ' +
                    QByteArray::number(f.data.size()) + ' ' + f.mode + ' ' + f.path + '\n';
    return manifest;
}

// Signs the exact bytes of the manifest with Ed25519, so a single byte changed afterwards makes
// the signature fail. The secret key must have libsodium's full length, which is not checked here.
// The 64 signature bytes become 88 base64 characters and a line end.
QByteArray sign(const QByteArray& manifest, const QByteArray& secretKey)
{
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(manifest.constData()), manifest.size(),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature.toBase64() + '\n';
}

} // namespace

// Qt Test runs initTestCase before the other slots, so the keys and environment variables set
// there hold for them. Each test works in a folder of its own below m_dir: root, keyed or logs.
class TestUpdate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    UpdatePackage::KeyPair m_key;
    // A pair as valid as m_key, but its public half is never handed to install, so its signature
    // must be refused.
    UpdatePackage::KeyPair m_otherKey;

    // The positions matter to packages(): the row "changed" alters the second file, which is long
    // enough to have a byte 100, and the row "missing" drops the last one, the script.
    const QList<PackageFile> m_files = {{"PROGS/NEW.TXT", "the new program\n"},
                                        {"help/VN2help.chm", QByteArray(5000, 'h')},
                                        {"update/UP0-00", "#!/bin/sh\necho done > STEP.TXT\n", "755"}};

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The private copy of a package lives in the temporary folder: inside the watched tree.
        QDir().mkpath(m_dir.filePath("root/tmp"));
        qputenv("TMPDIR", QFile::encodeName(m_dir.filePath("root/tmp")));
        // The trash of a Linux desktop lies below this folder, so logs trashed by the last test
        // stay in the scratch folder and out of the user's own trash.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("trash-home")));
        m_key = UpdatePackage::makeKeyPair();
        m_otherKey = UpdatePackage::makeKeyPair();
        QCOMPARE(m_key.publicKey.size(), 32);
        // An Ed25519 public key has 32 bytes, so this shows that the built-in key decodes to a
        // whole one.
        QCOMPARE(UpdatePackage::builtInPublicKey().size(), 32);
    }

    // Case does not matter, but the whole name must match: the "(1)" a browser adds to a second
    // download is enough for a refusal.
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

    // The column said is both the expected text and the switch: empty means the install must
    // succeed, otherwise the refusal must contain it. The kind "good" matches no branch of
    // packages() and leaves the package as built.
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
    }
    void packages()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        const QString root = m_dir.filePath("root");
        const QString main = root + "/inst";
        // Files installed by an earlier row would already stand in the listing taken before this
        // install, and the comparison at the end would fail.
        QDir(main).removeRecursively();
        core::Installation installation(main);
        installation.ensure();
        const QString package = root + "/VN2UPDATE.zip";
        QList<PackageFile> files = m_files;
        // The manifest is made from signedFiles and the archive from files. Rows that change just
        // files break the match between the two; rows that set both keep signature and checksums
        // right, so that the path alone can be the reason for refusal.
        QList<PackageFile> signedFiles = files;
        QByteArray secret = m_key.secretKey;
        bool withSignature = true;
        // One 'h' becomes 'X' and the size stays 5000, so the hash has to catch it.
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
        if (kind == "missing")
            files.removeLast();
        QByteArray manifest = manifestOf(signedFiles);
        const QByteArray signature = sign(manifest, secret);
        // This comes after signing, so the signature no longer fits. The archive's NEW.TXT is now
        // unlisted too, yet the signature is what the message must name: it is judged before the
        // entries.
        if (kind == "manifest")
            manifest.replace("PROGS/NEW.TXT", "PROGS/NEW.TXX");
        // Here pack() makes the package from a folder, and the manifest and signature built above
        // go unused. The script's mode has to come from its file permissions, hence the executable
        // bit set on disk.
        if (kind == "packed") {
            const QString folder = m_dir.filePath("pack");
            QDir(folder).removeRecursively();
            for (const PackageFile& f : m_files) {
                QVERIFY(writeBytes(folder + '/' + f.path, f.data));
                if (f.mode == "755")
                    QFile::setPermissions(folder + '/' + f.path,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
            QVERIFY(UpdatePackage::pack(m_key.secretKey, folder, package).complete());
        } else {
            QList<ArchiveEntry> entries{{"VN2UPDATE.MANIFEST", manifest}};
            if (withSignature)
                entries.append({"VN2UPDATE.SIG", signature});
            for (const PackageFile& f : files)
                entries.append({f.path, f.data});
            QVERIFY(writeArchive(package, entries));
        }

        // Taken once the package is written and the installation made, so that what differs later
        // comes from the install or its update step.
        const QStringList before = treeListing(root);
        QStringList installed;
        const ZipReport report = UpdatePackage::install(main, package, m_key.publicKey, &installed);
        if (said.isEmpty()) {
            QVERIFY2(report.complete(), qPrintable(report.message));
            QCOMPARE(installed.size(), m_files.size());
            for (const PackageFile& f : m_files)
                QCOMPARE(fileBytes(main + '/' + f.path), f.data);
            // In the row "good" the archive entries carry no mode of their own choosing, so the
            // difference between these two files must come from 755 and 644 in the manifest.
            QVERIFY(QFileInfo(main + "/update/UP0-00").isExecutable());
            QVERIFY(!QFileInfo(main + "/PROGS/NEW.TXT").isExecutable());
            QVERIFY(!QFileInfo::exists(main + "/VN2UPDATE.MANIFEST"));
            bool hasStep = false;
            QString error;
            QVERIFY2(UpdatePackage::runUpdateStep(main, &hasStep, &error), qPrintable(error));
            QVERIFY(hasStep);
            // The script writes to a bare file name, so finding the file here shows that it ran
            // with update as its working folder.
            QCOMPARE(fileBytes(main + "/update/STEP.TXT"), QByteArray("done\n"));
        } else {
            QVERIFY(!report.complete());
            QVERIFY2(report.message.contains(said), qPrintable(report.message));
            QVERIFY(installed.isEmpty());
        }
        QStringList after = treeListing(root);
        // Takes out the lines a good install adds, such as "inst/PROGS/NEW.TXT 16", with -1
        // standing for a folder. The folders help and update are not taken out, so they must have
        // been there before. Anything else left behind, in root/tmp for instance, makes the
        // comparison fail.
        if (said.isEmpty()) {
            for (const PackageFile& f : m_files)
                after.removeAll(QString("inst/") + f.path + ' ' + QString::number(f.data.size()));
            after.removeAll("inst/PROGS -1");
            after.removeAll("inst/update/STEP.TXT 5");
        }
        QCOMPARE(after, before);
    }

    void theTrustedKeyIsASetting()
    {
        const QString main = m_dir.filePath("keyed");
        core::Installation(main).ensure();
        QCOMPARE(UpdatePackage::trustedPublicKey(main), UpdatePackage::builtInPublicKey());
        QSettings ini(main + "/VORNELLA.INI", QSettings::IniFormat);
        ini.setValue("Update/PublicKey", QString::fromLatin1(m_key.publicKey.toBase64()));
        // QSettings may hold a value back; sync() puts it into the file before the key is read
        // from there.
        ini.sync();
        QCOMPARE(UpdatePackage::trustedPublicKey(main), m_key.publicKey);
        ini.setValue("Update/PublicKey", "not a key");
        ini.sync();
        QString error;
        // A setting that is no key gives an empty key and an error. It does not fall back to the
        // built-in key, which is used when the setting is absent.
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
            store::Session session(installation.mainDir(), installation.dataDir());
            store::Table& syscom = session.GF("0", "SYSCOM", false);
            syscom.goTop();
            // The folder of the record ensure() left in the table; character fields are padded
            // with blanks, hence trimmed() below.
            const QVariant first = syscom.value(syscom.field("DIRECTORY"));
            syscom.appendRecord({{"DIRECTORY", "SECOND"}});
            // Seen from logs this leads to the folder outside beside it, where a log is written
            // below that must survive.
            syscom.appendRecord({{"DIRECTORY", "../outside"}});
            QVERIFY(writeBytes(main + '/' + first.toString().trimmed() + "/ERRORLOG.TXT", "first"));
        }
        QVERIFY(writeBytes(main + "/SECOND/ERRORLOG.TXT", "second"));
        QVERIFY(writeBytes(installation.dataDir() + "ERRORLOG.TXT", "data"));
        QVERIFY(writeBytes(m_dir.filePath("outside/ERRORLOG.TXT"), "not ours"));
        store::Session session(installation.mainDir(), installation.dataDir());
        const QStringList moved =
            UpdatePackage::clearErrorLogs(session, installation.mainDir(), installation.dataDir());
        // Four logs were written: the first system's, SECOND's, the data folder's and the one
        // outside, which does not count.
        QCOMPARE(moved.size(), 3);
        QVERIFY(!QFileInfo::exists(main + "/SECOND/ERRORLOG.TXT"));
        QVERIFY(!QFileInfo::exists(installation.dataDir() + "ERRORLOG.TXT"));
        QVERIFY(QFileInfo::exists(m_dir.filePath("outside/ERRORLOG.TXT")));
        // A second update finds none.
        QVERIFY(
            UpdatePackage::clearErrorLogs(session, installation.mainDir(), installation.dataDir()).isEmpty());
    }
};

// Runs without a display. The moc file has to be included after it because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUpdate)
#include "tst_update.moc"
